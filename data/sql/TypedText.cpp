/*
 * Turns text into a value for a column of a given kind, or into the message refusing it.
 * ValueOfText() trims number and date input, makes NULL of what is then empty and passes the rest
 * to the helper for its kind, which words refusals through ValueRefusal(). It does not look at a
 * column's width; TextWidthRefusal() is a separate check.
 */
#include "TypedText.h"

#include "Amount.h"
#include "DateText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

// How much of the refused text the message quotes: enough to recognise it, and a box that still
// fits on the screen when a whole page was pasted into the field.
constexpr qsizetype QuotedCharacters = 40;

QString ValueRefusal(const QString &columnName, const QString &text, const QString &reason)
{
    QString quoted = text;
    if (quoted.size() > QuotedCharacters) {
        qsizetype cut = QuotedCharacters;
        // Sizes count UTF-16 units, so the cut could split a surrogate pair; if unit 40 is the
        // first half of one, 39 units are kept.
        if (quoted.at(cut - 1).isHighSurrogate())
            --cut;
        quoted = quoted.left(cut) + u'…';
    }
    // One arg() call with all three texts, so that a "%1" inside the quoted text is not itself
    // replaced.
    return u"“%1”不能取值“%2”：%3"_qs.arg(columnName, quoted, reason);
}

namespace {

TypedValue amountOfText(const QString &text, const QString &columnName)
{
    if (const std::optional<Amount> amount = Amount::parse(text))
        return {amount->toVariant(), {}};
    // A number the type cannot hold ("99999999999999999999", "1e30") is told apart from no number.
    const Amount largest = Amount::fromUnits(std::numeric_limits<qint64>::max());
    const Amount smallest = Amount::fromUnits(std::numeric_limits<qint64>::min());
    bool isNumber = false;
    const double approximate = text.toDouble(&isNumber);
    // A number within the range that Amount::parse() still refused gets the general message below.
    if (isNumber && std::fabs(approximate) >= double(largest.units()) / Amount::UnitsPerWhole)
        return {{},
                ValueRefusal(columnName, text,
                             u"金额超出范围（%1 至 %2）。"_qs.arg(smallest.toString(), largest.toString()))};
    return {{}, ValueRefusal(columnName, text, u"请输入数字。"_qs)};
}

// Integer columns are 32 bits wide on the server engines; SQLite's wider ones are held to the same.
TypedValue integerOfText(const QString &text, const QString &columnName)
{
    // Tested before converting, so that a failed toInt() can only mean the range: "12.5" stops
    // here, "3000000000" passes and is refused as too large.
    static const QRegularExpression digits(u"^[+-]?[0-9]+$"_qs);
    if (!digits.match(text).hasMatch())
        return {{}, ValueRefusal(columnName, text, u"请输入整数。"_qs)};
    bool fits = false;
    const int number = text.toInt(&fits);
    if (!fits)
        return {{},
                ValueRefusal(columnName, text,
                             u"整数超出范围（%1 至 %2）。"_qs.arg(std::numeric_limits<int>::min())
                                 .arg(std::numeric_limits<int>::max()))};
    return {number, {}};
}

TypedValue dateOfText(const QString &text, const QString &columnName)
{
    if (const std::optional<QDate> date = ParseDateText(text))
        return {*date, {}};
    return {{}, ValueRefusal(columnName, text, u"请输入存在的日期，格式为 yyyy-MM-dd。"_qs)};
}

} // namespace

TypedValue ValueOfText(const QString &text, ColumnKind kind, const QString &columnName)
{
    const QString trimmed = text.trimmed();
    switch (kind) {
    case ColumnKind::Text:
        return {text, {}};
    case ColumnKind::Amount:
        return trimmed.isEmpty() ? TypedValue{Amount::toVariant(std::nullopt), {}}
                                 : amountOfText(trimmed, columnName);
    case ColumnKind::Integer:
        // A null QVariant that still carries its type, as for dates below.
        return trimmed.isEmpty() ? TypedValue{QVariant(QMetaType::fromType<int>()), {}}
                                 : integerOfText(trimmed, columnName);
    case ColumnKind::Date:
        return trimmed.isEmpty() ? TypedValue{QVariant(QMetaType::fromType<QDate>()), {}}
                                 : dateOfText(trimmed, columnName);
    }
    // A new ColumnKind needs its own case: running past the switch is undefined behaviour in a
    // release build.
    Q_UNREACHABLE();
    return {};
}

QString TextWidthRefusal(const CatalogColumn &column, const QString &text)
{
    // A width of zero or less means no limit; with width 10, 10 UTF-16 units fit and 11 are
    // refused.
    if (column.width <= 0 || text.size() <= column.width)
        return {};
    return QStringLiteral("“%1”最多只能存 %2 个字符，现在有 %3 个字符，没有保存。")
        .arg(column.name)
        .arg(column.width)
        .arg(text.size());
}
