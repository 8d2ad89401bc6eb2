#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

// An amount of money, exact to four decimal places: a count of ten-thousandths in 64 bits, which is
// the range of SQL Server's money and fits PostgreSQL's numeric(19,4). A column that may be NULL
// holds a std::optional<Amount>: NULL is never zero.
//
// Arithmetic that leaves the range throws std::overflow_error rather than wrapping: the salary
// calculation works with values far inside it, and a step that cannot be done fails on its own.
class Amount {
public:
    static constexpr int Places = 4;
    static constexpr qint64 UnitsPerWhole = 10000;
    // What every engine's catalog gives back exactly, four places included, is below this many
    // whole units: SQLite keeps an amount with places as a REAL of 15 significant digits.
    static constexpr qint64 StoredWholesLimit = 100000000000;

    constexpr Amount() = default;
    static constexpr Amount fromUnits(qint64 units) { return Amount(units); }
    // Throws std::overflow_error when the whole number has no amount.
    static Amount fromInt(qint64 whole);

    constexpr qint64 units() const { return m_units; }

    // Decimal text: blanks around, an optional sign, digits with at most one point (".5" and "5."
    // too). No exponent, no thousands separator. Places beyond the fourth are rounded half away
    // from zero, as SQL Server's conversion to money and PostgreSQL's numeric(19,4) both do. Empty
    // text, anything else, and values out of range give nullopt; what empty text means is the
    // caller's choice.
    static std::optional<Amount> parse(QStringView text);
    static std::optional<Amount> parse(QLatin1StringView text);

    // An amount column's value as a driver hands it back: an integer, a double (SQLite's REAL), or
    // exact text (PostgreSQL's numeric and SQL Server's money at high precision). A NULL value, a
    // bool and anything that is no number give nullopt.
    static std::optional<Amount> fromVariant(const QVariant &value);
    // The value to bind: text with four places ("3105.0000"), which PostgreSQL's numeric and SQL
    // Server's money take exactly, and which SQLite's NUMERIC affinity stores as an INTEGER or as
    // the REAL that reads back as the same amount (up to the 15 significant digits a REAL keeps).
    QVariant toVariant() const;
    // As above; nullopt binds NULL.
    static QVariant toVariant(const std::optional<Amount> &amount);

    // The shortest form with up to four places: "3105", "40.2468", "0.5", "-0.25".
    QString toString() const;
    // As money is shown on paper: rounded half away from zero to two places, always with both, and
    // with a comma between thousands when `grouped`: "3,105.00", "-0.63"; "3105.00" ungrouped.
    QString toMoneyText(bool grouped = true) const;

    // Rounded to 0..4 places by the named rule (half to even: 30.5 → 30, 31.5 → 32; half away from
    // zero: 0.625 → 0.63, -0.625 → -0.63). Throws std::overflow_error at the very ends of the range.
    Amount roundedHalfToEven(int places) const;
    Amount roundedHalfAwayFromZero(int places) const;

    constexpr auto operator<=>(const Amount &) const = default;

    Amount operator-() const;
    Amount &operator+=(Amount other);
    Amount &operator-=(Amount other);
    friend Amount operator+(Amount a, Amount b) { return a += b; }
    friend Amount operator-(Amount a, Amount b) { return a -= b; }
    // The exact product rounded half away from zero to four places.
    friend Amount operator*(Amount a, Amount b);
    friend Amount operator*(Amount a, qint64 factor);
    friend Amount operator*(qint64 factor, Amount a) { return a * factor; }

private:
    constexpr explicit Amount(qint64 units) : m_units(units) {}
    template <typename Text> static std::optional<Amount> parseText(Text text);

    qint64 m_units = 0;
};

// The money text of an amount; a NULL amount is empty text, never 0.
QString MoneyText(const std::optional<Amount> &amount, bool grouped = true);
