/*
 * Texts are compared by the date SalaryMonthDate reads from them, while the lists keep each text
 * as typed. SortedSalaryMonths gives the order SalaryMonthRange relies on. The ends of a range are
 * found by exact text, so "2026-1" does not find "2026-01".
 */
#include "SalaryMonths.h"

#include <QRegularExpression>
#include <algorithm>

std::optional<QDate> SalaryMonthDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})(?:[-/.](\\d{1,2})|(\\d{2})|年(\\d{1,2})月)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int month = 0;
    // A group that took no part reads as 0, so the loop stops at the form that matched; "2026-00"
    // stays 0 and fails isValid().
    for (int group = 2; group <= 4 && month == 0; ++group)
        month = match.captured(group).toInt();
    const QDate date(match.captured(1).toInt(), month, 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString SalaryMonthKey(const QDate &month)
{
    return month.toString(u"yyyy-MM"_qs);
}

QStringList SortedSalaryMonths(QStringList months)
{
    months.removeDuplicates();
    std::stable_sort(months.begin(), months.end(), [](const QString &a, const QString &b) {
        const std::optional<QDate> da = SalaryMonthDate(a);
        const std::optional<QDate> db = SalaryMonthDate(b);
        // Two spellings of one month fall back to text order: "2026-01" before "2026-1".
        if (da && db)
            return *da != *db ? *da < *db : a < b;
        if (da || db)
            return bool(da);
        return a < b;
    });
    return months;
}

QStringList SalaryMonthRange(const QStringList &sorted, const QString &first, const QString &last)
{
    const qsizetype from = sorted.indexOf(first);
    const qsizetype to = sorted.indexOf(last);
    // Also catches a missing `last`, whose -1 is below any found `from`.
    if (from < 0 || to < from)
        return {};
    return sorted.mid(from, to - from + 1);
}

QStringList TwelveMonthsUpTo(const QStringList &sorted, const QString &last)
{
    const qsizetype end = sorted.indexOf(last);
    if (end < 0)
        return {};
    const std::optional<QDate> lastMonth = SalaryMonthDate(last);
    if (!lastMonth) {
        // With end 14 this takes entries 3 to 14; with end 4, the five there are.
        const qsizetype from = std::max<qsizetype>(0, end - 11);
        return sorted.mid(from, end - from + 1);
    }
    const QDate firstMonth = lastMonth->addMonths(-11);
    QStringList months;
    for (const QString &month : sorted)
        if (const std::optional<QDate> date = SalaryMonthDate(month);
            date && *date >= firstMonth && *date <= *lastMonth)
            months << month;
    return months;
}

QStringList SalaryMonthsNaming(const QStringList &months, const QString &month)
{
    const std::optional<QDate> wanted = SalaryMonthDate(month);
    QStringList naming;
    // Without the check of `wanted`, two texts naming no month would match, since empty optionals
    // compare equal.
    for (const QString &candidate : months)
        if (candidate == month || (wanted && SalaryMonthDate(candidate) == wanted))
            naming << candidate;
    return naming;
}
