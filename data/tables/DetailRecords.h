#pragma once

#include "Recordset.h"

#include <QString>
#include <memory>

// 员工考勤表 and 员工奖励表: the attendance records with their penalties and the reward records,
// one event each, counted toward the salary record of the same salary month and employee number.
// Both tables have the same shape; the roll-ups sum their amounts per pair (RollUp.h).

// The columns both tables share.
namespace DetailColumn {
inline const QString EmployeeNumber = QStringLiteral("员工编号");
inline const QString EmployeeName = QStringLiteral("员工姓名");
inline const QString Month = QStringLiteral("所属工资月份");
inline const QString Date = QStringLiteral("日期");
inline const QString Remark = QStringLiteral("备注");
} // namespace DetailColumn

namespace AttendanceRecords {
inline const QString Table = QStringLiteral("员工考勤表");
inline const QString ItemColumn = QStringLiteral("考勤项目");
inline const QString AmountColumn = QStringLiteral("惩罚金额");
// The (salary month, employee number) pairs that have attendance records.
inline const QString PairsView = QStringLiteral("vCf");
// Every row, for the attendance window, its keys read in the background (SelectLargeRecordset:
// nullptr after a failure).
std::unique_ptr<Recordset> openAll(QString &message);
} // namespace AttendanceRecords

namespace RewardRecords {
inline const QString Table = QStringLiteral("员工奖励表");
inline const QString ItemColumn = QStringLiteral("奖励项目");
inline const QString AmountColumn = QStringLiteral("奖励金额");
// The (salary month, employee number) pairs that have reward records.
inline const QString PairsView = QStringLiteral("vJl");
// Every row, for the reward window, its keys read in the background (SelectLargeRecordset:
// nullptr after a failure).
std::unique_ptr<Recordset> openAll(QString &message);
} // namespace RewardRecords
