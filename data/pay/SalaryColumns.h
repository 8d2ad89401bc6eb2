#pragma once

#include <QString>
#include <QStringList>

// The names the calculation reaches a salary record's columns by. They live apart from the table
// module, so that the pay rules and the calculation of one record compile without any SQL.
// The columns of a salary record.
namespace SalaryColumn {
inline const QString Id = QStringLiteral("ID");
inline const QString EmployeeNumber = QStringLiteral("员工编号");
inline const QString EmployeeName = QStringLiteral("员工姓名");
inline const QString Month = QStringLiteral("所属工资月份");
inline const QString BasicPay = QStringLiteral("基本工资");
inline const QString PostAllowance = QStringLiteral("职务津贴");
inline const QString SeniorityPay = QStringLiteral("工龄工资");
inline const QString RewardTotal = QStringLiteral("奖励总额");
inline const QString PenaltyTotal = QStringLiteral("惩罚总额");
inline const QString GrossPay = QStringLiteral("应发工资");
inline const QString Tax = QStringLiteral("代缴税款");
inline const QString MedicalInsurance = QStringLiteral("医疗保险");
inline const QString PensionInsurance = QStringLiteral("养老保险");
inline const QString HousingFund = QStringLiteral("住房公积金");
inline const QString UnemploymentInsurance = QStringLiteral("失业保险");
inline const QString Deductions = QStringLiteral("应扣工资");
inline const QString NetPay = QStringLiteral("实发工资");
// What the calculated columns are computed from.
inline const QStringList Inputs = {BasicPay, PostAllowance, SeniorityPay, RewardTotal, PenaltyTotal};
} // namespace SalaryColumn
