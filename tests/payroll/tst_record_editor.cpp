// The record editor pattern, driven through the salary window on the engine under test: states and
// buttons, the keyboard table, cancel, navigation, resizing, the commands' errors, the name pick and
// bad text in the boxes. A second connection stands for another copy of the program.
#include "BoundLineEdit.h"
#include "CatalogTest.h"
#include "FieldBoxes.h"
#include "RecordsetGrid.h"
#include "SalaryWindowFixture.h"
#include "Twips.h"
#include "TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

const QString Conflict = u"该记录已被其他用户修改或删除，本次修改未能保存。"_qs;
const QString NoCurrentRecord =
    u"BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"_qs;

QPushButton *button(const QWidget *window, const QString &name)
{
    return ControlOf<QPushButton>(window, name);
}

// Browse shows add, edit, delete and close with the navigation enabled; an add or an edit shows
// update and cancel with the navigation disabled.
void expectBrowseButtons(const QWidget *window, bool browse)
{
    for (const char *name : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdClose"})
        QVERIFY2(button(window, QString::fromLatin1(name))->isHidden() != browse, name);
    for (const char *name : {"cmdUpdate", "cmdCancel"})
        QVERIFY2(button(window, QString::fromLatin1(name))->isHidden() == browse, name);
    for (const char *name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        QVERIFY2(button(window, QString::fromLatin1(name))->isEnabled() == browse, name);
}

// A key pressed while the control has the focus.
void keyInto(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    control->setFocus(Qt::OtherFocusReason);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == control || control->isAncestorOf(focus));
    QTest::keyClick(focus, key, modifiers);
}

} // namespace

class TstRecordEditor : public CatalogTest {
    Q_OBJECT

    QPointer<SalaryWindow> m_window;

    QVariant salaryId(int row) const
    {
        return m_catalog->scalar(u"select ID from 工资表 where 员工编号 = ?"_qs, {u"1000%1"_qs.arg(row)});
    }
    int salaryCount() const { return m_catalog->scalar(u"select count(*) from 工资表"_qs).toInt(); }
    void emptyTable() const { m_catalog->exec(u"delete from 工资表"_qs); }
    SalaryWindow *open()
    {
        m_window = OpenSalaryWindow();
        return m_window;
    }
    // The row the window is on, by the employee number it shows.
    QString shownEmployee() const { return FieldBox(m_window, 14)->text(); }
    void goToRow(int row)
    {
        button(m_window, u"cmdFirst"_qs)->click();
        for (int i = 1; i < row; ++i)
            button(m_window, u"cmdNext"_qs)->click();
        QCOMPARE(StatusOf(m_window), u"Record: %1"_qs.arg(row));
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        for (const auto &[id, name] : {std::pair{u"10001"_qs, u"张三"_qs}, {u"10002"_qs, u"李四"_qs}})
            m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, ?)"_qs, {id, name});
        // Amounts left empty, so that opening a record computes nothing and leaves it unchanged.
        for (int row = 1; row <= 3; ++row)
            m_catalog->exec(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份) values (?, ?, ?)"_qs,
                            {u"1000%1"_qs.arg(row), u"员工%1"_qs.arg(row), u"2026-01"_qs});
    }
    void cleanup()
    {
        delete m_window.data();
        dropCatalog();
    }

    void opensInBrowse()
    {
        const SalaryWindow *window = open();
        QCOMPARE(window->windowTitle(), u"工资信息"_qs);
        expectBrowseButtons(window, true);
        QVERIFY(ControlOf<QWidget>(window, u"picStatBox"_qs)->isHidden());
        QCOMPARE(StatusOf(window), u"Record: 1"_qs);
        QCOMPARE(shownEmployee(), u"10001"_qs);
        QCOMPARE(ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs)->model()->rowCount(), 3);
        QCOMPARE(button(window, u"cmdClose"_qs)->text(), u"关闭(&C)"_qs);
        QCOMPARE(button(window, u"cmdCancel"_qs)->text(), u"取消(&C)"_qs);
        QCOMPARE(button(window, u"cmdCancel"_qs)->geometry(), button(window, u"cmdEdit"_qs)->geometry());
        QCOMPARE(button(window, u"cmdUpdate"_qs)->geometry(), button(window, u"cmdAdd"_qs)->geometry());
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    void stateTable_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("rows");
        QTest::newRow("add, update") << u"cmdAdd"_qs << u"cmdUpdate"_qs << u"添加记录"_qs << u"Record: 4"_qs
                                     << 4;
        QTest::newRow("add, cancel") << u"cmdAdd"_qs << u"cmdCancel"_qs << u"添加记录"_qs << u"Record: 2"_qs
                                     << 3;
        QTest::newRow("edit, update")
            << u"cmdEdit"_qs << u"cmdUpdate"_qs << u"编辑记录"_qs << u"Record: 2"_qs << 3;
        QTest::newRow("edit, cancel")
            << u"cmdEdit"_qs << u"cmdCancel"_qs << u"编辑记录"_qs << u"Record: 1"_qs << 3;
    }
    void stateTable()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QFETCH(int, rows);
        SalaryWindow *window = open();
        goToRow(2);
        Press(window, start);
        expectBrowseButtons(window, false);
        QCOMPARE(StatusOf(window), during);
        // The keyboard commands rest while an add or an edit is under way.
        keyInto(FieldBox(window, 15), Qt::Key_Down);
        keyInto(FieldBox(window, 15), Qt::Key_Escape);
        QVERIFY(m_window);
        QCOMPARE(StatusOf(window), during);

        Press(window, end);
        expectBrowseButtons(window, true);
        QCOMPARE(StatusOf(window), after);
        QCOMPARE(salaryCount(), rows);
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    void keyboardTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("status"); // empty: the window closed
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        const auto row = [](const char *name, int key, int modifiers, int start, const char *status) {
            QTest::newRow(name) << key << modifiers << start << QString::fromLatin1(status);
        };
        row("Esc", Qt::Key_Escape, none, 2, "");
        row("Ctrl+Esc", Qt::Key_Escape, ctrl, 2, "");
        row("End", Qt::Key_End, none, 1, "Record: 3");
        row("Ctrl+End", Qt::Key_End, ctrl, 1, "Record: 3");
        row("Home", Qt::Key_Home, none, 3, "Record: 1");
        row("Up", Qt::Key_Up, none, 3, "Record: 2");
        row("Ctrl+Up", Qt::Key_Up, ctrl, 3, "Record: 1");
        row("Ctrl+Shift+Up", Qt::Key_Up, ctrlShift, 3, "Record: 2");
        row("Page Up", Qt::Key_PageUp, none, 3, "Record: 2");
        row("Ctrl+Page Up", Qt::Key_PageUp, ctrl, 3, "Record: 1");
        row("Down", Qt::Key_Down, none, 1, "Record: 2");
        row("Ctrl+Down", Qt::Key_Down, ctrl, 1, "Record: 3");
        row("Ctrl+Alt+Down", Qt::Key_Down, ctrlAlt, 1, "Record: 2");
        row("Shift+Down", Qt::Key_Down, int(Qt::ShiftModifier), 1, "Record: 2");
        row("Page Down", Qt::Key_PageDown, none, 1, "Record: 2");
        row("Ctrl+Page Down", Qt::Key_PageDown, ctrl, 1, "Record: 3");
        row("Left", Qt::Key_Left, none, 2, "Record: 2");
        row("Ctrl+A", Qt::Key_A, ctrl, 2, "Record: 2");
    }
    void keyboardTable()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, startRow);
        QFETCH(QString, status);
        SalaryWindow *window = open();
        goToRow(startRow);
        keyInto(FieldBox(window, 15), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (status.isEmpty()) {
            QTRY_VERIFY(!m_window);
            return;
        }
        QCOMPARE(StatusOf(window), status);
        QCOMPARE(m_dialogs.beeps, 0);
    }

    // The key reaches the box as well; in the grid and the name list it ends with the window, which
    // has moved already.
    void keyReachesTheFocusedControl()
    {
        SalaryWindow *window = open();
        BoundLineEdit *name = FieldBox(window, 15);
        keyInto(name, Qt::Key_End);
        QCOMPARE(StatusOf(window), u"Record: 3"_qs);
        QCOMPARE(name->cursorPosition(), name->text().size());
        keyInto(name, Qt::Key_Home);
        QCOMPARE(StatusOf(window), u"Record: 1"_qs);
        QCOMPARE(name->cursorPosition(), 0);

        auto *grid = ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
        keyInto(grid, Qt::Key_Down);
        QCOMPARE(StatusOf(window), u"Record: 2"_qs);
        QCOMPARE(grid->currentIndex().row(), 1);
        auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        const QString picked = names->currentText();
        keyInto(names, Qt::Key_Down);
        QCOMPARE(StatusOf(window), u"Record: 3"_qs);
        QCOMPARE(names->currentText(), picked);
        QCOMPARE(FieldBox(window, 15)->text(), u"员工3"_qs); // no name written into the row moved to
    }

    void cancelReturnsToSavedBookmark()
    {
        SalaryWindow *window = open();
        goToRow(3);
        Press(window, u"cmdEdit"_qs);
        Press(window, u"cmdCancel"_qs);
        QCOMPARE(StatusOf(window), u"Record: 1"_qs); // no add yet: the first row

        goToRow(3);
        Press(window, u"cmdAdd"_qs);
        Press(window, u"cmdCancel"_qs);
        QCOMPARE(StatusOf(window), u"Record: 3"_qs);
        QCOMPARE(shownEmployee(), u"10003"_qs);

        goToRow(1);
        Press(window, u"cmdEdit"_qs);
        TypeOver(FieldBox(window, 15), u"改过"_qs);
        Press(window, u"cmdCancel"_qs);
        QCOMPARE(shownEmployee(), u"10003"_qs); // the row of the last add, still
        goToRow(1);
        QCOMPARE(FieldBox(window, 15)->text(), u"员工1"_qs); // the change was dropped
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    void cancelOnEmptyTable()
    {
        emptyTable();
        SalaryWindow *window = open();
        Press(window, u"cmdAdd"_qs);
        Press(window, u"cmdCancel"_qs);
        expectBrowseButtons(window, true);
        QCOMPARE(FieldBox(window, 15)->text(), QString());
        QCOMPARE(salaryCount(), 0);
        QCOMPARE(m_dialogs.messages.size(), 0); // the first row that is not there fails silently
    }

    void navigationBeepsAtTheEnds_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("beeps");
        QTest::newRow("next on the last row") << 3 << u"cmdNext"_qs << u"Record: 3"_qs << 1;
        QTest::newRow("next in the middle") << 2 << u"cmdNext"_qs << u"Record: 3"_qs << 0;
        QTest::newRow("previous on the first row") << 1 << u"cmdPrevious"_qs << u"Record: 1"_qs << 1;
        QTest::newRow("previous in the middle") << 2 << u"cmdPrevious"_qs << u"Record: 1"_qs << 0;
    }
    void navigationBeepsAtTheEnds()
    {
        QFETCH(int, startRow);
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(int, beeps);
        SalaryWindow *window = open();
        goToRow(startRow);
        button(window, command)->click();
        QCOMPARE(StatusOf(window), status);
        QCOMPARE(m_dialogs.beeps, beeps);
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    // Next and Previous on an empty table do nothing; First and Last fail with the recordset's error.
    void navigationOnEmptyTable()
    {
        emptyTable();
        SalaryWindow *window = open();
        button(window, u"cmdNext"_qs)->click();
        button(window, u"cmdPrevious"_qs)->click();
        QCOMPARE(m_dialogs.beeps, 0);
        QCOMPARE(m_dialogs.messages.size(), 0);
        button(window, u"cmdLast"_qs)->click();
        QCOMPARE(m_dialogs.messages.size(), 1);
        const ScriptedDialogs::Message &shown = m_dialogs.messages.first();
        QCOMPARE(shown.text, NoCurrentRecord);
        QCOMPARE(shown.buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(shown.icon, Dialogs::Icon::None);
        QCOMPARE(shown.title, u"Karvelin"_qs);
    }

    void resizeArithmetic()
    {
        const RecordEditorGeometry example = ResizeGeometry({6990, 5475}, 7110, 3840, 0);
        QCOMPARE(example.statusWidth, 5610.0);
        QCOMPARE(example.nextLeft, 6310.0);
        QCOMPARE(example.lastLeft, 6650.0);
        QCOMPARE(example.gridWidth, 6990.0);
        QCOMPARE(example.gridHeight, 5475.0 - 3840 - 30 - 300 - 300);
        // Too small: the grid's height and lblStatus's width are refused; the buttons follow the
        // width lblStatus keeps.
        const RecordEditorGeometry tiny = ResizeGeometry({900, 900}, 1000, 3840, 2000);
        QVERIFY(tiny.gridHeight < 0 && tiny.statusWidth < 0);
        QCOMPARE(tiny.nextLeft, 2700.0);

        SalaryWindow *window = open();
        window->resize(TwipsToPixels(7110, Qt::Horizontal), TwipsToPixels(5895, Qt::Vertical));
        const QRect outer = window->frameGeometry();
        const RecordEditorGeometry g = ResizeGeometry(
            {PixelsToTwips(window->width(), Qt::Horizontal), PixelsToTwips(window->height(), Qt::Vertical)},
            PixelsToTwips(outer.width(), Qt::Horizontal), 3840, 0);
        const auto px = [](double twips) { return TwipsToPixels(twips, Qt::Horizontal); };
        QCOMPARE(ControlOf<QLabel>(window, u"lblStatus"_qs)->width(), px(g.statusWidth));
        QCOMPARE(button(window, u"cmdNext"_qs)->x(), px(g.nextLeft));
        QCOMPARE(button(window, u"cmdLast"_qs)->x(), px(g.lastLeft));
        const QWidget *grid = ControlOf<QWidget>(window, u"grdDataGrid"_qs);
        QCOMPARE(grid->width(), window->width());
        QCOMPARE(grid->height(), TwipsToPixels(g.gridHeight, Qt::Vertical));
        const QWidget *buttons = ControlOf<QWidget>(window, u"picButtons"_qs);
        QCOMPARE(buttons->geometry().bottom(), window->rect().bottom());

        const int gridHeight = grid->height();
        window->resize(100, 100);
        QCOMPARE(grid->height(), gridHeight);
        QCOMPARE(grid->width(), 100);
    }

    // Another copy of the program changed the row meanwhile: the update is refused with a message,
    // the window stays in Editing and the box keeps what was typed.
    void updateConflictKeepsTheTypedValues()
    {
        SalaryWindow *window = open();
        Press(window, u"cmdEdit"_qs);
        TypeOver(FieldBox(window, 9), u"2026-03"_qs);
        m_catalog->exec(u"update 工资表 set 所属工资月份 = ? where ID = ?"_qs, {u"2026-12"_qs, salaryId(1)});
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Conflict});
        QCOMPARE(m_dialogs.messages.first().icon, Dialogs::Icon::None);
        QCOMPARE(m_dialogs.messages.first().title, u"Karvelin"_qs);
        expectBrowseButtons(window, false);
        QCOMPARE(StatusOf(window), u"编辑记录"_qs);
        QCOMPARE(FieldBox(window, 9)->text(), u"2026-03"_qs);
        QCOMPARE(
            m_catalog->scalar(u"select 所属工资月份 from 工资表 where ID = ?"_qs, {salaryId(1)}).toString(),
            u"2026-12"_qs);
    }

    void updateSavesTheRow()
    {
        SalaryWindow *window = open();
        Press(window, u"cmdEdit"_qs);
        TypeOver(FieldBox(window, 9), u"2026-03"_qs);
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messages.size(), 0);
        QCOMPARE(
            m_catalog->scalar(u"select 所属工资月份 from 工资表 where ID = ?"_qs, {salaryId(1)}).toString(),
            u"2026-03"_qs);
    }

    void deleteAsksNothing()
    {
        SalaryWindow *window = open();
        goToRow(2);
        Press(window, u"cmdDelete"_qs);
        QCOMPARE(shownEmployee(), u"10003"_qs); // the row that followed
        Press(window, u"cmdDelete"_qs);
        QCOMPARE(shownEmployee(), u"10001"_qs); // past the end: the last row
        QCOMPARE(salaryCount(), 1);
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    // The delete succeeded; no error box follows it, and the window has no current row.
    void deletingTheOnlyRowShowsNoError()
    {
        m_catalog->exec(u"delete from 工资表 where 员工编号 <> '10001'"_qs);
        SalaryWindow *window = open();
        Press(window, u"cmdDelete"_qs);
        QCOMPARE(m_dialogs.messages.size(), 0);
        QCOMPARE(salaryCount(), 0);
        QCOMPARE(shownEmployee(), QString());
        QCOMPARE(StatusOf(window), u"Record: -1"_qs);
        expectBrowseButtons(window, true);
    }

    void badTextIsRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::newRow("letters") << 3 << u"abc"_qs << u"基本工资"_qs;
        QTest::newRow("two decimal points") << 16 << u"12.3.4"_qs << u"职务津贴"_qs;
        QTest::newRow("beyond the amount range") << 2 << u"99999999999999999999"_qs << u"工龄工资"_qs;
        QTest::newRow("a fraction in the whole-number id") << 0 << u"1.5"_qs << u"ID"_qs;
    }
    // Nothing of the row is saved while a box holds text the row refused: not by the update, not by a
    // move from the keyboard or the grid. Cancel drops the text.
    void badTextIsRefused()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, column);
        SalaryWindow *window = open();
        TypeOver(FieldBox(window, 9), u"2026-09"_qs); // a good change of the same row, committed
        FieldBox(window, 9)->commit();
        TypeOver(FieldBox(window, index), text);
        keyInto(FieldBox(window, index), Qt::Key_Down); // Browse: a move, which the refusal stops
        QCOMPARE(StatusOf(window), u"Record: 1"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages.first().text.contains(column),
                 qPrintable(m_dialogs.messages.first().text));
        QCOMPARE(m_dialogs.messages.first().icon, Dialogs::Icon::Exclamation);

        auto *grid = ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
        const QRect secondRow = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, secondRow.center());
        QCOMPARE(StatusOf(window), u"Record: 1"_qs);

        Press(window, u"cmdEdit"_qs);
        Press(window, u"cmdUpdate"_qs);
        expectBrowseButtons(window, false);
        QCOMPARE(FieldBox(window, index)->text(), text);
        QCOMPARE(
            m_catalog->scalar(u"select 所属工资月份 from 工资表 where ID = ?"_qs, {salaryId(1)}).toString(),
            u"2026-01"_qs);

        Press(window, u"cmdCancel"_qs);
        QCOMPARE(FieldBox(window, index)->text(), index == 0 ? salaryId(1).toString() : QString());
        QCOMPARE(FieldBox(window, 9)->text(), u"2026-01"_qs);
        keyInto(FieldBox(window, 15), Qt::Key_Down);
        QCOMPARE(StatusOf(window), u"Record: 2"_qs);
    }

    // The name chosen fills the employee number and name of the current row, in Browse too; moving
    // on saves them.
    void namePickFillsTheRow()
    {
        SalaryWindow *window = open();
        auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        QCOMPARE(names->count(), 2);
        QVERIFY(!FieldBox(window, 14)->isEnabled());
        names->setCurrentIndex(1);
        // 李四 has a record of that month already: the pick asks first, and Yes goes on.
        m_dialogs.answers << Dialogs::Yes;
        emit names->activated(1);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"员工 10002 在 2026-01 已有工资记录，还要再建一条吗？"_qs});
        QCOMPARE(FieldBox(window, 14)->text(), u"10002"_qs);
        QCOMPARE(FieldBox(window, 15)->text(), u"李四"_qs);
        const QVariant id = salaryId(1);
        button(window, u"cmdNext"_qs)->click();
        QCOMPARE(m_catalog->scalar(u"select 员工姓名 from 工资表 where ID = ?"_qs, {id}).toString(),
                 u"李四"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
    }

    // Only blanks around the picked name are dropped: a full-width space is part of the name.
    void namePickDropsOnlyBlanks()
    {
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, ?)"_qs,
                        {u"10003"_qs, u"王五\u3000"_qs});
        SalaryWindow *window = open();
        auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        const int index = names->findText(u"王五\u3000"_qs);
        QVERIFY(index >= 0);
        names->setCurrentIndex(index);
        emit names->activated(index);
        QCOMPARE(FieldBox(window, 14)->text(), u"10003"_qs);
        QCOMPARE(FieldBox(window, 15)->text(), u"王五\u3000"_qs);
    }

    // Without its rows the window shows nothing: add, update, delete and the navigation report their
    // failure, edit and cancel only switch the buttons, and the name pick does nothing.
    void windowWithoutItsRows()
    {
        m_catalog->exec(u"drop view VIEW1"_qs);
        m_catalog->exec(u"drop table 工资表"_qs);
        SalaryWindow *window = open();
        QCOMPARE(FieldBox(window, 15)->text(), QString());
        QCOMPARE(ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs)->model()->rowCount(), 0);
        auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        emit names->activated(0);
        QCOMPARE(m_dialogs.messages.size(), 0);

        for (const char *name : {"cmdNext", "cmdPrevious", "cmdFirst", "cmdLast", "cmdDelete", "cmdAdd"})
            button(window, QString::fromLatin1(name))->click();
        QCOMPARE(m_dialogs.messages.size(), 6);
        Press(window, u"cmdEdit"_qs);
        QCOMPARE(StatusOf(window), u"编辑记录"_qs);
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messages.size(), 7);
        Press(window, u"cmdCancel"_qs);
        expectBrowseButtons(window, true);
        QCOMPARE(m_dialogs.messages.size(), 7);
        Press(window, u"cmdClose"_qs);
        QTRY_VERIFY(!m_window);
    }
};

QTEST_MAIN(TstRecordEditor)
#include "tst_record_editor.moc"
