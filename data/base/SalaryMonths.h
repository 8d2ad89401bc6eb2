#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Salary months are free text as typed; most read "2026-12". Where a text can be read as a month,
// lists of them go in calendar order, so that ranges and the last twelve months mean what they say.

// The first day of the month the text names: "2026-12", "2026-1", "2026/12", "2026.12", "202612" or
// "2026年12月", blanks around allowed; nullopt for anything else.
std::optional<QDate> SalaryMonthDate(const QString &text);
// "2026-12", the form the command line and file names use.
QString SalaryMonthKey(const QDate &month);
// Each text once, in calendar order; the texts that name no month follow, in text order.
QStringList SortedSalaryMonths(QStringList months);
// The months of a sorted list from `first` to `last`, both included; empty when either is not in
// the list or `last` comes before `first`.
QStringList SalaryMonthRange(const QStringList &sorted, const QString &first, const QString &last);
// The months of a sorted list that fall into the twelve calendar months ending with `last`. For a
// text that names no month: the twelve entries of the list up to it.
QStringList TwelveMonthsUpTo(const QStringList &sorted, const QString &last);
// The texts of a list that name the same calendar month as `month`, or are the same text.
QStringList SalaryMonthsNaming(const QStringList &months, const QString &month);
