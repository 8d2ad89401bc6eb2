#pragma once

#include "Amount.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The salary calculation of one salary record, apart from any window: the tax on the basic pay and
// the six derived amounts, each computed from the record's own columns.

// The columns of a salary record that the calculation reads or writes.
namespace SalaryColumn {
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
inline const QString NetPay = QStringLiteral("实发工资");
// What the results are computed from.
inline const QStringList Inputs = {BasicPay, PostAllowance, SeniorityPay, RewardTotal, PenaltyTotal};
} // namespace SalaryColumn

// The income tax withheld on a basic pay: the progressive table over the pay less the allowance of
// 2000, each bound belonging to the lower step, worked out exactly and rounded once to cents, a half
// going away from zero.
Amount gz(Amount basicPay);

// A salary record's amount columns as the calculation reaches them, by column name; nullopt is NULL.
// Either may throw (std::runtime_error or a kind of it) when the column cannot be read or written.
struct SalaryRecordFields {
    std::function<std::optional<Amount>(const QString &column)> read;
    std::function<void(const QString &column, const std::optional<Amount> &value)> write;
};

// The seven steps, in order: gross pay, tax, the four contributions, net pay. Each step reads the
// record as the steps before it left it; a NULL operand gives NULL, except that no basic pay leaves
// the tax as it was. A step that fails leaves its column alone, and the next step runs all the same.
// A result equal to what its column holds is not written, so that a second run on the same inputs
// writes nothing and a window that recalculates on every change comes to rest.
void CalculateSalary(const SalaryRecordFields &record);
