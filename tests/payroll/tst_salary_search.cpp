// The salary search window on the engine under test: the search through its named controls, show
// all, refused and failing searches, the export of the rows shown, tab order, close, and the menu
// entry that opens it.
#include "CatalogTest.h"
#include "DesktopExport.h"
#include "MainWindow.h"
#include "Program.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"
#include "SalarySearch.h"
#include "SheetReader.h"
#include "TestWindows.h"
#include "TypeText.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

RecordsetGrid *grid(const QWidget *window)
{
    return ControlOf<RecordsetGrid>(window, u"DataGrid1"_qs);
}

// The 员工编号 of the rows the grid shows, sorted.
QStringList shownNumbers(const QWidget *window)
{
    // The column is found by its header text, so the check also fails if the model stops showing
    // that header. Without a match the loop ends at columnCount(), which is no column of the
    // model.
    const RecordsetModel *model = grid(window)->recordsetModel();
    int column = 0;
    while (column < model->columnCount() &&
           model->headerData(column, Qt::Horizontal).toString() != u"员工编号")
        ++column;
    QStringList numbers;
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, column).data().toString();
    // Sorting leaves out the order the engine returned the rows in; a test that is about order
    // uses numbersInOrder instead.
    numbers.sort();
    return numbers;
}

// The 员工编号 of the rows the grid shows, in the grid's order.
QStringList numbersInOrder(const QWidget *window)
{
    const RecordsetModel *model = grid(window)->recordsetModel();
    // The recordset's field position is used as the model's column, which holds as long as the
    // model shows the fields in the recordset's order.
    const int column = model->recordset()->fieldIndex(u"员工编号"_qs);
    QStringList numbers;
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, column).data().toString();
    return numbers;
}

// Sends a real mouse click to the middle of the column's header section, away from its edges,
// where a press would start resizing the column instead of sorting.
void clickHeader(RecordsetGrid *grid, const QString &column)
{
    const QHeaderView *header = grid->horizontalHeader();
    // The field position doubles as the header's logical section. sectionViewportPosition then
    // turns it into a place in the viewport, with any horizontal scrolling taken into account.
    const int section = grid->dataSource()->fieldIndex(column);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
}

// In sorted order, because it is compared with what shownNumbers returns. 30004 belongs to it
// although no employee record goes with that salary record.
const QStringList EveryRecord = {u"10001"_qs, u"10002"_qs, u"20003"_qs, u"30004"_qs};

} // namespace

// Each test gets a fresh catalog with four salary records and opens its own window over it.
// Message boxes and save dialogs are answered and recorded by m_dialogs, and files handed to the
// desktop are recorded in m_opened, so a test can also check that nothing was asked, told or
// opened.
class TstSalarySearch : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_opened.clear();
        // Stands in for the desktop: the file is noted and success is reported at once, so no
        // spreadsheet program starts during the tests.
        SetDesktopOpener([this](const QUrl &file, const std::function<void(bool)> &done) {
            m_opened << file;
            done(true);
        });
        // The name 老张 A has 张 in the middle, a blank after it and a Latin capital. The search rows
        // about wildcards, kept blanks and letter case all depend on these.
        m_catalog->exec(
            u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values ('10001', '张三', '财务部'), "
            u"('10002', '李四', '销售部'), ('20003', '老张 A', '销售部')"_qs);
        // 30004's employee is gone: no name and no department.
        m_catalog->exec(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资) values "
                        u"('10001', '张三', '2026-01', 3000), ('10002', '李四', '2026-01', 4500), "
                        u"('20003', '老张 A', '2026-01', 5000), ('30004', NULL, '2026-02', 2000)"_qs);
    }
    void cleanup()
    {
        // The window goes before the catalog is dropped, since its grid still holds a recordset
        // read from it.
        m_window.reset();
        // The opener set in init captures this test object, so it is taken out again here.
        SetDesktopOpener({});
        // m_folder lasts as long as the test object, so a workbook left in it would still be there
        // for the tests that follow.
        for (const QUrl &file : std::as_const(m_opened))
            QFile::remove(file.toLocalFile());
        dropCatalog();
    }

    void opensWithEveryRecordSearchingByNumber()
    {
        QWidget *window = openWindow();
        QCOMPARE(window->windowTitle(), u"工资查找"_qs);
        QCOMPARE(shownNumbers(window), EveryRecord);
        QCOMPARE(grid(window)->recordsetModel()->columnCount(), 18);
        QVERIFY(ControlOf<QRadioButton>(window, u"Option3"_qs)->isChecked());
        // The focus starts on the chosen option button, which is also where the tab order test
        // begins its round.
        QCOMPARE(QApplication::focusWidget(), ControlOf<QWidget>(window, u"Option3"_qs));
    }

    // A click on a header reads the rows again in that column's order, then the other way round;
    // a search keeps it.
    void headerClickReadsInThatOrder()
    {
        QWidget *window = openWindow();
        clickHeader(grid(window), u"基本工资"_qs);
        // The salaries are 2000, 3000, 4500 and 5000 for 30004, 10001, 10002 and 20003, so no two
        // records tie and the order is fully determined.
        QCOMPARE(numbersInOrder(window), (QStringList{u"30004"_qs, u"10001"_qs, u"10002"_qs, u"20003"_qs}));
        QCOMPARE(grid(window)->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(grid(window), u"基本工资"_qs);
        QCOMPARE(numbersInOrder(window), (QStringList{u"20003"_qs, u"10002"_qs, u"10001"_qs, u"30004"_qs}));
        QCOMPARE(grid(window)->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The text 1000 is contained in 10001 and 10002 only. The descending order is still in
        // force, so 4500 (10002) comes before 3000 (10001), the reverse of their number order.
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), u"1000"_qs);
        ControlOf<QPushButton>(window, u"Command1"_qs)->click();
        QCOMPARE(numbersInOrder(window), (QStringList{u"10002"_qs, u"10001"_qs}));
    }

    // The option buttons are one group: only the chosen one is a stop.
    void tabFollowsTheDesignedOrder()
    {
        openWindow();
        QStringList visited;
        // The name is noted before each Tab, so eight rounds record eight stops, and the eighth
        // Tab has to bring the focus back to the first one.
        for (int i = 0; i < 8; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{u"Option3"_qs, u"DataGrid1"_qs, u"Command1"_qs, u"Command2"_qs,
                                       u"Text1"_qs, u"Command4"_qs, u"Command3"_qs, u"Command5"_qs}));
        QCOMPARE(QApplication::focusWidget()->objectName(), u"Option3"_qs);
    }

    void searchMatchesTheChosenColumn_data()
    {
        QTest::addColumn<QString>("option"); // empty: none clicked
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        // No option is clicked here, so the one checked on opening decides. 0001 is the end of
        // 10001, which shows that the text may stand anywhere in the value; 10002, 20003 and 30004
        // do not contain it.
        QTest::newRow("查找 at once goes by 员工编号") << QString() << u"0001"_qs << QStringList{u"10001"_qs};
        QTest::newRow("张 in 员工姓名") << u"Option4"_qs << u"张"_qs << QStringList{u"10001"_qs, u"20003"_qs};
        QTest::newRow("所属部门") << u"Option1"_qs << u"销售"_qs << QStringList{u"10002"_qs, u"20003"_qs};
        // An empty text matches any name that is there, even an empty one would do, but 30004's
        // name is NULL and a NULL matches nothing, so that record drops out.
        QTest::newRow("empty text skips NULL names")
            << u"Option4"_qs << QString() << QStringList{u"10001"_qs, u"10002"_qs, u"20003"_qs};
        // In 老张 A the % covers the blank between 张 and A. 张三 has a 张 but no A after it.
        QTest::newRow("% is a wildcard") << u"Option4"_qs << u"张%A"_qs << QStringList{u"20003"_qs};
        // The _ takes exactly one character: 1_0 fits the leading 100 of 10001 and 10002, while
        // 20003 and 30004 have no 1 at all.
        QTest::newRow("_ is a wildcard")
            << u"Option3"_qs << u"1_0"_qs << QStringList{u"10001"_qs, u"10002"_qs};
        // If the blank were trimmed, the search would be for 张 alone and 张三 (10001) would be found
        // as well.
        QTest::newRow("a blank after the text is kept")
            << u"Option4"_qs << u"张 "_qs << QStringList{u"20003"_qs};
        // No name has a blank in front of 张, so nothing is found; a trimmed text would bring up
        // two records.
        QTest::newRow("a blank before the text is kept") << u"Option4"_qs << u" 张"_qs << QStringList();
        QTest::newRow("letter case does not count") << u"Option4"_qs << u"a"_qs << QStringList{u"20003"_qs};
    }
    void searchMatchesTheChosenColumn()
    {
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QWidget *window = openWindow();
        // With an empty option the window is left as it opened, searching by 员工编号.
        if (!option.isEmpty())
            Press(window, option);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), text);
        Press(window, u"Command1"_qs);
        QCOMPARE(shownNumbers(window), numbers);
        // A search that finds nothing is not an error either: no message box appears for any of
        // the rows.
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // Only % and _ are wildcards: a backslash (PostgreSQL's escape) and brackets (SQL Server's sets)
    // are searched as they are typed.
    void otherCharactersStandForThemselves_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("a backslash") << u"Option4"_qs << u"\\"_qs << QStringList{u"40005"_qs};
        QTest::newRow("a backslash inside") << u"Option4"_qs << u"王\\五"_qs << QStringList{u"40005"_qs};
        QTest::newRow("a department with a backslash")
            << u"Option1"_qs << u"研发\\一组"_qs << QStringList{u"40005"_qs};
        // Read as a set, [张] would mean the single character 张 and would also find 10001 and
        // 20003.
        QTest::newRow("brackets") << u"Option4"_qs << u"[张]"_qs << QStringList{u"40006"_qs};
    }
    void otherCharactersStandForThemselves()
    {
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        // The texts are bound as parameters, so the backslashes reach the tables as they are,
        // whatever the engine makes of a backslash inside a quoted literal.
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values (?, ?, ?)"_qs,
                        {u"40005"_qs, u"王\\五"_qs, u"研发\\一组"_qs});
        // 40005 has an employee record and with it a department to search by; 40006 has only the
        // salary record, which is enough for a search by name.
        m_catalog->exec(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份) values (?, ?, '2026-03'), "
                        u"(?, ?, '2026-03')"_qs,
                        {u"40005"_qs, u"王\\五"_qs, u"40006"_qs, u"[张]"_qs});
        QWidget *window = openWindow();
        Press(window, option);
        ControlOf<QLineEdit>(window, u"Text1"_qs)->setText(text);
        Press(window, u"Command1"_qs);
        QCOMPARE(shownNumbers(window), numbers);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // The engines end a text at a NUL (or refuse it), so it would search for something else.
    void searchTextWithNulIsRefused()
    {
        QWidget *window = openWindow();
        Press(window, u"Option4"_qs);
        // A successful search comes first, so that there are rows on show whose fate can be
        // checked after the refusal.
        ControlOf<QLineEdit>(window, u"Text1"_qs)->setText(u"张"_qs);
        Press(window, u"Command1"_qs);
        // Cut off at the NUL, the text would be 李 and the search would show 10002.
        ControlOf<QLineEdit>(window, u"Text1"_qs)->setText(u"李"_qs + QChar(0));
        Press(window, u"Command1"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"查找内容不能含有空字符（NUL）。"_qs});
        // The rows of the earlier search for 张 are still there: this refusal leaves the grid as it
        // was, unlike a search with no option chosen, which empties it.
        QCOMPARE(shownNumbers(window), (QStringList{u"10001"_qs, u"20003"_qs}));
    }

    void showAllKeepsTextAndOption()
    {
        QWidget *window = openWindow();
        Press(window, u"Option4"_qs);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), u"张"_qs);
        Press(window, u"Command1"_qs);
        // Makes sure the search really narrowed the rows, since otherwise the check after show all
        // would prove nothing.
        QCOMPARE(shownNumbers(window).size(), 2);
        Press(window, u"Command2"_qs);
        QCOMPARE(shownNumbers(window), EveryRecord);
        QCOMPARE(ControlOf<QLineEdit>(window, u"Text1"_qs)->text(), u"张"_qs);
        QVERIFY(ControlOf<QRadioButton>(window, u"Option4"_qs)->isChecked());
    }

    void refusedSearchShowsNothingAndExportsNothing_data()
    {
        QTest::addColumn<bool>("dropView");
        QTest::newRow("no option chosen") << false;
        QTest::newRow("failing query") << true;
    }
    void refusedSearchShowsNothingAndExportsNothing()
    {
        QFETCH(bool, dropView);
        // The window is opened while the view still exists, so that only the search pressed later
        // meets the failing query.
        QWidget *window = openWindow();
        if (dropView) {
            m_catalog->exec(u"DROP VIEW VIEW1"_qs);
        } else {
            auto *option = ControlOf<QRadioButton>(window, u"Option3"_qs);
            // Qt does not let the checked button of an exclusive group be unchecked, so the
            // exclusiveness has to go first for the state with no option to come about.
            option->setAutoExclusive(false);
            option->setChecked(false);
        }
        Press(window, u"Command1"_qs);
        // Both cases end alike: the grid loses its recordset and its columns, so no rows of an
        // earlier search remain that could be taken for the result.
        QCOMPARE(grid(window)->dataSource(), nullptr);
        QCOMPARE(grid(window)->recordsetModel()->columnCount(), 0);
        // With no recordset there is nothing to export, so the press opens no file and shows no
        // message.
        Press(window, u"Command3"_qs);
        QCOMPARE(m_opened, QList<QUrl>());
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // Enter in the search text searches, as 查找 does.
    void enterSearches()
    {
        QWidget *window = openWindow();
        Press(window, u"Option4"_qs);
        auto *text = ControlOf<QLineEdit>(window, u"Text1"_qs);
        TypeText(text, u"张"_qs);
        // The key goes to the text box itself and no button is pressed, so the search can only
        // come from the box's handling of Enter.
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(shownNumbers(window), (QStringList{u"10001"_qs, u"20003"_qs}));
    }

    void exportWritesTheRowsShown()
    {
        QWidget *window = openWindow();
        Press(window, u"Option4"_qs);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), u"张"_qs);
        Press(window, u"Command1"_qs);
        const QString chosen = m_folder.filePath(u"张.xlsx"_qs);
        // The path queued here is the answer the save dialog will give when the export asks.
        m_dialogs.savePaths << chosen;
        Press(window, u"Command3"_qs);
        // The workbook is named after the window and the day.
        QCOMPARE(QFileInfo(m_dialogs.saveQuestions.value(0).proposedPath).fileName(),
                 u"工资查找-%1.xlsx"_qs.arg(QDate::currentDate().toString(u"yyyy-MM-dd"_qs)));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(chosen)});
        const QList<QVariantList> sheet = ReadFirstSheet(m_opened[0].toLocalFile());
        // One header row and the two records found, 10001 and 20003, not all four of the table.
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(sheet[0].size(), 18);
        QCOMPARE(TypedCell(sheet[1].value(1)), TypedCell(u"张三"_qs));
        // After the export the recordset behind the grid is expected to stand past its last
        // record.
        QVERIFY(grid(window)->dataSource()->isEOF());
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    void closeEndsTheWindowAndItsFrame()
    {
        QMdiArea area;
        // Made without openWindow, which turns off deletion on close; here the window has to
        // delete itself. The QPointer becomes null when it does.
        QPointer<QWidget> window = new SalarySearch;
        area.addSubWindow(window)->show();
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        Press(window, u"Command4"_qs);
        // A deferred deletion is carried out by the event loop, which the test does not return to
        // here, so those events are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(area.subWindowList().size(), 0);
    }

    void menuEntryOpensOneWindow()
    {
        RegisterProgramWindows();
        MainWindow main;
        QWidget *first = main.openWindow(u"menuInquirepay"_qs);
        QVERIFY(qobject_cast<SalarySearch *>(first));
        // Choosing the entry again has to return the window already open, not a second one.
        QCOMPARE(main.openWindow(u"menuInquirepay"_qs), first);
    }

private:
    QWidget *openWindow()
    {
        m_window = std::make_unique<SalarySearch>();
        // The unique_ptr owns the window. If closing also deleted it, the pointer would delete it
        // a second time in cleanup or at the next openWindow.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        return Shown(m_window.get());
    }

    std::unique_ptr<SalarySearch> m_window;
    // Filled by the opener that init installs and emptied there before each test.
    QList<QUrl> m_opened;
    QTemporaryDir m_folder;
};

QTEST_MAIN(TstSalarySearch)
#include "tst_salary_search.moc"
