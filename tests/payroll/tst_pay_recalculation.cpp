// Payroll rules kept in the catalog and the recalculation of stored pay, on the engine under test:
// rule sets by month, cumulative withholding over a year of records, the employees' own bases and
// deductions, and a month recalculated in one transaction that a cancel leaves untouched.
#include "CatalogTest.h"
#include "DbError.h"
#include "PayRecalculation.h"
#include "PayRuleSets.h"
#include "RollUp.h"

#include <QtTest>

namespace {

Amount A(const char *text)
{
    return *Amount::parse(QString::fromLatin1(text));
}

} // namespace

class TstPayRecalculation : public CatalogTest {
    Q_OBJECT

    // A salary record of basic pay only, its pay not yet worked out.
    void salary(const QString &employee, const QString &month, const QString &basic)
    {
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, 惩罚总额) "
            "values (?, ?, ?, 0, 0, 0, 0)"_qs,
            {employee, month, basic});
    }
    QString stored(const QString &column, const QString &employee, const QString &month) const
    {
        const QVariant v =
            m_catalog->scalar(u"select %1 from 工资表 where 员工编号 = ? and 所属工资月份 = ?"_qs.arg(column),
                              {employee, month});
        return v.isNull() ? u"NULL"_qs : Amount::fromVariant(v)->toString();
    }
    QStringList taxes(const QString &employee, const QString &year) const
    {
        QStringList out;
        for (int m = 1; m <= 12; ++m)
            out << stored(u"代缴税款"_qs, employee, u"%1-%2"_qs.arg(year).arg(m, 2, 10, QChar(u'0')));
        return out;
    }
    static PayRules cumulativeFrom(const QString &month)
    {
        PayRules rules = CumulativeWithholdingRules();
        rules.effectiveMonth = month;
        return rules;
    }
    QList<qint64> recalculateMonth(const QString &month)
    {
        const ConnectionPtr connection = OpenConnection();
        QList<qint64> changed;
        InSalaryWrite(connection, [&] { changed = PayRecalculation(connection).month(month).changed; });
        return changed;
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_catalog->writeSettings();
    }
    void cleanup() { dropCatalog(); }

    void ruleSetsRoundTrip()
    {
        PayRules old = OldTableRules();
        old.effectiveMonth = u"2018-01"_qs;
        PayRules now = cumulativeFrom(u"2019-01"_qs);
        now.baseFloor = A("3000.5");
        now.contributionRounding = Rounding::ToFen;
        PayRuleSets::replaceAll({old, now});
        QCOMPARE(PayRuleSets::all(), (QList<PayRules>{old, now}));
        QCOMPARE(PayRuleSets::inForce({old, now}, u"2018-12"_qs), old);
        QCOMPARE(PayRuleSets::inForce({old, now}, u"2026-03"_qs), now);
        QCOMPARE(PayRuleSets::inForce({old, now}, u"2017-12"_qs), OldTableRules());
        QCOMPARE(PayRuleSets::inForce({old, now}, u"2026/03"_qs), OldTableRules());
        // A second set of the same month is refused, and the sets before stay.
        QVERIFY_THROWS_EXCEPTION(DbError, PayRuleSets::replaceAll({now, now}));
        QCOMPARE(PayRuleSets::all().size(), 2);
    }

    // Without any rule set, a catalog keeps the calculation it always had.
    void withoutRulesTheOldTable()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"3000"_qs);
        QCOMPARE(recalculateMonth(u"2026-05"_qs).size(), 1);
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-05"_qs), u"75"_qs);
        QCOMPARE(stored(u"实发工资"_qs, u"10001"_qs, u"2026-05"_qs), u"2355"_qs);
        QCOMPARE(recalculateMonth(u"2026-05"_qs).size(), 0); // in line: nothing written
    }

    // 10,000 a month under cumulative withholding: 93.00 each month and 177.00 in December, each
    // month recalculated from the stored months before it.
    void cumulativeWithholdingOverTheYear()
    {
        PayRuleSets::replaceAll({cumulativeFrom(u"2019-01"_qs)});
        for (int m = 1; m <= 12; ++m)
            salary(u"10001"_qs, u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0')), u"10000"_qs);
        salary(u"10002"_qs, u"2026-12"_qs, u"10000"_qs); // December alone: 93.00
        for (int m = 1; m <= 12; ++m)
            recalculateMonth(u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0')));
        QStringList expected(11, u"93"_qs);
        expected << u"177"_qs;
        QCOMPARE(taxes(u"10001"_qs, u"2026"_qs), expected);
        QCOMPARE(stored(u"代缴税款"_qs, u"10002"_qs, u"2026-12"_qs), u"93"_qs);

        // A raise in March makes the later months stale: recalculating March takes them along.
        m_catalog->exec(
            u"update 工资表 set 基本工资 = 20000 where 员工编号 = '10001' and 所属工资月份 = '2026-03'"_qs);
        const QList<qint64> changed = recalculateMonth(u"2026-03"_qs);
        QVERIFY2(changed.size() > 1, "the later months follow March");
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-02"_qs), u"93"_qs);
        // Through March: 3 × 10,000 + 10,000 more − 3 × 1,900 − 1,900 more − 15,000 = 17,400 × 3%.
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-03"_qs), u"336"_qs);
    }

    // A stored month of another form that sorts among the year's ("2026-1" before "2026-10",
    // "2026-05 " after "2026-05") neither counts as a month of the year nor starts the year afresh.
    void aMonthOfAnotherFormStandsApart()
    {
        PayRuleSets::replaceAll({cumulativeFrom(u"2019-01"_qs)});
        for (int m = 1; m <= 12; ++m)
            salary(u"10001"_qs, u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0')), u"10000"_qs);
        salary(u"10001"_qs, u"2026-1"_qs, u"50000"_qs);
        salary(u"10001"_qs, u"2026-05 "_qs, u"50000"_qs);
        // September first, which takes the later months along past "2026-1".
        recalculateMonth(u"2026-09"_qs);
        for (int m = 1; m <= 12; ++m)
            recalculateMonth(u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0')));
        QStringList expected(11, u"93"_qs);
        expected << u"177"_qs;
        QCOMPARE(taxes(u"10001"_qs, u"2026"_qs), expected);
        const ConnectionPtr connection = OpenConnection();
        QCOMPARE(PayRecalculation(connection).contextFor(u"10001"_qs, u"2026-12"_qs, {}).yearToDate.months,
                 11);
    }

    // A roll-up that changes a month's total takes along the later months whose cumulative tax
    // counts it, also across a change of rules within the year: what it leaves is what recalculating
    // every month gives.
    void aRollUpTakesTheYearAlong()
    {
        PayRuleSets::replaceAll({cumulativeFrom(u"2026-07"_qs)});
        for (int m = 1; m <= 12; ++m) {
            const QString month = u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0'));
            salary(u"10001"_qs, month, u"10000"_qs);
            salary(u"10002"_qs, month, u"10000"_qs);
            recalculateMonth(month);
        }
        const QString july = stored(u"代缴税款"_qs, u"10001"_qs, u"2026-07"_qs);
        m_catalog->exec(u"insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) values "
                        "('2026-03', '10001', 200000), ('2026-09', '10002', 500)"_qs);
        QCOMPARE(RunRollUp(RewardRollUp()), 2);
        QVERIFY(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-07"_qs) != july);
        QCOMPARE(stored(u"应发工资"_qs, u"10001"_qs, u"2026-03"_qs), u"210000"_qs);
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(recalculateMonth(u"2026-%1"_qs.arg(m, 2, 10, QChar(u'0'))), QList<qint64>());
    }

    // The special additional deductions of the months recorded, and the employee's own base.
    void deductionsAndOwnBase()
    {
        PayRules rules = cumulativeFrom(u"2019-01"_qs);
        rules.baseCap = A("8000");
        PayRuleSets::replaceAll({rules});
        m_catalog->exec(u"insert into 专项附加扣除 (员工编号, 扣除项目, 月扣除额, 起始月份, 终止月份) "
                        "values ('10001', '子女教育', 2000, '2026-01', '2026-02')"_qs);
        m_catalog->exec(
            u"insert into 员工缴费基数 (员工编号, 生效月份, 缴费基数) values ('10002', '2026-01', 5000)"_qs);
        for (const QString &e : {u"10001"_qs, u"10002"_qs})
            for (const QString &m : {u"2026-01"_qs, u"2026-02"_qs, u"2026-03"_qs})
                salary(e, m, u"10000"_qs);
        for (const QString &m : {u"2026-01"_qs, u"2026-02"_qs, u"2026-03"_qs})
            recalculateMonth(m);
        // Contributions of the capped base 8,000: 1,520. Taxable 10,000 − 1,520 − 5,000 − 2,000.
        QCOMPARE(stored(u"医疗保险"_qs, u"10001"_qs, u"2026-01"_qs), u"160"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-01"_qs), u"44.4"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-02"_qs), u"44.4"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"10001"_qs, u"2026-03"_qs), u"104.4"_qs); // the deduction ended
        // The own base of 5,000: contributions 950.
        QCOMPARE(stored(u"养老保险"_qs, u"10002"_qs, u"2026-01"_qs), u"400"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"10002"_qs, u"2026-01"_qs), u"121.5"_qs);
    }

    // Rules changed from a month on leave the months before them as they were calculated.
    void aRuleChangeLeavesEarlierMonths()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"3000"_qs);
        salary(u"10001"_qs, u"2026-06"_qs, u"3000"_qs);
        recalculateMonth(u"2026-05"_qs);
        recalculateMonth(u"2026-06"_qs);
        PayRules june = OldTableRules();
        june.effectiveMonth = u"2026-06"_qs;
        june.medicalRate = A("0.03");
        PayRuleSets::replaceAll({june});
        recalculateMonth(u"2026-05"_qs);
        recalculateMonth(u"2026-06"_qs);
        QCOMPARE(stored(u"医疗保险"_qs, u"10001"_qs, u"2026-05"_qs), u"60"_qs);
        QCOMPARE(stored(u"医疗保险"_qs, u"10001"_qs, u"2026-06"_qs), u"90"_qs);
    }

    // Contributions to the fen are the exact product rounded once, a half away from zero, and the
    // net pay follows them: 10,000.99 × 0.5% = 50.00495 is 50.00, not 50.0050 and then 50.01.
    void contributionsRoundedOnce_data()
    {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QStringList>("expected"); // 医疗 0.5%, 养老 1.5%, 公积金 0.3%, 失业 0.5%, 实发
        QTest::newRow("10000.99") << u"10000.99"_qs
                                  << QStringList{u"50"_qs, u"150.01"_qs, u"30"_qs, u"50"_qs, u"8495.78"_qs};
        QTest::newRow("54774.99") << u"54774.99"_qs
                                  << QStringList{u"273.87"_qs, u"821.62"_qs, u"164.32"_qs, u"273.87"_qs,
                                                 u"40783.81"_qs};
        QTest::newRow("3000.33") << u"3000.33"_qs
                                 << QStringList{u"15"_qs, u"45"_qs, u"9"_qs, u"15"_qs, u"2841.3"_qs};
        QTest::newRow("3001.65") << u"3001.65"_qs
                                 << QStringList{u"15.01"_qs, u"45.02"_qs, u"9"_qs, u"15.01"_qs,
                                                u"2842.44"_qs};
        QTest::newRow("an exact half")
            << u"1"_qs << QStringList{u"0.01"_qs, u"0.02"_qs, u"0"_qs, u"0.01"_qs, u"0.96"_qs};
    }
    void contributionsRoundedOnce()
    {
        QFETCH(QString, basic);
        QFETCH(QStringList, expected);
        PayRules rules = OldTableRules();
        rules.effectiveMonth = u"2026-01"_qs;
        rules.medicalRate = A("0.005");
        rules.pensionRate = A("0.015");
        rules.housingRate = A("0.003");
        rules.unemploymentRate = A("0.005");
        rules.contributionRounding = Rounding::ToFen;
        rules.netRounding = Rounding::ToFen;
        PayRuleSets::replaceAll({rules});
        salary(u"10001"_qs, u"2026-05"_qs, basic);
        recalculateMonth(u"2026-05"_qs);
        QStringList got;
        for (const QString &column :
             {u"医疗保险"_qs, u"养老保险"_qs, u"住房公积金"_qs, u"失业保险"_qs, u"实发工资"_qs})
            got << stored(column, u"10001"_qs, u"2026-05"_qs);
        QCOMPARE(got, expected);
    }

    // A stored value the program cannot hold leaves its record as it is.
    void anUnreadableRecordIsLeftAlone()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"999999999999999"_qs);
        m_catalog->exec(u"update 工资表 set 实发工资 = 1 where 员工编号 = '10001'"_qs);
        salary(u"10002"_qs, u"2026-05"_qs, u"3000"_qs);
        QCOMPARE(recalculateMonth(u"2026-05"_qs).size(), 1);
        QCOMPARE(m_catalog->scalar(u"select 实发工资 from 工资表 where 员工编号 = '10001'"_qs).toInt(), 1);
    }

    void aCancelledMonthWritesNothing()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"3000"_qs);
        const ConnectionPtr connection = OpenConnection();
        QVERIFY_THROWS_EXCEPTION(
            PayRecalculation::Cancelled, InSalaryWrite(connection, [&] {
                PayRecalculation(connection).month(u"2026-05"_qs, [](int, int) { return false; });
            }));
        QCOMPARE(stored(u"实发工资"_qs, u"10001"_qs, u"2026-05"_qs), u"NULL"_qs);
    }
};

QTEST_GUILESS_MAIN(TstPayRecalculation)
#include "tst_pay_recalculation.moc"
