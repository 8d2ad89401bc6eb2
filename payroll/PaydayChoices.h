#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;

// The choices the payday windows share: the salary months that have records, and all departments
// or one.

inline const QString AllDepartments = QStringLiteral("全部部门");

// Fills the box with the salary months in calendar order, the latest chosen; a failed read leaves it
// empty (the window then says there are no records).
void FillMonths(QComboBox *box);
// Fills the box with 全部部门 and every department name, 全部部门 chosen.
void FillDepartments(QComboBox *box);
// The department chosen; nullopt for 全部部门.
std::optional<QString> ChosenDepartment(const QComboBox *box);
// "2026-12 研发部 没有工资记录。"
QString NoRecordsMessage(const QStringList &months, const std::optional<QString> &department);
