/*
 * Turns dates and times into ISO-style text and reads them back from text or from a QVariant. Both
 * text parsers match a strict pattern first and then let QDate or QTime reject impossible values,
 * so failure is nullopt, never an exception. The two variant readers call each other: a date is
 * widened to midnight, and anything else becomes a date by dropping its time.
 */
#include "DateText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// [0-9], not \d: \d would take other scripts' digits too.
const QRegularExpression &DatePattern()
{
    static const QRegularExpression pattern(u"^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"_qs);
    return pattern;
}

const QRegularExpression &TimePattern()
{
    // Hours, minutes and seconds all need two digits, so "9:05:00" and "09:05" both fail.
    static const QRegularExpression pattern(u"^([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?$"_qs);
    return pattern;
}

std::optional<QTime> ParseTimeText(QStringView text)
{
    const QRegularExpressionMatch match = TimePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Pads or cuts the fraction to three digits: "5" gives 500, "1234567" gives 123, none gives 0.
    // Cutting, not rounding, keeps 23:59:59.9999 within its day.
    const int milliseconds = match.captured(4).leftJustified(3, u'0', true).toInt();
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     milliseconds);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QDateTime Midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

bool IsPickableDate(const QDate &date)
{
    return date.isValid() && date >= FirstPickableDate && date <= LastPickableDate;
}

QString DateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd") : QString();
}

QString DateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(u"yyyy-MM-dd hh:mm:ss") : QString();
}

std::optional<QDate> ParseDateText(QStringView text)
{
    const QRegularExpressionMatch match = DatePattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits days such as 2023-02-30; QDate makes them invalid.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> ParseDateTimeText(QStringView text)
{
    // Trimmed before the split, or a trailing blank would count as a separator with an empty time
    // after it and fail.
    text = text.trimmed();
    const auto separator =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'T'; });
    const std::optional<QDate> date = ParseDateText(QStringView(text.begin(), separator));
    if (!date)
        return std::nullopt;
    if (separator == text.end())
        return Midnight(*date);
    const std::optional<QTime> time = ParseTimeText(QStringView(separator + 1, text.end()));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<QDate> DateFromVariant(const QVariant &value)
{
    // QDate must be settled here: DateTimeFromVariant hands that type back to this function, so
    // falling through would recurse without end.
    if (value.metaType().id() == QMetaType::QDate) {
        if (value.isNull() || !value.toDate().isValid())
            return std::nullopt;
        return value.toDate();
    }
    const std::optional<QDateTime> dateTime = DateTimeFromVariant(value);
    if (!dateTime)
        return std::nullopt;
    return dateTime->date();
}

std::optional<QDateTime> DateTimeFromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        if (const std::optional<QDate> date = DateFromVariant(value))
            return Midnight(*date);
        return std::nullopt;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return value.toDateTime();
    case QMetaType::QString:
        return ParseDateTimeText(value.toString());
    case QMetaType::QByteArray:
        return ParseDateTimeText(QString::fromLatin1(value.toByteArray()));
    default:
        return std::nullopt;
    }
}
