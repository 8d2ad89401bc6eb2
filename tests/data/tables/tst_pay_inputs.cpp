// The checks of the employees' pay inputs before a row is written: each refusal names its field.
#include "PayInputs.h"

#include <QtTest>

namespace {

// Runs two row checks, AdditionalDeductions::rowRefusal and ContributionBases::rowRefusal, over
// tables of field values and compares the text they return word for word. An empty expected text
// stands for a row that is accepted. Each _data slot fills the table for the slot named without
// that suffix, which Qt Test then runs once per row. No database is opened: the values go straight
// in as QVariants.
const QVariant Null;

QVariant amount(const char *text)
{
    // The parse result is dereferenced unchecked, so a row may only pass text that parses as an
    // amount; a missing amount is given as Null instead.
    return Amount::parse(QString::fromLatin1(text))->toVariant();
}

} // namespace

class TstPayInputs : public QObject {
    Q_OBJECT

private slots:
    void deductionRefusals_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QVariant>("monthly");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<QString>("refusal");
        const QString items =
            u"“扣除项目”必须是以下之一：子女教育、3岁以下婴幼儿照护、继续教育、住房贷款利息、住房租金、赡养老人。"_qs;
        const QString monthly = u"“月扣除额”必须是不小于 0 的金额。"_qs;
        const QString first = u"“起始月份”必须写作 yyyy-MM（例如 2026-12）。"_qs;
        const QString last = u"“终止月份”必须写作 yyyy-MM（例如 2026-12）或留空。"_qs;
        const QVariant item = u"子女教育"_qs;
        // The parameters turn every value into a QVariant before it is streamed: Qt Test requires
        // the streamed type to match the column's, and a bare QString would not.
        auto row = [](const char *name, const QVariant &i, const QVariant &m, const QVariant &f,
                      const QVariant &l,
                      const QString &refusal) { QTest::newRow(name) << i << m << f << l << refusal; };
        row("still running", item, amount("2000"), u"2026-01"_qs, Null, QString());
        // An empty last month counts as none, like Null above, while the single blank further down
        // is refused: the value is not trimmed first.
        row("empty last month", u"赡养老人"_qs, amount("3000"), u"2026-01"_qs, u""_qs, QString());
        // Both limits are inclusive: an amount of 0 passes, and so does a last month equal to the
        // first.
        row("one month", u"3岁以下婴幼儿照护"_qs, amount("0"), u"2026-05"_qs, u"2026-05"_qs, QString());
        row("ended", u"住房租金"_qs, amount("1500.5"), u"2025-11"_qs, u"2026-02"_qs, QString());
        row("no item", Null, amount("2000"), u"2026-01"_qs, Null, items);
        row("other item", u"大病医疗"_qs, amount("2000"), u"2026-01"_qs, Null, items);
        row("item with blanks", u" 子女教育"_qs, amount("2000"), u"2026-01"_qs, Null, items);
        row("no amount", item, Null, u"2026-01"_qs, Null, monthly);
        row("negative amount", item, amount("-0.01"), u"2026-01"_qs, Null, monthly);
        row("no first month", item, amount("2000"), Null, Null, first);
        row("first month unpadded", item, amount("2000"), u"2026-1"_qs, Null, first);
        row("first month 13", item, amount("2000"), u"2026-13"_qs, Null, first);
        row("last month slashed", item, amount("2000"), u"2026-01"_qs, u"2026/12"_qs, last);
        row("last month blank", item, amount("2000"), u"2026-01"_qs, u" "_qs, last);
        row("last before first", item, amount("2000"), u"2026-03"_qs, u"2026-02"_qs,
            u"“终止月份”不能早于“起始月份”。"_qs);
        // All four fields are wrong here, and only the item's refusal comes back, so the item has
        // to be checked first.
        row("first fault only", u"房租"_qs, amount("-1"), u"x"_qs, u"y"_qs, items);
    }
    void deductionRefusals()
    {
        QFETCH(QVariant, item);
        QFETCH(QVariant, monthly);
        QFETCH(QVariant, first);
        QFETCH(QVariant, last);
        QFETCH(QString, refusal);
        QCOMPARE(AdditionalDeductions::rowRefusal(item, monthly, first, last), refusal);
    }

    void baseRefusals_data()
    {
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QVariant>("base");
        QTest::addColumn<QString>("refusal");
        const QString month = u"“生效月份”必须写作 yyyy-MM（例如 2026-12）。"_qs;
        const QString base = u"“缴费基数”必须是大于 0 的金额。"_qs;
        QTest::newRow("taken") << QVariant(u"2026-01"_qs) << amount("8000") << QString();
        QTest::newRow("smallest") << QVariant(u"2026-12"_qs) << amount("0.0001") << QString();
        // A plain double has to pass as well as the variants that Amount makes.
        QTest::newRow("driver's number") << QVariant(u"2026-12"_qs) << QVariant(7500.25) << QString();
        QTest::newRow("no month") << Null << amount("8000") << month;
        QTest::newRow("month as a date") << QVariant(u"2026-01-01"_qs) << amount("8000") << month;
        QTest::newRow("no base") << QVariant(u"2026-01"_qs) << Null << base;
        // Unlike the monthly deduction, where 0 is accepted, a base has to be above 0.
        QTest::newRow("zero") << QVariant(u"2026-01"_qs) << amount("0") << base;
        QTest::newRow("negative") << QVariant(u"2026-01"_qs) << amount("-100") << base;
        // With both fields wrong, the month's refusal wins over the base's.
        QTest::newRow("month first") << QVariant(u"1月"_qs) << amount("0") << month;
    }
    void baseRefusals()
    {
        QFETCH(QVariant, month);
        QFETCH(QVariant, base);
        QFETCH(QString, refusal);
        QCOMPARE(ContributionBases::rowRefusal(month, base), refusal);
    }
};

QTEST_GUILESS_MAIN(TstPayInputs)
#include "tst_pay_inputs.moc"
