// The salary window and the months of a year, on the engine under test: a month typed in another
// form refused, a stored one of another form kept, a second record of an employee's month asked
// about, cumulative withholding from the stored months before, a saved month's later months taken
// along, and a month recalculated from the window.
#include "Amount.h"
#include "BoundLineEdit.h"
#include "CatalogTest.h"
#include "FieldBoxes.h"
#include "PayInputs.h"
#include "PayRuleSets.h"
#include "SalaryWindowFixture.h"
#include "TypeText.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int MonthBox = 9, BasicPayBox = 3, TaxBox = 4, NetPayBox = 8, MedicalBox = 11;

// Replaces a box's text and leaves it, as a user does.
void retype(const QWidget *window, int index, const QString &text)
{
    TypeOver(FieldBox(window, index), text);
    FieldBox(window, index == 15 ? 9 : 15)->setFocus(Qt::TabFocusReason);
}

} // namespace

class TstSalaryMonths : public CatalogTest {
    Q_OBJECT

    QPointer<SalaryWindow> m_window;

    void salary(const QString &employee, const QString &month, const QString &basic)
    {
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
            "惩罚总额) values (?, '张三', ?, ?, 0, 0, 0, 0)"_qs,
            {employee, month, basic});
    }
    QString stored(const QString &column, const QString &month) const
    {
        const QVariant v =
            m_catalog->scalar(u"select %1 from 工资表 where 所属工资月份 = ?"_qs.arg(column), {month});
        return v.isNull() ? u"NULL"_qs : Amount::fromVariant(v)->toString();
    }
    void cumulativeRules()
    {
        PayRules rules = CumulativeWithholdingRules();
        rules.effectiveMonth = u"2019-01"_qs;
        PayRuleSets::replaceAll({rules});
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_catalog->writeSettings();
    }
    void cleanup()
    {
        delete m_window.data();
        dropCatalog();
    }

    void monthsInAnotherFormAreRefused()
    {
        salary(u"10001"_qs, u"2026/11"_qs, u"3000"_qs); // stored by an earlier version
        m_window = OpenSalaryWindow();
        QCOMPARE(FieldBox(m_window, MonthBox)->text(), u"2026/11"_qs);
        // Kept while another box changes and the row is saved.
        retype(m_window, BasicPayBox, u"3100"_qs);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QCOMPARE(stored(u"基本工资"_qs, u"2026/11"_qs), u"3100"_qs);
        // Typed, it is refused with the field's name, stays in the box, and nothing is saved.
        retype(m_window, MonthBox, u"2026/12"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"“所属工资月份”必须写作 yyyy-MM（例如 2026-12）。"_qs});
        QCOMPARE(FieldBox(m_window, MonthBox)->text(), u"2026/12"_qs);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 所属工资月份 = '2026/11'"_qs).toInt(),
                 1);
        retype(m_window, MonthBox, u"2026-12"_qs);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 所属工资月份 = '2026-12'"_qs).toInt(),
                 1);
    }

    void aSecondRecordOfTheMonthIsAskedAbout()
    {
        salary(u"10001"_qs, u"2026-01"_qs, u"3000"_qs);
        salary(u"10001"_qs, u"2026-02"_qs, u"3000"_qs);
        m_window = OpenSalaryWindow();
        m_dialogs.answers << Dialogs::No << Dialogs::No;
        retype(m_window, MonthBox, u"2026-02"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"员工 10001 在 2026-02 已有工资记录，还要再建一条吗？"_qs});
        Press(m_window, u"cmdUpdate"_qs); // asked again, and No again: nothing saved
        QCOMPARE(stored(u"基本工资"_qs, u"2026-01"_qs), u"3000"_qs); // the first record is still January's
        m_dialogs.clear();
        m_dialogs.answers << Dialogs::Yes;
        retype(m_window, MonthBox, u"2026-03"_qs); // no record there: nothing to ask
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // Under cumulative withholding the window counts the stored months before the record, and a
    // saved change reaches the months after it, in the catalog and in the window.
    void cumulativeWithholdingInTheWindow()
    {
        cumulativeRules();
        salary(u"10001"_qs, u"2026-01"_qs, u"10000"_qs);
        salary(u"10001"_qs, u"2026-02"_qs, u"10000"_qs);
        m_window = OpenSalaryWindow(); // the first record is brought into line as it is shown
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"93"_qs);
        Press(m_window, u"cmdNext"_qs);
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"93"_qs);
        Press(m_window, u"cmdPrevious"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"2026-02"_qs), u"93"_qs);

        // January's raise to 50,000 (35,500 taxable: 1,065) takes February into the 10% bracket:
        // 38,600 × 10% − 2,520 − 1,065.
        retype(m_window, BasicPayBox, u"50000"_qs);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"2026-01"_qs), u"1065"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"2026-02"_qs), u"275"_qs);
        Press(m_window, u"cmdNext"_qs);
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"275"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList()); // no conflict with the window's own rows
    }

    // A record added with its month typed after the amounts shows the pay of that month's rules
    // while typing, saves once, and leaves the window ready for an edit and the month's work: no box
    // on the way.
    void addEditAndRecalculateUnderCumulativeWithholding()
    {
        cumulativeRules();
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values ('10001', '张三')"_qs);
        m_window = OpenSalaryWindow();
        Press(m_window, u"cmdAdd"_qs);
        auto *names = ControlOf<QComboBox>(m_window, u"Combo1"_qs);
        names->setCurrentIndex(names->findText(u"张三"_qs));
        emit names->activated(names->currentIndex());
        for (const int input : {16, 2, 5, 1})
            retype(m_window, input, u"0"_qs);
        retype(m_window, BasicPayBox, u"10000"_qs);
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"1225"_qs); // no month yet: the old table
        retype(m_window, MonthBox, u"2026-03"_qs);
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"93"_qs); // (10,000 − 1,900 − 5,000) × 3%
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"2026-03"_qs), u"93"_qs);

        Press(m_window, u"cmdEdit"_qs);
        retype(m_window, BasicPayBox, u"12000"_qs);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(stored(u"代缴税款"_qs, u"2026-03"_qs), u"141.6"_qs); // (12,000 − 2,280 − 5,000) × 3%
        QCOMPARE(stored(u"实发工资"_qs, u"2026-03"_qs), u"9578.4"_qs);

        m_dialogs.inputs << u"2026-03"_qs;
        Press(m_window, u"Command2"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"2026-03 的工资已核算，0 条记录有改动。"_qs});
        QCOMPARE(StatusOf(m_window), u"Record: 1"_qs);
    }

    // 核算本月 cannot calculate a record with an empty input: it clears what the record held, so
    // that no tax of earlier inputs counts as withheld in the later months, and says so.
    void aRecordWithAnEmptyInputIsListedAndCleared_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char *column : {"职务津贴", "惩罚总额", "基本工资"})
            QTest::newRow(column) << QString::fromUtf8(column);
    }
    void aRecordWithAnEmptyInputIsListedAndCleared()
    {
        QFETCH(QString, missing);
        cumulativeRules();
        salary(u"10001"_qs, u"2026-02"_qs, u"10000"_qs);
        salary(u"10002"_qs, u"2026-02"_qs, u"10000"_qs);
        salary(u"10002"_qs, u"2026-03"_qs, u"30000"_qs);
        m_catalog->exec(
            u"update 工资表 set %1 = NULL, 应发工资 = 1, 代缴税款 = 5000, 医疗保险 = 1, 养老保险 = 1, "
            "住房公积金 = 1, 失业保险 = 1, 实发工资 = 1 where 员工编号 = '10002' and 所属工资月份 = '2026-02'"_qs
                .arg(missing));
        m_window = OpenSalaryWindow();
        m_dialogs.inputs << u"2026-02"_qs;
        Press(m_window, u"Command2"_qs);
        QCOMPARE(
            m_dialogs.messageTexts(),
            QStringList{
                u"2026-02 的工资已核算，2 条记录有改动。\n1 条记录缺少输入，没有核算，计算结果已清空：10002（%1）"_qs
                    .arg(missing)});
        const auto of10002 = [this](const QString &column, const QString &month) {
            const QVariant v = m_catalog->scalar(
                u"select %1 from 工资表 where 员工编号 = '10002' and 所属工资月份 = ?"_qs.arg(column),
                {month});
            return v.isNull() ? u"NULL"_qs : Amount::fromVariant(v)->toString();
        };
        QStringList cleared;
        for (const QString &column : SalaryRecords::ComputedColumns)
            cleared << of10002(column, u"2026-02"_qs);
        QCOMPARE(cleared, QStringList(7, u"NULL"_qs));
        // March: (30,000 − 5,700 − 2 × 5,000) × 3%, nothing withheld before it.
        QCOMPARE(of10002(u"代缴税款"_qs, u"2026-03"_qs), u"429"_qs);
    }

    // 核算本月 starts from every penalty and reward entered for the month, also those no roll-up
    // has brought into the salary records yet (written elsewhere); other months keep their totals.
    void aMonthRecalculationRollsUpFirst()
    {
        salary(u"10001"_qs, u"2026-02"_qs, u"3000"_qs);
        salary(u"10001"_qs, u"2026-03"_qs, u"3000"_qs);
        m_catalog->exec(
            u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) values ('10001', '2026-02', 100), "
            "('10001', '2026-02', 50.5), ('10001', '2026-03', 999)"_qs);
        m_catalog->exec(
            u"insert into 员工考勤表 (员工编号, 所属工资月份, 惩罚金额) values ('10001', '2026-02', 30)"_qs);
        m_window = OpenSalaryWindow();
        m_dialogs.inputs << u"2026-02"_qs;
        Press(m_window, u"Command2"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"2026-02 的工资已核算，1 条记录有改动。"_qs});
        QStringList february;
        for (const QString &column : {u"奖励总额"_qs, u"惩罚总额"_qs, u"应发工资"_qs, u"实发工资"_qs})
            february << stored(column, u"2026-02"_qs);
        // 3,150.5 − 75 − 30 − 570.
        QCOMPARE(february, (QStringList{u"150.5"_qs, u"30"_qs, u"3150.5"_qs, u"2475.5"_qs}));
        QCOMPARE(stored(u"奖励总额"_qs, u"2026-03"_qs), u"0"_qs);
        QCOMPARE(FieldBox(m_window, 5)->text(), u"150.5"_qs); // the window shows what it stored
    }

    // The window reads the rules and the employees' bases once for all its records, and again as
    // soon as the program changed them: a record brought up after a change is calculated by it,
    // one whose calculation the window had kept as well.
    void rulesAndBasesChangedWhileTheWindowIsOpen()
    {
        const QStringList employees{u"10001"_qs, u"10002"_qs, u"10003"_qs};
        for (const QString &employee : employees)
            salary(employee, u"2026-05"_qs, u"10000"_qs);
        m_window = OpenSalaryWindow();
        // Every record visited until none changes: a move then saves nothing, which would read
        // everything again by itself.
        const auto inLine = [&] {
            for (int pass = 0; pass < 2; ++pass)
                for (const QString &button : {u"cmdFirst"_qs, u"cmdNext"_qs, u"cmdNext"_qs})
                    Press(m_window, button);
            Press(m_window, u"cmdFirst"_qs);
        };
        inLine();
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"1225"_qs); // the old table: 8,000 × 20% − 375

        for (const QString &employee : employees) {
            QString message;
            const std::unique_ptr<Recordset> bases = ContributionBases::openForEmployee(employee, message);
            QVERIFY2(bases, qPrintable(message));
            bases->AddNew();
            bases->setValue(ContributionBases::EmployeeColumn, employee);
            bases->setValue(ContributionBases::MonthColumn, u"2026-01"_qs);
            bases->setValue(ContributionBases::BaseColumn, 20000);
            bases->Update();
        }
        Press(m_window, u"cmdNext"_qs);
        QCOMPARE(FieldBox(m_window, MedicalBox)->text(), u"400"_qs);

        inLine();
        cumulativeRules();
        Press(m_window, u"cmdNext"_qs);
        QCOMPARE(FieldBox(m_window, TaxBox)->text(), u"36"_qs); // (10,000 − 3,800 − 5,000) × 3%
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // An amount the program cannot calculate with is named, once, instead of leaving the pay as it
    // was without a word.
    void anInputBeyondTheAmountRange()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"999999999999999"_qs);
        m_window = OpenSalaryWindow();
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messageTexts().first().startsWith(u"“基本工资”的值"_qs),
                 qPrintable(m_dialogs.messageTexts().first()));
        QVERIFY(m_dialogs.messageTexts().first().endsWith(u"超出了金额的范围，无法核算工资。"_qs));
        Press(m_window, u"Command1"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(FieldBox(m_window, NetPayBox)->text(), QString());
    }

    void aMonthRecalculatedFromTheWindow()
    {
        salary(u"10001"_qs, u"2026-05"_qs, u"3000"_qs);
        salary(u"10002"_qs, u"2026-05"_qs, u"4000"_qs);
        salary(u"10003"_qs, u"2026-06"_qs, u"5000"_qs);
        m_window = OpenSalaryWindow();
        m_dialogs.inputs << u"2026-05"_qs;
        Press(m_window, u"Command2"_qs);
        // The record shown was brought into line and saved first; the other one the month's work did.
        QCOMPARE(m_dialogs.messageTexts().last(), u"2026-05 的工资已核算，1 条记录有改动。"_qs);
        QCOMPARE(m_catalog->scalar(u"select 实发工资 from 工资表 where 员工编号 = '10002'"_qs).toInt(), 3065);
        QCOMPARE(stored(u"实发工资"_qs, u"2026-05"_qs), u"2355"_qs);
        QCOMPARE(m_catalog->scalar(u"select 实发工资 from 工资表 where 员工编号 = '10003'"_qs).isNull(),
                 true);
        m_dialogs.clear();
        m_dialogs.inputs << u"2026/05"_qs;
        Press(m_window, u"Command2"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"“所属工资月份”必须写作 yyyy-MM（例如 2026-12）。"_qs});
    }
};

QTEST_MAIN(TstSalaryMonths)
#include "tst_salary_months.moc"
