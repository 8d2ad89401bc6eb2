// The department window on the engine under test, driven through its named controls: the tree, the
// three boxes and the toolbar.
#include "CatalogTest.h"
#include "DepartmentTree.h"
#include "MainWindow.h"
#include "Program.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Both lists are in toolbar order, because enabledButtons() walks the toolbar and the lists are
// compared entry by entry. Only "exit" is in both: it works in either state.
const QStringList BrowseButtons = {u"addnew"_qs, u"child"_qs,   u"modify"_qs, u"del"_qs,
                                   u"expand"_qs, u"nexpand"_qs, u"exit"_qs};
const QStringList EditButtons = {u"ok"_qs, u"cancel"_qs, u"exit"_qs};

QTreeWidget *tree(const DepartmentTree *window)
{
    return window->findChild<QTreeWidget *>(u"TreeView1"_qs);
}

// Goes through the action, as a click on the toolbar would, so a disabled button does nothing. A
// failed QVERIFY2 leaves only this function; the calling test runs on, but is marked as failed.
void press(const DepartmentTree *window, const QString &key)
{
    QAction *button = window->findChild<QAction *>(key);
    QVERIFY2(button, qPrintable(key));
    button->trigger();
}

QStringList enabledButtons(const DepartmentTree *window)
{
    QStringList keys;
    // Separators are actions of the toolbar too and have to be left out by hand.
    for (QAction *button : window->findChild<QToolBar *>(u"Toolbar1"_qs)->actions())
        if (!button->isSeparator() && button->isEnabled())
            keys << button->objectName();
    return keys;
}

// Reads top-level nodes only, which is where the tests expect every department to be.
QStringList nodeTexts(const DepartmentTree *window)
{
    QStringList texts;
    for (int i = 0; i < tree(window)->topLevelItemCount(); ++i)
        texts << tree(window)->topLevelItem(i)->text(0);
    return texts;
}

// The boxes in index order: 0 is the code, 1 the name, 2 the head of the department.
QStringList boxTexts(const DepartmentTree *window)
{
    return {ControlOf<QLineEdit>(window, u"Text1"_qs, 0)->text(),
            ControlOf<QLineEdit>(window, u"Text1"_qs, 1)->text(),
            ControlOf<QLineEdit>(window, u"Text1"_qs, 2)->text()};
}

// A real mouse click, because the boxes are filled by clicking and not by a node becoming current.
// It goes to the viewport: that widget receives an item view's mouse events, and visualItemRect()
// gives its coordinates.
void clickNode(const DepartmentTree *window, int index)
{
    QTreeWidget *view = tree(window);
    const QRect place = view->visualItemRect(view->topLevelItem(index));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
}

} // namespace

// The tests put rows straight into the table, open the window, work it by clicks, keys and toolbar
// actions, and then compare three things: what is stored, what the tree and boxes show, and which
// buttons are enabled. The enabled buttons stand for the window's state, browsing or editing.
// Messages go to m_dialogs, so an empty list there shows that nothing was reported.
class TstDepartmentTree : public CatalogTest {
    Q_OBJECT

    QPointer<DepartmentTree> m_window;

    // A default QVariant as head stores NULL. The window shows what it loaded on opening, so
    // departments are added before openWindow().
    void addDepartment(const QString &code, const QString &name, const QVariant &head)
    {
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称, 部门主管) values (?, ?, ?)"_qs,
                        {code, name, head});
    }
    // Every stored department as "code|name|head", NULL shown as <null>, in the order they were added.
    QStringList stored() const
    {
        // Asks the database and not the window, so it shows what was really saved. Ordering by ID
        // gives the order of insertion, which can differ from the tree's order by code.
        QSqlQuery q(m_catalog->db());
        q.exec(u"select 部门编号, 部门名称, 部门主管 from 部门表 order by ID"_qs);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            // toString() gives empty text for NULL as well, so NULL has to be asked for
            // separately: "03 |人事部|" is an empty head, "03 |人事部|<null>" would be none.
            for (int i = 0; i < 3; ++i)
                values << (q.isNull(i) ? u"<null>"_qs : q.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }
    DepartmentTree *openWindow()
    {
        m_window = Shown(new DepartmentTree);
        return m_window;
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init() { newCatalog(); }
    void cleanup()
    {
        // The window goes before the catalog it works on. The QPointer is null if no window was
        // opened or it is already gone, and deleting null does nothing.
        delete m_window.data();
        dropCatalog();
    }

    void toolbarAndStatesOnAnEmptyTable()
    {
        const DepartmentTree *window = openWindow();
        QStringList entries;
        for (QAction *button : window->findChild<QToolBar *>(u"Toolbar1"_qs)->actions())
            entries << (button->isSeparator() ? u"-"_qs
                                              : button->property("key").toString() + u' ' + button->text());
        // Key and caption of each button, with the separators, so order and grouping are fixed
        // here as well.
        QCOMPARE(entries,
                 (QStringList{u"ok 确定"_qs, u"cancel 取消"_qs, u"-"_qs, u"addnew 添加"_qs,
                              u"child 添加下级"_qs, u"-"_qs, u"modify 修改"_qs, u"del 删除"_qs, u"-"_qs,
                              u"expand 展开"_qs, u"nexpand 收缩"_qs, u"-"_qs, u"exit 退出"_qs}));
        QCOMPARE(window->windowTitle(), QString());
        QCOMPARE(tree(window)->topLevelItemCount(), 0);
        QCOMPARE(tree(window)->currentItem(), nullptr);
        QCOMPARE(boxTexts(window), (QStringList{QString(), QString(), QString()}));
        QCOMPARE(enabledButtons(window), BrowseButtons);
        for (int i = 0; i < 3; ++i)
            QVERIFY(ControlOf<QLineEdit>(window, u"Text1"_qs, i)->isReadOnly());

        // Pressed while no department exists; the checks that follow would show a change of state
        // or a message.
        press(window, u"child"_qs); // has nothing to do
        press(window, u"addnew"_qs);
        QVERIFY(window->AddMode);
        QCOMPARE(enabledButtons(window), EditButtons);
        // Editing starts in the head box, the last of the three, not in the code box.
        QCOMPARE(QApplication::focusWidget(), ControlOf<QLineEdit>(window, u"Text1"_qs, 2));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!ControlOf<QLineEdit>(window, u"Text1"_qs, i)->isReadOnly());
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs, 1), u"人事部"_qs);

        // Cancel ends the editing but does not clear or restore the boxes: the typed name stays
        // visible although nothing was stored.
        press(window, u"cancel"_qs);
        QCOMPARE(enabledButtons(window), BrowseButtons);
        QCOMPARE(ControlOf<QLineEdit>(window, u"Text1"_qs, 1)->text(), u"人事部"_qs);
        QCOMPARE(stored(), QStringList());
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Only blanks are trimmed from the node text: a tab or a full-width space is shown.
    void nodesTrimOnlyBlanks()
    {
        // The code loses its outer blanks and keeps the tab and the full-width space inside them;
        // the name loses the blank at its end and keeps the full-width space at its start.
        addDepartment(u" \t09\u3000 "_qs, u"\u3000销售部 "_qs, QVariant());
        const DepartmentTree *window = openWindow();
        QCOMPARE(nodeTexts(window), QStringList{u"(\t09\u3000)\u3000销售部"_qs});
    }

    // Nodes in code order, each "(" + trimmed code + ")" + trimmed name, keyed by the stored name.
    void nodesShowCodeAndName()
    {
        // The order comes from the codes as stored, not as shown: " 07 " starts with a blank,
        // which sorts before a digit, so its node precedes "(01)".
        addDepartment(u"01"_qs, u"财务部"_qs, u"李"_qs);
        addDepartment(u" 07 "_qs, u"人事部"_qs, QVariant());
        addDepartment(u"08"_qs, u"市场部 "_qs, u"赵"_qs);
        const DepartmentTree *window = openWindow();
        QCOMPARE(nodeTexts(window), (QStringList{u"(07)人事部"_qs, u"(01)财务部"_qs, u"(08)市场部"_qs}));
        QCOMPARE(tree(window)->topLevelItem(0)->data(0, DepartmentTree::KeyRole).toString(), u"人事部"_qs);
        // The key keeps the blank that the node text drops. It has to equal the stored name for
        // the department to be found by it.
        QCOMPARE(tree(window)->topLevelItem(2)->data(0, DepartmentTree::KeyRole).toString(), u"市场部 "_qs);
        // Load selects the first node without showing it.
        QCOMPARE(tree(window)->currentItem(), tree(window)->topLevelItem(0));
        QCOMPARE(boxTexts(window), (QStringList{QString(), QString(), QString()}));

        // This node is already the current one, so nothing changes in the selection: the click
        // alone must fill the boxes. They show the stored values, blanks included, and a NULL head
        // as empty text.
        clickNode(window, 0);
        QCOMPARE(boxTexts(window), (QStringList{u" 07 "_qs, u"人事部"_qs, QString()}));
        clickNode(window, 2);
        QCOMPARE(boxTexts(window), (QStringList{u"08"_qs, u"市场部 "_qs, u"赵"_qs}));
        // With a single level of nodes there is nothing to open or close; both buttons must simply
        // leave the nodes in place.
        press(window, u"expand"_qs);
        press(window, u"nexpand"_qs);
        QCOMPARE(nodeTexts(window).size(), 3);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Keys are names, and a key can be used once: the first node of a name gets it, and the second
    // is shown without one.
    void twoDepartmentsWithOneName()
    {
        addDepartment(u"01"_qs, u"财务部"_qs, u"甲"_qs);
        addDepartment(u"02"_qs, u"财务部"_qs, u"乙"_qs);
        addDepartment(u"03"_qs, u"人事部"_qs, u"丙"_qs);
        const DepartmentTree *window = openWindow();
        QCOMPARE(nodeTexts(window), (QStringList{u"(01)财务部"_qs, u"(02)财务部"_qs, u"(03)人事部"_qs}));
        QVERIFY(tree(window)->topLevelItem(0)->data(0, DepartmentTree::KeyRole).isValid());
        QVERIFY(!tree(window)->topLevelItem(1)->data(0, DepartmentTree::KeyRole).isValid());

        // Fills the boxes from another department first, so that the next click can be seen to
        // change nothing.
        clickNode(window, 2);
        clickNode(window, 1); // finds no row: the boxes keep their text
        QCOMPARE(boxTexts(window), (QStringList{u"03"_qs, u"人事部"_qs, u"丙"_qs}));
        press(window, u"del"_qs); // a node without a key names no department
        QCOMPARE(stored().size(), 3);

        // The first node has the key 财务部, and deletion goes by that name: rows 01 and 02 both
        // disappear and only 03 is left.
        clickNode(window, 0);
        press(window, u"del"_qs); // no question: every row of the name goes
        QCOMPARE(stored(), QStringList{u"03|人事部|丙"_qs});
        QCOMPARE(nodeTexts(window), QStringList{u"(03)人事部"_qs});
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void addThroughOk()
    {
        addDepartment(u"05"_qs, u"销售部"_qs, u"钱"_qs);
        const DepartmentTree *window = openWindow();
        // Fills the boxes, so that the comparison after "addnew" shows that they are cleared.
        clickNode(window, 0);
        press(window, u"addnew"_qs);
        QCOMPARE(boxTexts(window), (QStringList{QString(), QString(), QString()}));
        QTest::keyClicks(ControlOf<QLineEdit>(window, u"Text1"_qs, 0), u"03 "_qs);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs, 1), u"人事部"_qs); // the head stays empty
        press(window, u"ok"_qs);

        // Boxes are stored as typed: the code keeps its trailing blank, and a head left empty
        // becomes empty text and not NULL.
        QCOMPARE(stored(), (QStringList{u"05|销售部|钱"_qs, u"03 |人事部|"_qs}));
        // The tree is rebuilt in code order, so the new 03 stands before 05 although it was stored
        // after it.
        QCOMPARE(nodeTexts(window), (QStringList{u"(03)人事部"_qs, u"(05)销售部"_qs}));
        QCOMPARE(enabledButtons(window), BrowseButtons);
        // Unlike the first load, the rebuild after saving selects no node, while the boxes go on
        // showing the saved department.
        QCOMPARE(tree(window)->currentItem(), nullptr);
        QCOMPARE(boxTexts(window), (QStringList{u"03 "_qs, u"人事部"_qs, QString()}));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // The row to modify is found by the code in the box: a changed code finds none.
    void modifyThroughOk_data()
    {
        // The index of the box to retype: 2 for the head, 1 for the name, 0 for the code.
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("head") << 2 << u"孙"_qs << QStringList{u"05|销售部|孙"_qs, u"06|市场部|周"_qs};
        QTest::newRow("name") << 1 << u"营销部"_qs << QStringList{u"05|营销部|钱"_qs, u"06|市场部|周"_qs};
        // The search uses the new code 09, which no row has. Both rows stay as they were, and the
        // window returns to browsing without a message.
        QTest::newRow("code") << 0 << u"09"_qs << QStringList{u"05|销售部|钱"_qs, u"06|市场部|周"_qs};
    }
    void modifyThroughOk()
    {
        QFETCH(int, changed);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addDepartment(u"05"_qs, u"销售部"_qs, u"钱"_qs);
        addDepartment(u"06"_qs, u"市场部"_qs, u"周"_qs);
        DepartmentTree *window = openWindow();
        // Opening the window selects the first node but leaves the boxes empty; without this click
        // there would be no code to find the row by.
        clickNode(window, 0);
        press(window, u"modify"_qs);
        QVERIFY(!window->AddMode);
        QCOMPARE(QApplication::focusWidget(), ControlOf<QLineEdit>(window, u"Text1"_qs, 2));
        QCOMPARE(boxTexts(window), (QStringList{u"05"_qs, u"销售部"_qs, u"钱"_qs}));
        Retype(ControlOf<QLineEdit>(window, u"Text1"_qs, changed), text);
        press(window, u"ok"_qs);

        QCOMPARE(stored(), expected);
        QCOMPARE(enabledButtons(window), BrowseButtons);
        QVERIFY(m_dialogs.messages.isEmpty());
        // After the rebuild no node is selected, so "del" has nothing to delete.
        QCOMPARE(tree(window)->currentItem(), nullptr);
        press(window, u"del"_qs);
        QCOMPARE(stored(), expected);
    }

    // Enter only moves on from the box. The buttons are still those of editing, so it has not
    // confirmed the entry.
    void enterInTheHeadBoxMovesTheFocusOn()
    {
        const DepartmentTree *window = openWindow();
        press(window, u"addnew"_qs);
        QTest::keyClick(ControlOf<QLineEdit>(window, u"Text1"_qs, 2), Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != ControlOf<QLineEdit>(window, u"Text1"_qs, 2));
        QCOMPARE(enabledButtons(window), EditButtons);
    }

    // A failing statement is shown as the database describes it, and the window carries on.
    void databaseErrorsAreShown()
    {
        addDepartment(u"05"_qs, u"销售部"_qs, u"钱"_qs);
        const DepartmentTree *window = openWindow();
        // With the table renamed, every statement on it fails, while the nodes already loaded can
        // still be clicked. Renaming it back makes the window usable again with its rows intact.
        m_catalog->exec(u"alter table 部门表 rename to 部门表_away"_qs);

        clickNode(window, 0);
        press(window, u"addnew"_qs);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs, 1), u"人事部"_qs);
        press(window, u"ok"_qs);
        QCOMPARE(enabledButtons(window), EditButtons); // back to editing what was typed
        QCOMPARE(ControlOf<QLineEdit>(window, u"Text1"_qs, 1)->text(), u"人事部"_qs);
        // One message from the click, which could not read the department, and one from "ok",
        // which could not save. Starting to add gives none.
        QCOMPARE(m_dialogs.messages.size(), 2);
        for (const ScriptedDialogs::Message &message : m_dialogs.messages) {
            QVERIFY(!message.text.isEmpty());
            QCOMPARE(message.buttons, Dialogs::Buttons(Dialogs::Ok));
            QCOMPARE(message.icon, Dialogs::Icon::None);
            QCOMPARE(message.title, u"Karvelin"_qs);
        }

        m_catalog->exec(u"alter table 部门表_away rename to 部门表"_qs);
        // The same entry is saved at the second attempt without typing it again. Code and head
        // were left empty, which gives "|人事部|".
        press(window, u"ok"_qs);
        QCOMPARE(stored(), (QStringList{u"05|销售部|钱"_qs, u"|人事部|"_qs}));
        m_catalog->exec(u"alter table 部门表 rename to 部门表_away"_qs);
        clickNode(window, 0);
        QCOMPARE(m_dialogs.messages.size(), 3);
        press(window, u"del"_qs);
        // One more message from the failed deletion.
        QCOMPARE(m_dialogs.messages.size(), 4);
        QCOMPARE(tree(window)->topLevelItemCount(), 0); // the rebuild found no table
        m_catalog->exec(u"alter table 部门表_away rename to 部门表"_qs);
        // The table has to be back before it can be read; both rows are there, since the deletion
        // failed.
        QCOMPARE(stored().size(), 2);
    }

    // "部门管理" opens the window once, in a fixed frame that "exit" closes in either state.
    void openedFromTheMainWindow()
    {
        // The windows are registered before the main window opens, so that its menu action can
        // find the department window.
        RegisterProgramWindows();
        MainWindow *main = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QMdiArea *area = main->findChild<QMdiArea *>();
        // Leaving by "exit" is tried once while browsing and once in the middle of a modification.
        for (bool editing : {false, true}) {
            main->findChild<QAction *>(u"m1(0)"_qs)->trigger();
            // The second trigger must bring back the window that is already open: the count below
            // stays at 1.
            main->findChild<QAction *>(u"m1(0)"_qs)->trigger();
            QCOMPARE(area->subWindowList().size(), 1);
            QMdiSubWindow *frame = area->subWindowList().first();
            QVERIFY(!(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            const auto *window = qobject_cast<DepartmentTree *>(frame->widget());
            QVERIFY(window);
            if (editing)
                press(window, u"modify"_qs);
            press(window, u"exit"_qs);
            // A deletion put off with deleteLater() waits for the event loop, which does not run
            // between these lines. Delivering it here lets the frame disappear before the frames
            // are counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(area->subWindowList().size(), 0);
        }
        // The main window goes first and the registry is emptied after it, so no registration
        // outlasts the test.
        delete main;
        ClearWindowRegistry();
    }
};

// Widgets, focus and mouse clicks need a QApplication, which this macro creates.
QTEST_MAIN(TstDepartmentTree)
#include "tst_department_tree.moc"
