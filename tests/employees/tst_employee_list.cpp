// The employee list on the engine under test: its search, its delete, and the editor it opens.
#include "CatalogTest.h"
#include "EmployeeDesk.h"
#include "EmployeeEditor.h"
#include "EmployeeList.h"
#include "MainWindow.h"
#include "Program.h"
#include "RecordsetGrid.h"
#include "TypeText.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// Names stand in the order in which enabledButtons visits the buttons. QStringList equality
// depends on order, so a change to one order needs the same change to the other.
const QStringList AllButtons = {u"CmdAdd"_qs, u"CmdModify"_qs, u"CmdDelete"_qs, u"CmdExit"_qs};
const QStringList NoRowButtons = {u"CmdAdd"_qs, u"CmdExit"_qs};

// Collects object names, not captions, so a change of button text does not touch the comparisons
// with AllButtons and NoRowButtons.
QStringList enabledButtons(const EmployeeList *list)
{
    QStringList names;
    // CmdQuery is left out, so these checks say nothing about whether a search can be started.
    for (const QPushButton *b : {list->CmdAdd, list->CmdModify, list->CmdDelete, list->CmdExit})
        if (b->isEnabled())
            names << b->objectName();
    return names;
}

// Puts the condition in as free text instead of choosing an index, so a test can also pass one
// that is not among the entries, such as 性别. The click runs its slots before it returns, so the
// caller can read the rows at once.
void search(EmployeeList *list, const QString &condition, const QString &text)
{
    list->CboQuery->setEditText(condition);
    Retype(list->txtQuery, text);
    list->CmdQuery->click();
}

} // namespace

// Each test fills a fresh catalog, opens the list through m_desk, works its widgets and compares
// the listed ids, the enabled buttons and the recorded messages. Rows are added before the list is
// opened, because opening already reads them. Answers to dialogs are queued before the click that
// asks.
class TstEmployeeList : public CatalogTest {
    Q_OBJECT

    std::unique_ptr<EmployeeDesk> m_desk;

    // The ids go in out of order (10003, 10001, 10004, 10002), so an ascending list in a test
    // comes from the list's own ordering and not from the order of insertion.
    void addFourEmployees()
    {
        AddEmployee(*m_catalog, {.id = u"10003"_qs, .name = u"张小明"_qs});
        AddEmployee(*m_catalog, {.id = u"10001"_qs, .name = u"张三"_qs});
        // The null department keeps 10004 out of a search by 所属部门ID, even one with an empty text.
        // That is why the list opens with three rows while the table holds four.
        AddEmployee(*m_catalog, {.id = u"10004"_qs, .name = u"Wang"_qs, .department = QString()});
        AddEmployee(*m_catalog, {.id = u"10002"_qs, .name = u"李四"_qs, .department = u"人事部"_qs});
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        // Qt Test calls init before each test function and again for each data row, so no row sees
        // what another one added or deleted.
        newCatalog();
        m_desk = std::make_unique<EmployeeDesk>();
        AddDepartment(*m_catalog, u"01"_qs, u"财务部"_qs);
    }
    void cleanup()
    {
        // Takes things down in the reverse order of init: the desk goes while the catalog is still
        // there. Qt Test runs this after a failed check too, so the next test starts clean.
        m_desk.reset();
        dropCatalog();
    }

    // Enter searches from the search text and from the condition, which a typed condition does not
    // join.
    void enterSearches()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        // Index 2 is 姓名; the entries run 所属部门ID, 员工ID, 姓名.
        list->CboQuery->setCurrentIndex(2);
        Retype(list->txtQuery, u"张"_qs);
        QTest::keyClick(list->txtQuery, Qt::Key_Return);
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10003"_qs}));
        list->CboQuery->setEditText(u"员工ID"_qs);
        Retype(list->txtQuery, QString());
        QTest::keyClick(list->CboQuery->lineEdit(), Qt::Key_Return);
        // An empty text under 员工ID matches every id, so 10004, which has no department, is listed
        // as well.
        QCOMPARE(m_desk->listedIds().size(), 4);
        // 电话 is none of the three entries. Enter must neither insert it, as an editable QComboBox
        // does by default, nor change the four rows from the search before.
        list->CboQuery->setEditText(u"电话"_qs);
        QTest::keyClick(list->CboQuery->lineEdit(), Qt::Key_Return);
        QCOMPARE(list->CboQuery->count(), 3);
        QCOMPARE(m_desk->listedIds().size(), 4);
    }

    void emptyTableStillAdds()
    {
        EmployeeList *list = m_desk->openList();
        QCOMPARE(list->windowTitle(), QString());
        QCOMPARE(list->Frame1->title(), u"员工基本信息"_qs);
        QCOMPARE(list->Frame2->title(), u"基本信息管理"_qs);
        QCOMPARE(list->Label8->text(), u"请选择条件："_qs);
        QStringList conditions;
        for (int i = 0; i < list->CboQuery->count(); ++i)
            conditions << list->CboQuery->itemText(i);
        // The order counts as well as the texts: enterSearches picks 姓名 by its index.
        QCOMPARE(conditions, (QStringList{u"所属部门ID"_qs, u"员工ID"_qs, u"姓名"_qs}));
        QCOMPARE(list->CboQuery->currentText(), u"所属部门ID"_qs);
        QCOMPARE(list->txtQuery->text(), QString());
        QStringList captions;
        for (const QPushButton *b :
             {list->CmdQuery, list->CmdAdd, list->CmdModify, list->CmdDelete, list->CmdExit})
            captions << b->text();
        QCOMPARE(captions,
                 (QStringList{u"查询"_qs, u"新近员工"_qs, u"修改信息"_qs, u"删除信息"_qs, u"退出"_qs}));
        QCOMPARE(list->DataGrid1->model()->rowCount(), 0);
        // The columns are there even without a row, so the grid keeps its headers on an empty
        // table.
        QCOMPARE(list->DataGrid1->model()->columnCount(), 12);
        QCOMPARE(enabledButtons(list), NoRowButtons);

        // With no row to pick, the editor opens in its "Add" mode. The list stays disabled until
        // the editor's exit button is clicked.
        EmployeeEditor *editor = m_desk->openEditor();
        QVERIFY(editor);
        QCOMPARE(editor->flag, u"Add"_qs);
        QCOMPARE(editor->windowTitle(), u"员工基本信息首页添加"_qs);
        QVERIFY(!list->isEnabled());
        editor->CmdExit->click();
        QVERIFY(list->isEnabled());
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // A click on a header reads the list again in that column's order, the other way round at the
    // second click; the order stays for the next search.
    void headerClickReadsInThatOrder()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        const QHeaderView *header = list->DataGrid1->horizontalHeader();
        // Clicks the middle of the first section, away from the edges, where a header takes the
        // mouse for resizing. The position is relative to the viewport, so it stays right if the
        // grid is scrolled sideways.
        const auto clickId = [&] {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                                     header->height() / 2));
        };
        clickId();
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs}));
        clickId();
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10003"_qs, u"10002"_qs, u"10001"_qs}));
        // The search brings in 10004, and it comes first: the descending order of the second click
        // also applies to rows that were not listed at that time.
        search(list, u"员工ID"_qs, QString());
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10004"_qs, u"10003"_qs, u"10002"_qs, u"10001"_qs}));
        QCOMPARE(enabledButtons(list), AllButtons);
    }

    void searchByEachColumn_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {u"10001"_qs, u"10002"_qs, u"10003"_qs, u"10004"_qs};
        QTest::newRow("every department")
            << u"所属部门ID"_qs << QString() << QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs};
        QTest::newRow("one department") << u"所属部门ID"_qs << u"人事"_qs << QStringList{u"10002"_qs};
        // The _ stands for exactly one character: 财_部 fits 财务部, while 人事部 already fails at its
        // first character.
        QTest::newRow("wildcard kept")
            << u"所属部门ID"_qs << u"财_部"_qs << QStringList{u"10001"_qs, u"10003"_qs};
        QTest::newRow("every id") << u"员工ID"_qs << QString() << all;
        // The text may stand anywhere in the value: 0002 is found at the end of 10002.
        QTest::newRow("part of an id") << u"员工ID"_qs << u"0002"_qs << QStringList{u"10002"_qs};
        QTest::newRow("name") << u"姓名"_qs << u"张"_qs << QStringList{u"10001"_qs, u"10003"_qs};
        QTest::newRow("letter case") << u"姓名"_qs << u"wANG"_qs << QStringList{u"10004"_qs};
        // Blanks are dropped from the condition as well as from the text; otherwise " 姓名 " would
        // name no column.
        QTest::newRow("blanks around") << u" 姓名 "_qs << u" 李四 "_qs << QStringList{u"10002"_qs};
        QTest::newRow("no match") << u"姓名"_qs << u"赵"_qs << QStringList();
        // Only blanks are trimmed: a full-width space stays part of the text.
        QTest::newRow("full-width space in the text") << u"姓名"_qs << u"李四\u3000"_qs << QStringList();
        // No query runs, so the three rows from opening stay. A search by 姓名 for 张 would have left
        // only 10001 and 10003.
        QTest::newRow("full-width space makes no column")
            << u"姓名\u3000"_qs << u"张"_qs << QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs};
    }
    void searchByEachColumn()
    {
        QFETCH(QString, condition);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        // The list searches on opening, with 所属部门ID and an empty text. These rows are the starting
        // point from which a refused search can be told.
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs}));

        search(list, condition, text);
        QCOMPARE(m_desk->listedIds(), expected);
        QCOMPARE(enabledButtons(list), expected.isEmpty() ? NoRowButtons : AllButtons);

        // A condition that is no column of the list runs no query.
        search(list, u"性别"_qs, u"男"_qs);
        // The rows of the previous search must stay, and so must an empty result: after "no match"
        // the list is still empty here.
        QCOMPARE(m_desk->listedIds(), expected);
        QCOMPARE(enabledButtons(list), expected.isEmpty() ? NoRowButtons : AllButtons);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // A condition typed and confirmed with Enter is searched for, never added to the list.
    void typedConditionIsNoNewEntry()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        list->CboQuery->clearEditText();
        TypeText(list->CboQuery, u"性别"_qs);
        QTest::keyClick(list->CboQuery, Qt::Key_Return);
        QCOMPARE(list->CboQuery->count(), 3);
        // findText returns -1 when no entry has the text. The typed words stay in the edit field
        // only.
        QCOMPARE(list->CboQuery->findText(u"性别"_qs), -1);
        QCOMPARE(list->CboQuery->currentText(), u"性别"_qs);
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs}));
    }

    // Only % and _ are wildcards: a backslash (PostgreSQL's escape) and brackets (SQL Server's sets)
    // are searched as they are typed.
    void otherCharactersStandForThemselves_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a backslash") << u"姓名"_qs << u"\\"_qs << QStringList{u"10005"_qs};
        QTest::newRow("a backslash inside") << u"姓名"_qs << u"王\\五"_qs << QStringList{u"10005"_qs};
        // The text is \% and must find a backslash followed by anything, as in 王\五. If the
        // backslash escaped the %, the search would look for a real percent sign and find nobody.
        QTest::newRow("a backslash before a wildcard") << u"姓名"_qs << u"\\%"_qs << QStringList{u"10005"_qs};
        QTest::newRow("a department with a backslash")
            << u"所属部门ID"_qs << u"研发\\一组"_qs << QStringList{u"10005"_qs};
        // Read as a set, [张] would mean the single character 张 and bring up 10001 and 10003 too.
        // Taken literally it fits only 10006.
        QTest::newRow("brackets") << u"姓名"_qs << u"[张]"_qs << QStringList{u"10006"_qs};
        QTest::newRow("an opening bracket") << u"姓名"_qs << u"["_qs << QStringList{u"10006"_qs};
    }
    void otherCharactersStandForThemselves()
    {
        QFETCH(QString, condition);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addFourEmployees();
        AddEmployee(*m_catalog, {.id = u"10005"_qs, .name = u"王\\五"_qs, .department = u"研发\\一组"_qs});
        AddEmployee(*m_catalog, {.id = u"10006"_qs, .name = u"[张]"_qs});
        EmployeeList *list = m_desk->openList();
        search(list, condition, text);
        QCOMPARE(m_desk->listedIds(), expected);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // The engines end a text at a NUL (or refuse it), so it would search for something else.
    void searchTextWithNulIsRefused()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        // Leaves 10001 and 10003 listed, so a search that ran by mistake would show: cut off at
        // the NUL, the next text would be 李 and list 10002.
        search(list, u"姓名"_qs, u"张"_qs);
        list->txtQuery->setText(u"李"_qs + QChar(0) + u"x"_qs);
        list->CmdQuery->click();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"查询内容不能含有空字符（NUL）。"_qs});
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10003"_qs}));
        QCOMPARE(enabledButtons(list), AllButtons);
    }

    void deleteTheLastListedEmployee()
    {
        addFourEmployees();
        // Gives 10002 a salary record, so the end of the test can tell whether deleting the
        // employee touches that table.
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份) values ('10002', '李四', '2026-01')"_qs);
        EmployeeList *list = m_desk->openList();
        search(list, u"员工ID"_qs, u"10002"_qs);
        // Queued before the click, because the question is asked and answered while click() is
        // still running.
        m_dialogs.answers.enqueue(Dialogs::Yes);
        list->CmdDelete->click();

        QCOMPARE(m_dialogs.messageTexts(), (QStringList{u"删除该条记录吗?"_qs, u"成功删除的数据!"_qs}));
        const ScriptedDialogs::Message &question = m_dialogs.messages.first();
        QCOMPARE(question.buttons, Dialogs::Yes | Dialogs::No);
        QCOMPARE(question.icon, Dialogs::Icon::None);
        QCOMPARE(question.title, u"Karvelin"_qs);
        QCOMPARE(m_desk->listedIds(), QStringList());
        // Once the only listed row is gone, modify and delete are disabled again, although three
        // employees remain in the table.
        QCOMPARE(enabledButtons(list), NoRowButtons);
        QCOMPARE(StoredEmployee(*m_catalog, u"10002"_qs), QStringList());
        QCOMPARE(EmployeeCount(*m_catalog), 3);
        // His salary records stay.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 员工编号 = '10002'"_qs).toInt(), 1);
    }

    void deleteAnsweredNo()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        QVERIFY(m_desk->pick(u"10003"_qs));
        m_dialogs.answers.enqueue(Dialogs::No);
        list->CmdDelete->click();
        // The question is the only message: after a No there is no report of success.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"删除该条记录吗?"_qs});
        QCOMPARE(EmployeeCount(*m_catalog), 4);
        QCOMPARE(m_desk->listedIds(), (QStringList{u"10001"_qs, u"10002"_qs, u"10003"_qs}));
    }

    // A delete the database refuses is shown in the "出错" box; a search that fails empties the list.
    void databaseFailures()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        // With the table renamed, every statement that names it fails. The rows read on opening
        // are still in the grid, so the delete button can still be clicked.
        m_catalog->exec(u"alter table 员工基本信息表 rename to 员工_away"_qs);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        list->CmdDelete->click();
        // The two messages are the question, which needs its Yes to get as far as the database,
        // and then the error.
        QCOMPARE(m_dialogs.messages.size(), 2);
        const ScriptedDialogs::Message &error = m_dialogs.messages.last();
        QVERIFY(!error.text.isEmpty());
        QCOMPARE(error.icon, Dialogs::Icon::Exclamation);
        QCOMPARE(error.title, u"出错"_qs);

        list->CmdQuery->click();
        QCOMPARE(m_desk->listedIds(), QStringList());
        QCOMPARE(enabledButtons(list), NoRowButtons);
        // Still two: a failing search empties the list without a message of its own.
        QCOMPARE(m_dialogs.messages.size(), 2);
        m_catalog->exec(u"alter table 员工_away rename to 员工基本信息表"_qs);
        list->CmdQuery->click();
        // The same list recovers on the next search, without being opened again. The count of four
        // then shows that the refused delete removed nobody.
        QCOMPARE(m_desk->listedIds().size(), 3);
        QCOMPARE(EmployeeCount(*m_catalog), 4);
    }

    void modifyOpensTheEditorOnThePickedEmployee()
    {
        addFourEmployees();
        EmployeeList *list = m_desk->openList();
        EmployeeEditor *editor = m_desk->openEditor(u"10003"_qs);
        // The picked id is kept in GYID, and the editor's fields must show that same employee.
        QCOMPARE(list->GYID, u"10003"_qs);
        QCOMPARE(editor->flag, u"Modify"_qs);
        QCOMPARE(editor->txtYGID->text(), u"10003"_qs);
        QCOMPARE(editor->txtName->text(), u"张小明"_qs);
        QVERIFY(!list->isEnabled());
    }

    // "员工基本信息" opens the list in the main window, and the editor opens beside it there.
    void openedFromTheMainWindow()
    {
        RegisterProgramWindows();
        MainWindow *main = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QMdiArea *area = main->findChild<QMdiArea *>();
        main->findChild<QAction *>(u"menu_info"_qs)->trigger();
        // Triggered twice on purpose: the second time must not open a second list.
        main->findChild<QAction *>(u"menu_info"_qs)->trigger();
        QCOMPARE(area->subWindowList().size(), 1);
        auto *list = qobject_cast<EmployeeList *>(area->subWindowList().first()->widget());
        QVERIFY(list);

        list->CmdAdd->click();
        QCOMPARE(area->subWindowList().size(), 2);
        QMdiSubWindow *editorFrame = area->activeSubWindow();
        auto *editor = qobject_cast<EmployeeEditor *>(editorFrame->widget());
        QVERIFY(editor);
        QVERIFY(!list->parentWidget()->isEnabled()); // its frame too: it cannot be closed meanwhile

        editor->CmdExit->click();
        // Deferred deletions wait for an event loop, and none runs between these lines. Sending
        // them by hand destroys the closed window now, so that the area's count is up to date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(list->isEnabled());
        list->CmdExit->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 0);
        // The main window goes before the registry is cleared, which undoes the setup in reverse
        // order.
        delete main;
        ClearWindowRegistry();
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstEmployeeList)
#include "tst_employee_list.moc"
