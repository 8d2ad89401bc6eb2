/*
 * Checks how dates and times are written as text, and how strictly text and QVariant values are
 * read back. Each table pairs an input with its expected value, and an invalid expected value
 * means that the input must be refused. The checks first compare whether there is a result with
 * whether one is expected, and only then look inside it, so a wrongly refused input fails cleanly.
 * Writing has one fixed form, while reading takes a few more.
 */
#include "DateText.h"

#include <QTest>

class TestDateText : public QObject {
    Q_OBJECT

private slots:
    void text();
    void parseDate_data();
    void parseDate();
    void parseDateTime_data();
    void parseDateTime();
    void fromVariant_data();
    void fromVariant();
};

void TestDateText::text()
{
    QCOMPARE(DateText(QDate(2026, 1, 5)), u"2026-01-05"_qs);
    // The year is padded to four digits, the width at which the reader accepts it.
    QCOMPARE(DateText(QDate(812, 12, 31)), u"0812-12-31"_qs);
    // An invalid date gives empty text, not an error.
    QCOMPARE(DateText(QDate()), QString());
    // Milliseconds are cut, not rounded: 7.999 seconds stay 07.
    QCOMPARE(DateTimeText(QDateTime(QDate(2026, 1, 5), QTime(8, 3, 7, 999))), u"2026-01-05 08:03:07"_qs);
    QCOMPARE(DateTimeText(QDateTime(QDate(2026, 1, 5), QTime(23, 0))), u"2026-01-05 23:00:00"_qs);
    QCOMPARE(DateTimeText(QDateTime()), QString());
}

void TestDateText::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused

    QTest::newRow("plain") << u"2026-01-05"_qs << QDate(2026, 1, 5);
    QTest::newRow("blanks around") << u"  2026-01-05\t"_qs << QDate(2026, 1, 5);
    // Month and day may have one digit or two, but not three, as a row below shows.
    QTest::newRow("one-digit month and day") << u"2026-1-5"_qs << QDate(2026, 1, 5);
    QTest::newRow("leap day") << u"2024-02-29"_qs << QDate(2024, 2, 29);
    QTest::newRow("leap day of 2000") << u"2000-02-29"_qs << QDate(2000, 2, 29);
    // 1900 divides by 100 but not by 400 and is no leap year. 2000 divides by 400 and is one.
    QTest::newRow("no leap day in 1900") << u"1900-02-29"_qs << QDate();
    QTest::newRow("no leap day in 2026") << u"2026-02-29"_qs << QDate();
    QTest::newRow("February 30") << u"2026-02-30"_qs << QDate();
    QTest::newRow("April 31") << u"2026-04-31"_qs << QDate();
    QTest::newRow("month 13") << u"2026-13-01"_qs << QDate();
    QTest::newRow("month 0") << u"2026-00-10"_qs << QDate();
    QTest::newRow("day 0") << u"2026-01-00"_qs << QDate();
    // A short year is refused, so no century is ever guessed.
    QTest::newRow("two-digit year") << u"26-01-05"_qs << QDate();
    QTest::newRow("three-digit month") << u"2026-001-05"_qs << QDate();
    QTest::newRow("slashes") << u"2026/01/05"_qs << QDate();
    QTest::newRow("trailing text") << u"2026-01-05x"_qs << QDate();
    // The date reader takes no time, not even midnight, whereas the date and time reader accepts a
    // date alone.
    QTest::newRow("with a time") << u"2026-01-05 00:00:00"_qs << QDate();
    // QChar counts full-width digits as digits too, so the reader has to ask for ASCII ones.
    QTest::newRow("full-width digits") << u"２０２６-01-05"_qs << QDate();
    QTest::newRow("empty") << u""_qs << QDate();
}

void TestDateText::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);

    const std::optional<QDate> parsed = ParseDateText(text);
    // Settles the refused rows. For the others it makes sure there is a value before it is
    // dereferenced.
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed) {
        QCOMPARE(*parsed, date);
        // What was read in a looser form must survive the fixed one: "2026-1-5" is written as
        // "2026-01-05" and read again as the same day.
        QCOMPARE(ParseDateText(DateText(*parsed)), date);
    }
}

void TestDateText::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("dateTime"); // invalid: refused

    const QDate day(2026, 1, 5);
    QTest::newRow("blank") << u"2026-01-05 08:30:15"_qs << QDateTime(day, QTime(8, 30, 15));
    QTest::newRow("T") << u"2026-01-05T08:30:15"_qs << QDateTime(day, QTime(8, 30, 15));
    QTest::newRow("milliseconds") << u"2026-01-05T08:30:15.250"_qs << QDateTime(day, QTime(8, 30, 15, 250));
    // QTime holds whole milliseconds, so the digits after the third are dropped: .123456 gives
    // 123.
    QTest::newRow("microseconds cut")
        << u"2026-01-05 08:30:15.123456"_qs << QDateTime(day, QTime(8, 30, 15, 123));
    // The digits are a fraction, not a count of milliseconds: .5 is 500 ms, not 5.
    QTest::newRow("tenths") << u"2026-01-05 08:30:15.5"_qs << QDateTime(day, QTime(8, 30, 15, 500));
    QTest::newRow("date alone is midnight") << u" 2026-01-05 "_qs << QDateTime(day, QTime(0, 0));
    QTest::newRow("leap day") << u"2024-02-29 23:59:59"_qs
                              << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    QTest::newRow("impossible date") << u"2026-02-30 00:00:00"_qs << QDateTime();
    // Hour 24 is refused rather than carried over to the next day's midnight.
    QTest::newRow("hour 24") << u"2026-01-05 24:00:00"_qs << QDateTime();
    QTest::newRow("minute 60") << u"2026-01-05 08:60:00"_qs << QDateTime();
    QTest::newRow("no seconds") << u"2026-01-05 08:30"_qs << QDateTime();
    // The time is stricter than the date: its hour needs two digits, and its seconds can't be left
    // out.
    QTest::newRow("one-digit hour") << u"2026-01-05 8:30:00"_qs << QDateTime();
    QTest::newRow("two blanks") << u"2026-01-05  08:30:00"_qs << QDateTime();
    // A separator promises a time, so this is not taken for a date alone.
    QTest::newRow("separator only") << u"2026-01-05T"_qs << QDateTime();
    QTest::newRow("time alone") << u"08:30:00"_qs << QDateTime();
}

void TestDateText::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, dateTime);

    const std::optional<QDateTime> parsed = ParseDateTimeText(text);
    QCOMPARE(parsed.has_value(), dateTime.isValid());
    if (parsed)
        QCOMPARE(*parsed, dateTime);
}

void TestDateText::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("dateTime"); // invalid: refused

    const QDate day(2026, 1, 5);
    const QDateTime midnight(day, QTime(0, 0));
    const QDateTime morning(day, QTime(8, 30));
    // A value without a time stands for midnight, whether it comes as QDate or as text.
    QTest::newRow("QDate") << QVariant(day) << midnight;
    QTest::newRow("QDateTime") << QVariant(morning) << morning;
    QTest::newRow("date text") << QVariant(u"2026-01-05"_qs) << midnight;
    QTest::newRow("midnight text") << QVariant(u"2026-01-05 00:00:00"_qs) << midnight;
    QTest::newRow("ISO text") << QVariant(u"2026-01-05T08:30:00"_qs) << morning;
    QTest::newRow("ISO text with milliseconds") << QVariant(u"2026-01-05T08:30:00.000"_qs) << morning;
    QTest::newRow("bytes") << QVariant(QByteArray("2026-01-05 08:30:00")) << morning;
    QTest::newRow("NULL") << QVariant() << QDateTime();
    // Holds a type but no value, unlike the plain QVariant() above. Both must be refused, and so
    // must the null text below.
    QTest::newRow("NULL date") << QVariant(QMetaType::fromType<QDate>()) << QDateTime();
    QTest::newRow("NULL text") << QVariant(QMetaType::fromType<QString>()) << QDateTime();
    QTest::newRow("invalid QDate") << QVariant(QDate()) << QDateTime();
    QTest::newRow("invalid QDateTime") << QVariant(QDateTime()) << QDateTime();
    QTest::newRow("empty text") << QVariant(u""_qs) << QDateTime();
    QTest::newRow("impossible date text") << QVariant(u"2026-02-30"_qs) << QDateTime();
    // The digits look like a date, but a number is not turned into text and parsed.
    QTest::newRow("number") << QVariant(20260105) << QDateTime();
}

void TestDateText::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, dateTime);

    const std::optional<QDateTime> asDateTime = DateTimeFromVariant(value);
    QCOMPARE(asDateTime.has_value(), dateTime.isValid());
    const std::optional<QDate> asDate = DateFromVariant(value);
    // Both functions refuse the same rows. DateFromVariant() therefore accepts text with a time
    // and drops the time, although ParseDateText() refuses such text.
    QCOMPARE(asDate.has_value(), dateTime.isValid());
    if (dateTime.isValid()) {
        QCOMPARE(*asDateTime, dateTime);
        QCOMPARE(*asDate, dateTime.date());
    }
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
