// The salary window on the engine under test: its boxes in their two columns, the calculation on
// the record brought up, on typing and on "核算工资", what it leaves alone, and its opening from the
// main window's menu.
#include "Amount.h"
#include "BoundLineEdit.h"
#include "CatalogTest.h"
#include "FieldBoxes.h"
#include "MainWindow.h"
#include "Program.h"
#include "SalaryWindowFixture.h"
#include "Twips.h"
#include "TypeText.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// Replaces a box's text and leaves the box, as a user does.
void retype(const QWidget *window, int index, const QString &text)
{
    // TypeOver changes the text; the change of focus that follows is what ends the entry in the
    // box.
    TypeOver(FieldBox(window, index), text);
    // Box 9 is the usual place to go, but when box 9 is the one retyped the focus would stay in
    // it, so box 15 takes it instead.
    FieldBox(window, 9)->setFocus(Qt::TabFocusReason);
    if (index == 9)
        FieldBox(window, 15)->setFocus(Qt::TabFocusReason);
}

// The results in the order of the calculation's steps.
const QList<int> ResultBoxes = {12, 4, 11, 10, 17, 7, 8};
// Returns the texts as displayed, empty for a result that is not calculated yet, so they can be
// compared with lists of expected texts and with storedResults.
QStringList shownResults(const QWidget *window)
{
    QStringList texts;
    for (int index : ResultBoxes)
        texts << FieldBox(window, index)->text();
    return texts;
}
// For insertExample's record: 3000 + 500 + 200 + 100 = 3800 is earned. The base pay of 3000 gives
// 2% = 60, 8% = 240 twice and 1% = 30, and the tax is 75. Less these and the penalty of 50, 3105
// is left.
const QStringList ExampleResults = {u"3800"_qs, u"75"_qs, u"60"_qs,  u"240"_qs,
                                    u"240"_qs,  u"30"_qs, u"3105"_qs};

} // namespace

// Tests store salary records with the inputs only, open the window on them and read the results
// from its boxes. What is shown and what is stored are read separately, by shownResults and
// storedResults, because a calculated result reaches the table only when the record is saved.
class TstSalaryWindow : public CatalogTest {
    Q_OBJECT

    QPointer<SalaryWindow> m_window;

    // The stored results of the one salary record, as amounts.
    QStringList storedResults() const
    {
        // The columns stand in the same order as ResultBoxes, so the two lists can be compared
        // item by item. There must be one record in the table, as the query has no condition.
        QStringList texts;
        for (const char *column :
             {"应发工资", "代缴税款", "医疗保险", "养老保险", "住房公积金", "失业保险", "实发工资"}) {
            const QVariant value =
                m_catalog->scalar(u"select %1 from 工资表"_qs.arg(QString::fromUtf8(column)));
            // A NULL becomes an empty text, like an empty box. Going through Amount gives both
            // engines' values one form, so trailing zeros from the column's scale do not count as
            // a difference.
            texts << (value.isNull() ? QString() : Amount::fromVariant(value)->toString());
        }
        return texts;
    }
    void insertExample(const QString &month = u"2026-01"_qs) const
    {
        // The result columns are left out, so any result a test sees on this record was calculated
        // by the window and not read from the table.
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, "
            u"奖励总额, 惩罚总额, 应扣工资) values ('10001', '张三', ?, 3000, 500, 200, 100, 50, 0)"_qs,
            {month});
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init() { newCatalog(); }
    void cleanup()
    {
        // The window goes before the catalog it works on. If a test has closed it already, the
        // QPointer is null and the delete does nothing.
        delete m_window.data();
        dropCatalog();
    }

    // Labels and boxes in two columns, row by row, each label before its box; nothing overlaps.
    void boxesStandInTheirTwoColumns()
    {
        insertExample();
        m_window = OpenSalaryWindow();
        // Each pair gives the box indexes of one row, left and right. The -1 marks the row whose
        // right side is the name list Combo1 and not a text box.
        const QList<std::pair<int, int>> rows = {{14, 15}, {0, -1}, {1, 2},   {3, 5}, {11, 7},
                                                 {12, 8},  {13, 9}, {16, 10}, {4, 17}};
        const auto *names = ControlOf<QWidget>(m_window, u"Combo1"_qs);
        int lastTop = -1;
        QList<QRect> places;
        for (const auto &[left, right] : rows) {
            const QWidget *leftBox = FieldBox(m_window, left);
            const QWidget *rightBox = right < 0 ? names : FieldBox(m_window, right);
            // Starting from -1, each row has to begin lower than the one before, so the pairs
            // above also fix the order of the rows.
            QVERIFY(leftBox->y() > lastTop);
            QCOMPARE(rightBox->y(), leftBox->y());
            QVERIFY(leftBox->geometry().right() < rightBox->x());
            lastTop = leftBox->y();
            for (int index : {left, right}) {
                if (index < 0)
                    continue;
                // A label carries the same index as its box, and its text is the box's field name
                // with a colon.
                const auto *label = ControlOf<QLabel>(m_window, u"lblLabels"_qs, index);
                QCOMPARE(label->text(), FieldBox(m_window, index)->dataField() + u':');
                QCOMPARE(label->y(), FieldBox(m_window, index)->y());
                QVERIFY(label->geometry().right() < FieldBox(m_window, index)->x());
                places << label->geometry() << FieldBox(m_window, index)->geometry();
            }
        }
        QCOMPARE(ControlOf<QLabel>(m_window, u"lblLabels(9)"_qs)->text(), u"所属工资月份:"_qs);
        // The indexes run from 0 to 17 without 6, which makes the 17 boxes counted next.
        QVERIFY(!m_window->findChild<QWidget *>(u"txtFields(6)"_qs));
        QCOMPARE(m_window->findChildren<BoundLineEdit *>().size(), 17);
        QVERIFY(!FieldBox(m_window, 14)->isEnabled());

        const auto *command = ControlOf<QPushButton>(m_window, u"Command1"_qs);
        const QWidget *grid = ControlOf<QWidget>(m_window, u"grdDataGrid"_qs);
        QCOMPARE(command->text(), u"核算工资"_qs);
        // The button stands under the last row, in the right column and clear of the grid, whose
        // top is fixed at 3840 twips.
        QVERIFY(command->y() > FieldBox(m_window, 17)->geometry().bottom());
        QVERIFY(command->x() >= FieldBox(m_window, 17)->x());
        QVERIFY(command->geometry().bottom() < grid->y());
        QCOMPARE(grid->y(), TwipsToPixels(3840, Qt::Vertical));
        places << names->geometry() << command->geometry() << grid->geometry()
               << ControlOf<QWidget>(m_window, u"picButtons"_qs)->geometry();
        // Compares each pair once: 17 labels, 17 boxes and 4 other controls make 38 rectangles. On
        // a failure the message gives the two positions in the list.
        for (int i = 0; i < places.size(); ++i)
            for (int j = i + 1; j < places.size(); ++j)
                QVERIFY2(!places[i].intersects(places[j]), qPrintable(u"%1 and %2"_qs.arg(i).arg(j)));
    }

    // Bringing a record up brings its results into line; moving on saves them.
    void recordBroughtUpIsCalculated()
    {
        insertExample(u"2026-01"_qs);
        insertExample(u"2026-02"_qs);
        m_window = OpenSalaryWindow();
        // The stored record has no results, so these were worked out merely by bringing the record
        // up.
        QCOMPARE(shownResults(m_window), ExampleResults);
        QCOMPARE(FieldBox(m_window, 4)->text(), u"75"_qs);
        ControlOf<QPushButton>(m_window, u"cmdNext"_qs)->click();
        QCOMPARE(shownResults(m_window), ExampleResults);
        const QVariant tax =
            m_catalog->scalar(u"select 代缴税款 from 工资表 where 所属工资月份 = '2026-01'"_qs);
        // Amounts count in ten-thousandths, so 75 is 750000 units.
        QCOMPARE(Amount::fromVariant(tax)->units(), 750000);
        // Only the record moved away from is saved. The second shows the same results on the
        // screen, but they are not in the table yet.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 实发工资 = 3105"_qs).toInt(), 1);
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    // An input typed and left counts at once, and the update saves the record with its new results.
    void typedInputIsCalculatedAndSaved()
    {
        insertExample();
        m_window = OpenSalaryWindow();
        Press(m_window, u"cmdEdit"_qs);
        retype(m_window, 3, u"2500.01"_qs);
        // The digits are kept to four places: 2% of 2500.01 is 50.0002, 8% is 200.0008 and 1% is
        // 25.0001. From 3300.01 the deductions and the penalty of 50 take 550.0019 in all, which
        // leaves 2750.0081.
        QCOMPARE(shownResults(m_window), (QStringList{u"3300.01"_qs, u"25"_qs, u"50.0002"_qs, u"200.0008"_qs,
                                                      u"200.0008"_qs, u"25.0001"_qs, u"2750.0081"_qs}));
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messages.size(), 0);
        // Compares with what is shown after the update, so neither the save nor the column's scale
        // may have rounded the fourth place away.
        QCOMPARE(storedResults(), shownResults(m_window));
    }

    // A result typed over stays until a box changes or "核算工资" is clicked; the deductions change
    // nothing.
    void typedResultIsReplaced()
    {
        insertExample();
        m_window = OpenSalaryWindow();
        // Leaving the box ends the entry but does not recalculate over it, so the typed 1 survives
        // until the button is pressed.
        retype(m_window, 8, u"1"_qs);
        QCOMPARE(FieldBox(m_window, 8)->text(), u"1"_qs);
        Press(m_window, u"Command1"_qs);
        QCOMPARE(FieldBox(m_window, 8)->text(), u"3105"_qs);

        retype(m_window, 8, u"2"_qs);
        TypeText(FieldBox(m_window, 9), u"x"_qs); // any box's change
        QCOMPARE(FieldBox(m_window, 8)->text(), u"3105"_qs);

        // The 100 stays in its box, and the result is still 3105 after an explicit calculation, so
        // this input has no part in it.
        retype(m_window, 13, u"100"_qs);
        Press(m_window, u"Command1"_qs);
        QCOMPARE(shownResults(m_window), ExampleResults);
        QCOMPARE(FieldBox(m_window, 13)->text(), u"100"_qs);
    }

    // A new record's results appear as their inputs get values.
    void newRecordFillsIn()
    {
        m_window = OpenSalaryWindow();
        Press(m_window, u"cmdAdd"_qs);
        // QStringList(7) is seven empty texts, one for each result box.
        QCOMPARE(shownResults(m_window), QStringList(7));
        retype(m_window, 3, u"3000"_qs);
        // Results that need only the base pay appear at once. The total earned waits for the other
        // three earnings, and the final amount waits for that total and the penalty.
        QCOMPARE(shownResults(m_window),
                 (QStringList{QString(), u"75"_qs, u"60"_qs, u"240"_qs, u"240"_qs, u"30"_qs, QString()}));
        // The three earnings still open. With the last of them the total becomes 3000 + 500 + 200
        // + 100 = 3800.
        retype(m_window, 16, u"500"_qs);
        retype(m_window, 2, u"200"_qs);
        retype(m_window, 5, u"100"_qs);
        QCOMPARE(FieldBox(m_window, 12)->text(), u"3800"_qs);
        QCOMPARE(FieldBox(m_window, 8)->text(), QString());
        // The penalty is the last input the final amount was waiting for: 3800 - 645 - 50 = 3105,
        // where 645 is the tax and the four contributions.
        retype(m_window, 1, u"50"_qs);
        QCOMPARE(shownResults(m_window), ExampleResults);
        Press(m_window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messages.size(), 0);
        QCOMPARE(storedResults(), ExampleResults);
    }

    void emptyTableCalculatesNothing()
    {
        m_window = OpenSalaryWindow();
        // With no record there is nothing to calculate from, and the button has to pass over that
        // without a message.
        Press(m_window, u"Command1"_qs);
        QCOMPARE(m_dialogs.messages.size(), 0);
        QCOMPARE(shownResults(m_window), QStringList(7));
    }

    // The menu entry opens one salary window, at least as large as designed; a second choice brings
    // it forward.
    void openedOnceFromTheMenu()
    {
        insertExample();
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values ('10001', '张三')"_qs);
        // The entries have to be registered before one is chosen, since the main window opens its
        // windows through the registry.
        RegisterProgramWindows();
        MainWindow *main = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Triggers the menu's own action, so the way from the menu to the window is tested too. It
        // is chosen twice on purpose: the second time must not add a subwindow.
        const auto choose = [main] { main->findChild<QAction *>(u"menuAddpay"_qs)->trigger(); };
        choose();
        choose();
        auto *area = main->findChild<QMdiArea *>();
        QCOMPARE(area->subWindowList().size(), 1);
        QMdiSubWindow *child = area->subWindowList().first();
        // Held in the member, so cleanup deletes the window if a check below ends the test early.
        m_window = qobject_cast<SalaryWindow *>(child->widget());
        QVERIFY(m_window);
        QCOMPARE(child->windowTitle(), u"工资信息"_qs);
        const QSize designed = TwipsToPixels(QRectF(0, 0, 7110, 5895)).size();
        QVERIFY(child->width() >= designed.width() && child->height() >= designed.height());
        // The status label follows the width of the frame: converted to twips, less 1500, and back
        // to pixels. The expected value takes the same steps so that both are rounded alike.
        QCOMPARE(ControlOf<QLabel>(m_window, u"lblStatus"_qs)->width(),
                 TwipsToPixels(PixelsToTwips(child->width(), Qt::Horizontal) - 1500, Qt::Horizontal));

        // Looked at by hand: KARVELIN_SHOTS=folder saves the main window with the salary window.
        if (const QString shots = qEnvironmentVariable("KARVELIN_SHOTS"); !shots.isEmpty()) {
            main->setWindowState(Qt::WindowNoState); // without a window manager nothing maximizes it
            main->resize(900, 620);
            child->move(20, 20);
            QTest::qWait(200);
            QDir().mkpath(shots);
            QVERIFY(main->grab().save(shots + u"/SalaryWindow.png"_qs));
            QVERIFY(child->grab().save(shots + u"/SalaryWindow-window.png"_qs));
        }

        FieldBox(m_window, 15)->setFocus();
        // Escape is sent to the box with the focus, as a user would press it, and has to close the
        // whole window from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The frame may go only when the event loop runs, so the check is repeated until it is
        // true or time runs out.
        QTRY_COMPARE(area->subWindowList().size(), 0);
        delete main;
        // The registrations outlive the main window, so they are cleared separately, after it is
        // gone.
        ClearWindowRegistry();
    }
};

QTEST_MAIN(TstSalaryWindow)
#include "tst_salary_window.moc"
