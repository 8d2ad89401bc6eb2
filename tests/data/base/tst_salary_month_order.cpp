// Salary months as free text: which texts name a month, their calendar order, ranges and the last
// twelve months.
#include "SalaryMonths.h"

#include <QtTest>

class TstSalaryMonthOrder : public QObject {
    Q_OBJECT

private slots:
    void readsTheCommonForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("month"); // empty: names no month
        QTest::newRow("yyyy-MM") << u"2026-12"_qs << u"2026-12"_qs;
        QTest::newRow("one digit") << u"2026-1"_qs << u"2026-01"_qs;
        QTest::newRow("slash") << u"2026/03"_qs << u"2026-03"_qs;
        QTest::newRow("point") << u"2026.3"_qs << u"2026-03"_qs;
        // Without a separator the first four digits are the year and the last two the month.
        QTest::newRow("six digits") << u"202611"_qs << u"2026-11"_qs;
        QTest::newRow("Chinese") << u"2026年7月"_qs << u"2026-07"_qs;
        QTest::newRow("blanks around") << u" 2026-12 "_qs << u"2026-12"_qs;
        QTest::newRow("month 13") << u"2026-13"_qs << QString();
        QTest::newRow("month 0") << u"2026-0"_qs << QString();
        // A full date is refused rather than cut down to its month.
        QTest::newRow("a day too") << u"2026-12-01"_qs << QString();
        QTest::newRow("words") << u"十二月"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void readsTheCommonForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, month);
        const std::optional<QDate> date = SalaryMonthDate(text);
        // SalaryMonthKey() writes every accepted form as yyyy-MM, so one column serves them all,
        // with empty text for no month.
        QCOMPARE(date ? SalaryMonthKey(*date) : QString(), month);
    }

    void sortsByCalendarWithOthersLast()
    {
        // As plain text 2026-10 would sort before 2026-9. The repeated 2026-10 is dropped, but two
        // spellings of one month both stay, and texts that name no month go to the end.
        QCOMPARE(SortedSalaryMonths({u"2026-10"_qs, u"十二月"_qs, u"2026-9"_qs, u"2025-12"_qs, u"2026-10"_qs,
                                     u"2026年9月"_qs, u"A"_qs}),
                 (QStringList{u"2025-12"_qs, u"2026-9"_qs, u"2026年9月"_qs, u"2026-10"_qs, u"A"_qs,
                              u"十二月"_qs}));
    }

    void rangesAndTwelveMonths()
    {
        QStringList sorted;
        for (int m = 1; m <= 12; ++m)
            sorted << u"2025-%1"_qs.arg(m, 2, 10, QChar(u'0'));
        // The list now has fifteen entries: 2025 at 0 to 11, 2026-01 at 12, 2026-03 at 13 and the
        // text that is no month at 14. The mid() calls below count on this.
        sorted << u"2026-01"_qs << u"2026-03"_qs << u"其他"_qs;
        QCOMPARE(SalaryMonthRange(sorted, u"2025-11"_qs, u"2026-01"_qs),
                 (QStringList{u"2025-11"_qs, u"2025-12"_qs, u"2026-01"_qs}));
        // Bounds in the wrong order give nothing and are not swapped.
        QCOMPARE(SalaryMonthRange(sorted, u"2026-01"_qs, u"2025-11"_qs), QStringList());
        // A bound that is not in the list gives nothing either, even though the other one is.
        QCOMPARE(SalaryMonthRange(sorted, u"2024-01"_qs, u"2026-01"_qs), QStringList());
        // Twelve calendar months, not twelve entries: 2026-02 has no records.
        QCOMPARE(TwelveMonthsUpTo(sorted, u"2026-03"_qs), sorted.mid(3, 11));
        // With fewer than twelve months before it, the result is just shorter.
        QCOMPARE(TwelveMonthsUpTo(sorted, u"2025-02"_qs), sorted.mid(0, 2));
        // A text that names no month has no calendar to count by, so it gets the twelve entries
        // that end with it.
        QCOMPARE(TwelveMonthsUpTo(sorted, u"其他"_qs), sorted.mid(3, 12));
        // Finds every spelling of the month and keeps the order of the list.
        QCOMPARE(
            SalaryMonthsNaming({u"2026-3"_qs, u"2026-03"_qs, u"2026-04"_qs, u"2026年3月"_qs}, u"2026-03"_qs),
            (QStringList{u"2026-3"_qs, u"2026-03"_qs, u"2026年3月"_qs}));
        // A text that names no month is still found as itself.
        QCOMPARE(SalaryMonthsNaming({u"其他"_qs}, u"其他"_qs), QStringList{u"其他"_qs});
    }
};

QTEST_APPLESS_MAIN(TstSalaryMonthOrder)
#include "tst_salary_month_order.moc"
