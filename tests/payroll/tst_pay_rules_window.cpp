// The payroll rules window on the engine under test: a rule set added, its entries refused where
// they cannot stand, a tax table that jumps asked about, what is saved read back, and everyone but a
// super administrator reading only.
#include "PayRuleSets.h"
#include "PayRulesWindow.h"
#include "Program.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Drives the payroll rules window through its own controls and checks both the messages it raises
// and the rule sets PayRuleSets then reads back from the catalog. Each test starts from the new
// catalog and the two users that init makes, and open() logs one of them in before the window is
// opened from the menu. Texts are put straight into the boxes and grid cells, and Press works the
// buttons. Questions are answered from m_dialogs, so an answer has to be queued before the press
// that asks for it.
class TstPayRulesWindow : public WindowTest {
    Q_OBJECT

    PayRulesWindow *open(const QString &user = u"admin"_qs)
    {
        openMainWindow(user);
        return qobject_cast<PayRulesWindow *>(openChild(u"menuPayRules"_qs));
    }
    static void set(QLineEdit *box, const QString &text) { box->setText(text); }
    static void cell(QTableWidget *grid, int row, int column, const QString &text)
    {
        // The grid owns the new item and deletes the one it replaces, so a pointer to a cell's
        // earlier item must not be kept across this call.
        grid->setItem(row, column, new QTableWidgetItem(text));
    }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        m_catalog->writeSettings();
        AddUser(*m_catalog, u"admin"_qs, u"pw"_qs, 1);
        AddUser(*m_catalog, u"clerk"_qs, u"pw"_qs, 3);
    }
    void cleanup()
    {
        // Windows go before the catalog, so none is still open on it when it is dropped.
        closeWindows();
        dropCatalog();
    }

    // A new set starts as cumulative withholding from this month; saved, it is what the catalog holds.
    void addAndSave()
    {
        PayRulesWindow *w = open();
        QVERIFY(w);
        QCOMPARE(w->lstRuleSets->count(), 0);
        Press(w, u"cmdAdd"_qs);
        QCOMPARE(w->lstRuleSets->count(), 1);
        QCOMPARE(w->cboMethod->currentText(), u"累计预扣"_qs);
        QCOMPARE(w->txtDeduction->text(), u"5000"_qs);
        QCOMPARE(w->txtMedical->text(), u"2"_qs);
        QCOMPARE(w->grdTaxTable->rowCount(), 7);
        set(w->txtMonth, u"2019-01"_qs);
        set(w->txtBaseCap, u"25000"_qs);
        Press(w, u"cmdSave"_qs);
        QCOMPARE(m_dialogs.messageTexts().size(), 1);
        QVERIFY(m_dialogs.messageTexts().first().startsWith(u"工资规则已保存。"_qs));
        // Built from the same defaults with just the month and the cap changed, and compared as a
        // whole: a field lost or altered on its way through the boxes, such as the medical rate
        // shown as 2 for 2%, fails here.
        PayRules expected = CumulativeWithholdingRules();
        expected.effectiveMonth = u"2019-01"_qs;
        expected.baseCap = Amount::fromInt(25000);
        QCOMPARE(PayRuleSets::all(), QList<PayRules>{expected});
    }

    void entriesRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("month") << "txtMonth"
                               << "2019/01"
                               << "“生效月份”必须写作 yyyy-MM（例如 2026-12）。";
        QTest::newRow("deduction") << "txtDeduction"
                                   << "五千"
                                   << "“减除费用”必须是金额。";
        QTest::newRow("rate over 100") << "txtPension"
                                       << "120"
                                       << "“养老保险比例”必须在 0 到 100 之间。";
        QTest::newRow("negative rate") << "txtMedical"
                                       << "-1"
                                       << "“医疗保险比例”必须在 0 到 100 之间。";
        QTest::newRow("three decimals") << "txtHousing"
                                        << "8.125"
                                        << "“住房公积金比例”最多有两位小数。";
        // The floor is refused against the cap of 20000 that the test body enters before the typed
        // text.
        QTest::newRow("floor above cap") << "txtBaseFloor"
                                         << "99999"
                                         << "“缴费基数下限”不能大于“缴费基数上限”。";
    }
    void entriesRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        PayRulesWindow *w = open();
        Press(w, u"cmdAdd"_qs);
        set(w->txtBaseCap, u"20000"_qs);
        set(ControlOf<QLineEdit>(w, box), typed);
        Press(w, u"cmdSave"_qs);
        // Comparing the whole list also proves that a single message was shown.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{refusal});
        QVERIFY(PayRuleSets::all().isEmpty());
    }

    // A tax table that cannot be used is refused; one whose tax jumps at a bound is asked about.
    void taxTableChecks()
    {
        PayRulesWindow *w = open();
        Press(w, u"cmdAdd"_qs);
        set(w->txtMonth, u"2019-01"_qs);
        // Grid rows count from 0, so row 1 is the line the message calls 2; column 0 holds the
        // upper bound and column 2 the quick deduction.
        cell(w->grdTaxTable, 1, 0, u"100"_qs); // below the first row's 36,000
        Press(w, u"cmdSave"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"税率表第 2 行的上限必须大于上一行的上限。"_qs});
        // The bound is put right first, so that the quick deduction is the one thing left wrong.
        cell(w->grdTaxTable, 1, 0, u"144000"_qs);
        // Both ends of this row jump. At 36000 the first row gives 36000 × 3% = 1080, this one
        // 3600 − 2000 = 1600; at 144000 it gives 12400, where the fitting deduction of 2520 gives
        // 11880.
        cell(w->grdTaxTable, 1, 2, u"2000"_qs); // the quick deduction does not fit the rates
        // Drops the refusal above, so the next comparison sees the question alone.
        m_dialogs.clear();
        m_dialogs.answers << Dialogs::No;
        Press(w, u"cmdSave"_qs);
        QCOMPARE(
            m_dialogs.messageTexts(),
            QStringList{
                u"从 2019-01 起的规则：税额在上限 36000、144000 处不连续（速算扣除数与税率不相配）。仍要保存吗？"_qs});
        QVERIFY(PayRuleSets::all().isEmpty());
        m_dialogs.answers << Dialogs::Yes;
        Press(w, u"cmdSave"_qs);
        QCOMPARE(PayRuleSets::all().size(), 1);
        QCOMPARE(PayRuleSets::all().first().taxTable.at(1).quickDeduction, Amount::fromInt(2000));
    }

    // Two sets of one month cannot stand; deleting one lets the other be saved.
    void oneSetPerMonth()
    {
        PayRulesWindow *w = open();
        Press(w, u"cmdAdd"_qs);
        set(w->txtMonth, u"2019-01"_qs);
        Press(w, u"cmdAdd"_qs);
        set(w->txtMonth, u"2019-01"_qs);
        Press(w, u"cmdSave"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"生效月份 2019-01 有两套规则，每个月份只能有一套。"_qs});
        // Deleting asks first; this is its answer.
        m_dialogs.answers << Dialogs::Yes;
        Press(w, u"cmdDelete"_qs);
        Press(w, u"cmdSave"_qs);
        QCOMPARE(PayRuleSets::all().size(), 1);
    }

    void othersReadOnly()
    {
        PayRules rules = CumulativeWithholdingRules();
        rules.effectiveMonth = u"2019-01"_qs;
        // Stored directly, since the clerk's window offers no way to save one.
        PayRuleSets::replaceAll({rules});
        PayRulesWindow *w = open(u"clerk"_qs);
        QCOMPARE(w->lstRuleSets->count(), 1);
        QCOMPARE(w->txtMonth->text(), u"2019-01"_qs);
        // The casts give the list one element type; the pointers themselves are of different
        // classes.
        for (QWidget *control : {static_cast<QWidget *>(w->txtMonth), static_cast<QWidget *>(w->cmdSave),
                                 static_cast<QWidget *>(w->cmdAdd), static_cast<QWidget *>(w->cboMethod)})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // The grid is judged by its edit triggers, not by being disabled: without triggers no
        // click or key opens a cell for editing.
        QCOMPARE(w->grdTaxTable->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(w->cmdClose->isEnabled());
    }
};

QTEST_MAIN(TstPayRulesWindow)
#include "tst_pay_rules_window.moc"
