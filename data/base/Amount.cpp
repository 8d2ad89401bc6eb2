#include "Amount.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Products and sums are worked out in 128 bits, where they cannot overflow, and checked once.
using Wide = __int128;

constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 MinUnits = std::numeric_limits<qint64>::min();
constexpr qint64 MaxWhole = MaxUnits / Amount::UnitsPerWhole;

bool inRange(Wide units)
{
    return units >= MinUnits && units <= MaxUnits;
}

qint64 checked(Wide units)
{
    if (!inRange(units))
        throw std::overflow_error("amount out of range");
    return qint64(units);
}

// A character of either kind of text as its UTF-16 code.
char16_t codeOf(QChar c)
{
    return c.unicode();
}

char16_t codeOf(QLatin1Char c)
{
    return c.unicode();
}

// What trimmed() would take away.
bool isBlank(QChar c)
{
    return c.isSpace();
}

bool isBlank(QLatin1Char c)
{
    return QChar(c).isSpace();
}

enum class HalfRule { ToEven, AwayFromZero };

// value / divisor rounded to a whole number; divisor > 0.
Wide dividedRounded(Wide value, Wide divisor, HalfRule rule)
{
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    const Wide twiceRemainder = 2 * (remainder < 0 ? -remainder : remainder);
    const bool half = twiceRemainder == divisor;
    if (twiceRemainder > divisor || (half && (rule == HalfRule::AwayFromZero || quotient % 2 != 0)))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

qint64 rounded(qint64 units, int places, HalfRule rule)
{
    Q_ASSERT(places >= 0 && places <= Amount::Places);
    places = std::clamp(places, 0, Amount::Places);
    Wide step = 1;
    for (int i = places; i < Amount::Places; ++i)
        step *= 10;
    return checked(dividedRounded(units, step, rule) * step);
}

// "123.4500" with all four places, or the shortest form without trailing zeros. Written from the
// right into a buffer and made a string once: every value a recalculation writes goes through here.
QString format(qint64 units, bool allPlaces)
{
    char buffer[32];
    char *const end = buffer + sizeof buffer;
    char *at = end;
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    quint64 fraction = magnitude % Amount::UnitsPerWhole;
    int places = Amount::Places;
    if (!allPlaces) {
        while (places > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
    }
    for (int i = 0; i < places; ++i, fraction /= 10)
        *--at = char('0' + fraction % 10);
    if (places > 0)
        *--at = '.';
    quint64 whole = magnitude / Amount::UnitsPerWhole;
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (units < 0)
        *--at = '-';
    return QString::fromLatin1(at, end - at);
}

std::optional<Amount> fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest decimal that reads back as this double is the one the engine was given (or
    // the sum it computed, give or take the binary noise), so that text is rounded like typed text:
    // 0.1 + 0.2 gives 0.3, and a stored 1.00005 still rounds up.
    return Amount::parse(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

} // namespace

QString Amount::toMoneyText(bool grouped) const
{
    QString text = format(rounded(m_units, 2, HalfRule::AwayFromZero), true);
    text.chop(Places - 2);
    if (grouped) {
        const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
        for (qsizetype at = text.indexOf(u'.') - 3; at > digitsStart; at -= 3)
            text.insert(at, u',');
    }
    return text;
}

QString MoneyText(const std::optional<Amount> &amount, bool grouped)
{
    return amount ? amount->toMoneyText(grouped) : QString();
}

Amount Amount::fromInt(qint64 whole)
{
    return Amount(checked(Wide(whole) * UnitsPerWhole));
}

std::optional<Amount> Amount::parse(QStringView text)
{
    return parseText(text);
}

std::optional<Amount> Amount::parse(QLatin1StringView text)
{
    return parseText(text);
}

template <typename Text> std::optional<Amount> Amount::parseText(Text text)
{
    // Numbers from an engine come without blanks; only text with blanks at its ends is trimmed.
    if (!text.isEmpty() && (isBlank(text.front()) || isBlank(text.back())))
        text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (codeOf(text.front()) == u'-' || codeOf(text.front()) == u'+')) {
        negative = codeOf(text.front()) == u'-';
        text = text.sliced(1);
    }

    // In 64 bits: the whole part stops before it could leave them.
    const qsizetype length = text.size();
    qsizetype at = 0;
    const auto digitAt = [&](qsizetype i) { return int(codeOf(text[i])) - int(u'0'); };
    const auto isDigitAt = [&](qsizetype i) { return unsigned(digitAt(i)) <= 9; };
    quint64 whole = 0;
    for (; at < length && isDigitAt(at); ++at) {
        // Leading zeros cost nothing; a whole part past the range ends the reading at once.
        if (whole > quint64(MaxWhole))
            return std::nullopt;
        whole = whole * 10 + quint64(digitAt(at));
    }
    const bool seenWhole = at > 0;
    qint64 fraction = 0; // the first four places
    int fractionDigits = 0;
    bool roundAway = false; // the fifth place is 5 or more
    if (at < length && codeOf(text[at]) == u'.') {
        const qsizetype fractionStart = ++at;
        for (; at < length && isDigitAt(at); ++at) {
            if (fractionDigits < Places) {
                fraction = fraction * 10 + digitAt(at);
                ++fractionDigits;
            } else if (fractionDigits == Places) {
                roundAway = digitAt(at) >= 5;
                ++fractionDigits;
            }
        }
        if (!seenWhole && at == fractionStart)
            return std::nullopt; // "." alone
    } else if (!seenWhole) {
        return std::nullopt;
    }
    if (at != length)
        return std::nullopt;

    for (int i = fractionDigits; i < Places; ++i)
        fraction *= 10;
    Wide units = Wide(whole) * UnitsPerWhole + fraction + (roundAway ? 1 : 0);
    if (negative)
        units = -units;
    if (!inRange(units))
        return std::nullopt;
    return Amount(qint64(units));
}

std::optional<Amount> Amount::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 whole = value.toLongLong();
        if (whole < -MaxWhole || whole > MaxWhole)
            return std::nullopt;
        return fromInt(whole);
    }
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 whole = value.toULongLong();
        if (whole > quint64(MaxWhole))
            return std::nullopt;
        return fromInt(qint64(whole));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return parse(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return parse(QLatin1StringView(bytes));
    }
    default:
        return std::nullopt;
    }
}

QVariant Amount::toVariant() const
{
    return format(m_units, true);
}

QVariant Amount::toVariant(const std::optional<Amount> &amount)
{
    // A NULL of the same type as a value, for drivers that bind by the variant's type.
    return amount ? amount->toVariant() : QVariant(QMetaType::fromType<QString>());
}

QString Amount::toString() const
{
    return format(m_units, false);
}

Amount Amount::roundedHalfToEven(int places) const
{
    return Amount(rounded(m_units, places, HalfRule::ToEven));
}

Amount Amount::roundedHalfAwayFromZero(int places) const
{
    return Amount(rounded(m_units, places, HalfRule::AwayFromZero));
}

Amount Amount::operator-() const
{
    return Amount(checked(-Wide(m_units)));
}

Amount &Amount::operator+=(Amount other)
{
    m_units = checked(Wide(m_units) + other.m_units);
    return *this;
}

Amount &Amount::operator-=(Amount other)
{
    m_units = checked(Wide(m_units) - other.m_units);
    return *this;
}

Amount operator*(Amount a, Amount b)
{
    const Wide product = Wide(a.m_units) * b.m_units;
    return Amount(checked(dividedRounded(product, Amount::UnitsPerWhole, HalfRule::AwayFromZero)));
}

Amount operator*(Amount a, qint64 factor)
{
    return Amount(checked(Wide(a.m_units) * factor));
}
