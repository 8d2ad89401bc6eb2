/*
 * Checks a decimal amount that is held as a 64-bit count of ten-thousandths, so that 3105 is
 * 31050000 units. Amounts are read from text and from database values, written back as text or
 * bound values, calculated with and rounded, and the results are compared exactly. Qt Test runs a
 * slot once for each row that the slot of the same name ending in _data has set up. Input that
 * can't be read gives an empty optional, whereas a calculation that leaves the range throws
 * std::overflow_error.
 */
#include "Amount.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <limits>
#include <stdexcept>

// QCOMPARE uses this to print the amounts when a comparison fails. Qt Test frees the returned
// buffer.
char *toString(const Amount &amount)
{
    return QTest::toString(amount.toString());
}

// An empty optional prints as NULL, so a failure message keeps it apart from an amount of 0.
char *toString(const std::optional<Amount> &amount)
{
    return QTest::toString(amount ? amount->toString() : u"NULL"_qs);
}

namespace {

constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();
// The range reaches one unit further below zero than above it, which is why negating the smallest
// amount has to overflow.
constexpr qint64 MinUnits = std::numeric_limits<qint64>::min();
constexpr Amount Max = Amount::fromUnits(MaxUnits);
constexpr Amount Min = Amount::fromUnits(MinUnits);

// Shorthand for amounts written as literals in the tests. A mistyped literal ends the program with
// its text in the message, instead of an empty optional being dereferenced.
Amount A(const char *text)
{
    const std::optional<Amount> amount = Amount::parse(QString::fromLatin1(text));
    if (!amount)
        qFatal("not an amount: %s", text);
    return *amount;
}

} // namespace

class TestAmount : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void shortestText_data();
    void shortestText();
    void moneyText_data();
    void moneyText();
    void fromVariant_data();
    void fromVariant();
    void nullStaysApartFromZero();
    void sqliteNumericColumnKeepsTheAmount_data();
    void sqliteNumericColumnKeepsTheAmount();
    void arithmetic();
    void overflowIsReported();
    void rounding_data();
    void rounding();
};

void TestAmount::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    const auto valid = [](const char *name, const QString &text, qint64 units) {
        QTest::newRow(name) << text << true << units;
    };
    // Rows for rejected text carry 0 units only to fill the column; parse() doesn't compare them.
    const auto invalid = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << false << qint64(0);
    };

    valid("whole", u"3105"_qs, 31050000);
    valid("four places", u"40.2468"_qs, 402468);
    valid("point first", u".5"_qs, 5000);
    valid("point last", u"5."_qs, 50000);
    valid("plus", u"+2"_qs, 20000);
    valid("minus", u"-0.25"_qs, -2500);
    valid("minus zero", u"-0"_qs, 0);
    valid("blanks around", u" \t12.5 \n"_qs, 125000);
    valid("leading zeros", u"007"_qs, 70000);
    valid("fifth place below half", u"1.23454"_qs, 12345);
    // Places after the fourth are rounded half away from zero: 1.23455 gives 12346 units and
    // -1.23455 gives -12346, while 1.23454 stays at 12345.
    valid("fifth place half", u"1.23455"_qs, 12346);
    valid("negative fifth place half", u"-1.23455"_qs, -12346);
    // Rounding looks at the fifth place alone, here a 4. Rounding place by place from the right
    // would carry the nines upward and end at 0.0001.
    valid("only the fifth place decides", u"0.000049999"_qs, 0);
    valid("negative rounds to zero", u"-0.00004"_qs, 0);
    valid("rounding carries into the whole part", u"9.99995"_qs, 100000);
    valid("largest", u"922337203685477.5807"_qs, MaxUnits);
    valid("smallest", u"-922337203685477.5808"_qs, MinUnits);
    // Length alone is no overflow: leading zeros add nothing to the value, and in the next row
    // 10000 nines after the point round up to exactly 1.
    valid("10000 leading zeros", QString(10000, u'0') + u"1"_qs, 10000);
    valid("10000 places", u"0."_qs + QString(10000, u'9'), 10000);

    invalid("empty", u""_qs);
    invalid("blanks", u"   "_qs);
    invalid("sign alone", u"-"_qs);
    invalid("point alone", u"."_qs);
    invalid("two points", u"1.2.3"_qs);
    invalid("two signs", u"--1"_qs);
    invalid("blank after sign", u"- 5"_qs);
    invalid("blank inside", u"1 000"_qs);
    invalid("sign after", u"5-"_qs);
    invalid("exponent", u"1e3"_qs);
    invalid("thousands separator", u"1,000"_qs);
    invalid("decimal comma", u"1,5"_qs);
    invalid("letters", u"12abc"_qs);
    invalid("hexadecimal", u"0x10"_qs);
    invalid("not a number", u"nan"_qs);
    invalid("infinity", u"inf"_qs);
    // These are digits to Unicode, and QChar::isDigit() accepts them, but an amount takes only 0
    // to 9.
    invalid("full-width digits", u"１２３"_qs);
    invalid("Arabic-Indic digits", u"١٢٣"_qs);
    invalid("one past the largest", u"922337203685477.5808"_qs);
    invalid("one past the smallest", u"-922337203685477.5809"_qs);
    // The first four places still fit, but the fifth rounds .5807 up to .5808, one unit past the
    // largest amount. The range therefore has to hold after rounding too.
    invalid("largest rounded up past the range", u"922337203685477.58075"_qs);
    invalid("10000 digits", QString(10000, u'9'));
    invalid("10000 digits after a sign", u"-1"_qs + QString(10000, u'0'));
    // The places past the fifth don't change the value, yet they must still be read to the end, or
    // the trailing letter would go unnoticed.
    invalid("a letter after 10000 places", u"0."_qs + QString(10000, u'1') + u"x"_qs);
}

void TestAmount::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const std::optional<Amount> amount = Amount::parse(text);
    QCOMPARE(amount.has_value(), valid);
    if (valid)
        QCOMPARE(amount->units(), units);
    // The same text as Latin-1, as the PostgreSQL driver's results hold numbers.
    const QByteArray latin1 = text.toLatin1();
    // toLatin1() replaces characters it can't hold, so the full-width and Arabic-Indic rows don't
    // survive the way back and are left out of this second check.
    if (QString::fromLatin1(latin1) == text)
        QCOMPARE(Amount::parse(QLatin1StringView(latin1)), amount);
}

void TestAmount::shortestText_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << qint64(31050000) << u"3105"_qs;
    QTest::newRow("four places") << qint64(402468) << u"40.2468"_qs;
    QTest::newRow("zero places left") << qint64(750000) << u"75"_qs;
    QTest::newRow("half") << qint64(5000) << u"0.5"_qs;
    QTest::newRow("negative") << qint64(-2500) << u"-0.25"_qs;
    QTest::newRow("zero") << qint64(0) << u"0"_qs;
    // Only zeros at the end are dropped: 10500 units are 1.0500 and become 1.05.
    QTest::newRow("inner zero kept") << qint64(10500) << u"1.05"_qs;
    // The whole part is 0 and can't carry the sign, so the minus has to be written separately.
    QTest::newRow("smallest step") << qint64(-1) << u"-0.0001"_qs;
    QTest::newRow("largest") << MaxUnits << u"922337203685477.5807"_qs;
    // This value has no positive counterpart in qint64, so its digits can't be had by simply
    // negating it.
    QTest::newRow("smallest") << MinUnits << u"-922337203685477.5808"_qs;
}

// The shortest text reads back as the same amount, and the bound form is exact text with four places.
void TestAmount::shortestText()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);

    const Amount amount = Amount::fromUnits(units);
    QCOMPARE(amount.toString(), text);
    QCOMPARE(Amount::parse(text), amount);
    const QVariant bound = amount.toVariant();
    QCOMPARE(bound.metaType(), QMetaType::fromType<QString>());
    // The bound text has four places even for whole amounts, such as 3105.0000, unlike the
    // shortest text.
    QCOMPARE(bound.toString().section(u'.', 1).size(), Amount::Places);
    QCOMPARE(Amount::fromVariant(bound), amount);
}

void TestAmount::moneyText_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("plain");

    QTest::newRow("whole") << qint64(31050000) << u"3,105.00"_qs << u"3105.00"_qs;
    QTest::newRow("below a thousand") << qint64(9999900) << u"999.99"_qs << u"999.99"_qs;
    // 6250 units are 0.6250, exactly half a cent above 0.62, and the tie goes to 0.63. The
    // negative row mirrors it.
    QTest::newRow("half a cent goes away from zero") << qint64(6250) << u"0.63"_qs << u"0.63"_qs;
    QTest::newRow("negative half a cent") << qint64(-6250) << u"-0.63"_qs << u"-0.63"_qs;
    // 9999999950 units are 999999.9950, which rounds to 1000000.00. Grouping must follow the
    // rounding, since the carry adds a digit and a second comma.
    QTest::newRow("rounding carries into the thousands")
        << qint64(9999999950) << u"1,000,000.00"_qs << u"1000000.00"_qs;
    QTest::newRow("negative thousands") << qint64(-12345678900) << u"-1,234,567.89"_qs << u"-1234567.89"_qs;
    QTest::newRow("zero") << qint64(0) << u"0.00"_qs << u"0.00"_qs;
}

// Two places on paper, grouped by thousands or not; NULL is empty, never 0.
void TestAmount::moneyText()
{
    QFETCH(qint64, units);
    QFETCH(QString, grouped);
    QFETCH(QString, plain);

    QCOMPARE(MoneyText(Amount::fromUnits(units)), grouped);
    // Passing false leaves out the thousands separators; the rounding is the same.
    QCOMPARE(Amount::fromUnits(units).toMoneyText(false), plain);
    QCOMPARE(MoneyText(std::nullopt), QString());
}

void TestAmount::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    const auto valid = [](const char *name, const QVariant &value, qint64 units) {
        QTest::newRow(name) << value << true << units;
    };
    const auto invalid = [](const char *name, const QVariant &value) {
        QTest::newRow(name) << value << false << qint64(0);
    };

    // One amount, as each engine's driver may hand it back.
    valid("int", QVariant(3105), 31050000);
    valid("uint", QVariant(3105u), 31050000);
    valid("qlonglong", QVariant(qlonglong(3105)), 31050000);
    valid("double", QVariant(3105.0), 31050000);
    valid("text", QVariant(u"3105.0000"_qs), 31050000);
    valid("bytes", QVariant(QByteArray("3105.0000")), 31050000);

    valid("double with places", QVariant(40.2468), 402468);
    valid("text with places", QVariant(u"40.2468"_qs), 402468);
    // The sum is 0.30000000000000004 as a double. The noise lies far below the fourth place and
    // must disappear.
    valid("double sum noise", QVariant(0.1 + 0.2), 3000);
    // The sum is 0.7999999999999999 as a double, so cutting off after the fourth place would give
    // 7999 units instead of 8000.
    valid("double sum short of the amount", QVariant(0.1 + 0.7), 8000);
    valid("double half of the fifth place", QVariant(1.00005), 10001);
    valid("negative double", QVariant(-0.25), -2500);
    valid("negative zero double", QVariant(-0.0), 0);
    valid("float", QVariant(0.5f), 5000);
    // Times 10000 this is 9223372036854770000, which still fits below the largest qint64, ending
    // in 5807. One whole more, as in the next row, no longer fits.
    valid("largest whole", QVariant(qlonglong(922337203685477)), 9223372036854770000);

    invalid("past the largest whole", QVariant(qlonglong(922337203685478)));
    invalid("past the smallest whole", QVariant(qlonglong(-922337203685478)));
    // Read as a signed number this would turn into -1, so the unsigned type has to be checked
    // against the range in its own right.
    invalid("huge unsigned", QVariant(std::numeric_limits<qulonglong>::max()));
    invalid("huge double", QVariant(1e300));
    invalid("nan", QVariant(std::numeric_limits<double>::quiet_NaN()));
    invalid("infinity", QVariant(std::numeric_limits<double>::infinity()));
    // QVariant would convert true to the number 1, so the type must be refused before any
    // conversion.
    invalid("bool", QVariant(true));
    invalid("empty text", QVariant(u""_qs));
    invalid("text with exponent", QVariant(u"1e3"_qs));
    invalid("date", QVariant(QDate(2026, 1, 5)));
}

void TestAmount::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const std::optional<Amount> amount = Amount::fromVariant(value);
    QCOMPARE(amount.has_value(), valid);
    if (valid)
        QCOMPARE(amount->units(), units);
}

// A NULL from the database must stay an empty optional and a stored 0 must stay an amount, in both
// directions.
void TestAmount::nullStaysApartFromZero()
{
    QCOMPARE(Amount::fromVariant(QVariant(0)), Amount());
    QCOMPARE(Amount::fromVariant(QVariant(0.0)), Amount());
    QCOMPARE(Amount::fromVariant(QVariant(u"0"_qs)), Amount());
    // A null QVariant with a type still converts to 0 or to empty text, so the null state has to
    // be asked for and can't be inferred from the converted value.
    for (const QVariant &null :
         {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<double>()),
          QVariant(QMetaType::fromType<QString>())})
        QVERIFY(!Amount::fromVariant(null));

    const QVariant boundNull = Amount::toVariant(std::nullopt);
    QVERIFY(boundNull.isNull());
    QCOMPARE(Amount::toVariant(Amount()), QVariant(u"0.0000"_qs));
}

void TestAmount::sqliteNumericColumnKeepsTheAmount_data()
{
    QTest::addColumn<QString>("text");

    // SQLite stores some of these as INTEGER and the others as REAL.
    for (const char *text :
         {"3105", "40.2468", "75", "0.1", "-0.25", "0.0001", "2012.34", "12345678901.2345"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestAmount::sqliteNumericColumnKeepsTheAmount()
{
    QFETCH(QString, text);
    const Amount amount = *Amount::parse(text);

    // The connection is used inside a block so that the query and the database handle are gone
    // before removeDatabase(), which otherwise warns that the connection is still in use.
    const QString connectionName = u"tst_amount"_qs;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, connectionName);
        db.setDatabaseName(u":memory:"_qs);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // NUMERIC gives the column numeric affinity: SQLite turns the bound text into INTEGER or
        // REAL where that keeps the value. The typeof() check below confirms it, since a value
        // left as text would break sums in SQL.
        QVERIFY(query.exec(u"CREATE TABLE t (a NUMERIC(19,4))"_qs));
        QVERIFY(query.prepare(u"INSERT INTO t VALUES (?)"_qs));
        query.addBindValue(amount.toVariant());
        QVERIFY(query.exec());
        QVERIFY(query.exec(u"SELECT a, typeof(a) FROM t"_qs));
        QVERIFY(query.next());
        QVERIFY2(query.value(1).toString() != u"text"_qs, "stored as text: no arithmetic in SQL");
        // Values stored as REAL come back as doubles and must round to the original amount. The
        // longest row, 12345678901.2345, has 15 significant digits, which a double can still hold.
        QCOMPARE(Amount::fromVariant(query.value(0)), amount);
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void TestAmount::arithmetic()
{
    QCOMPARE(A("3000") + A("500") + A("100") + A("200"), A("3800"));
    // Exact in whole units, 1000 - 3000 = -2000, where doubles would leave a remainder.
    QCOMPARE(A("0.1") - A("0.3"), A("-0.2"));
    QCOMPARE(-A("2.5"), A("-2.5"));
    // Multiplying two unit counts scales twice, so the product is divided by 10000 once: 30000000
    // * 200 / 10000 = 600000 units, or 60.
    QCOMPARE(A("3000") * A("0.02"), A("60"));
    QCOMPARE(A("2012.34") * A("0.01"), A("20.1234"));
    QCOMPARE(A("1.0001") * A("1.0001"), A("1.0002")); // 1.00020001
    QCOMPARE(A("0.0001") * A("0.5"), A("0.0001"));    // half of a unit, away from zero
    QCOMPARE(A("-0.0001") * A("0.5"), A("-0.0001"));
    // 1 * 4999 / 10000 is just under half a unit and rounds to 0; the rows above sit exactly on
    // the half.
    QCOMPARE(A("0.0001") * A("0.4999"), A("0"));
    QCOMPARE(A("2.5") * 3, A("7.5"));
    QCOMPARE(-2 * A("2.5"), A("-5"));
    // The raw product of the two unit counts exceeds 64 bits although the result fits, so the
    // multiplication has to work in a wider range and check only the final value.
    QCOMPARE(Max * A("1"), Max);
    QCOMPARE(Max + Min, A("-0.0001"));
    QVERIFY(A("-0.0001") < A("0"));
    QVERIFY(A("10") > A("9.9999"));
    QCOMPARE(Amount::fromInt(-922337203685477), A("-922337203685477"));
}

void TestAmount::overflowIsReported()
{
    const Amount unit = Amount::fromUnits(1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Max + unit);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Min - unit);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -Min);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Max * 2);
    // The exact result is one unit above the largest amount, so multiplying by a plain integer
    // needs the same check as negation.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Min * -1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Max * A("1.0001"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Min * Min);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Amount::fromInt(922337203685478));
    // The value ends in .5807, so rounding to whole numbers goes up to 922337203685478, which is
    // out of range.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Max.roundedHalfAwayFromZero(0));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Min.roundedHalfToEven(1)); // .5808 to .6

    // The compound form is tried on a copy, as Max itself is constant.
    Amount sum = Max;
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, sum += unit);
    QCOMPARE(sum, Max); // a failed step leaves the value as it was
}

void TestAmount::rounding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("halfToEven");
    QTest::addColumn<QString>("halfAwayFromZero");

    // A tie separates the two modes only if the digit before it is even: 30.5 gives 30 or 31,
    // while 31.5 gives 32 either way.
    QTest::newRow("30.5") << u"30.5"_qs << 0 << u"30"_qs << u"31"_qs;
    QTest::newRow("31.5") << u"31.5"_qs << 0 << u"32"_qs << u"32"_qs;
    QTest::newRow("-30.5") << u"-30.5"_qs << 0 << u"-30"_qs << u"-31"_qs;
    QTest::newRow("-31.5") << u"-31.5"_qs << 0 << u"-32"_qs << u"-32"_qs;
    QTest::newRow("0.5") << u"0.5"_qs << 0 << u"0"_qs << u"1"_qs;
    // Half to even ends at zero, and its text must be 0 without a minus sign.
    QTest::newRow("-0.5") << u"-0.5"_qs << 0 << u"0"_qs << u"-1"_qs;
    QTest::newRow("below a half") << u"30.4999"_qs << 0 << u"30"_qs << u"30"_qs;
    // One unit past the half is no longer a tie, so both modes round up. The whole remainder
    // counts, not just its first digit.
    QTest::newRow("above a half") << u"30.5001"_qs << 0 << u"31"_qs << u"31"_qs;
    QTest::newRow("negative above a half") << u"-30.5001"_qs << 0 << u"-31"_qs << u"-31"_qs;
    QTest::newRow("0.625") << u"0.625"_qs << 2 << u"0.62"_qs << u"0.63"_qs;
    QTest::newRow("-0.625") << u"-0.625"_qs << 2 << u"-0.62"_qs << u"-0.63"_qs;
    QTest::newRow("0.635") << u"0.635"_qs << 2 << u"0.64"_qs << u"0.64"_qs;
    QTest::newRow("25.001") << u"25.001"_qs << 2 << u"25"_qs << u"25"_qs;
    QTest::newRow("one place") << u"1.25"_qs << 1 << u"1.2"_qs << u"1.3"_qs;
    QTest::newRow("three places") << u"-1.2345"_qs << 3 << u"-1.234"_qs << u"-1.235"_qs;
    // Four places are all that an amount holds, so there is nothing left to round.
    QTest::newRow("four places unchanged") << u"1.2345"_qs << 4 << u"1.2345"_qs << u"1.2345"_qs;
    QTest::newRow("whole unchanged") << u"-7"_qs << 0 << u"-7"_qs << u"-7"_qs;
}

void TestAmount::rounding()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, halfToEven);
    QFETCH(QString, halfAwayFromZero);

    const Amount amount = *Amount::parse(value);
    // Compared as text, so that a stray sign or a leftover place would show as well.
    QCOMPARE(amount.roundedHalfToEven(places).toString(), halfToEven);
    QCOMPARE(amount.roundedHalfAwayFromZero(places).toString(), halfAwayFromZero);
}

// Needs no windows: the core application object is enough for the SQL driver and the value tests.
QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
