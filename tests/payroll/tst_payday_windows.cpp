// The payday windows on the engine under test, driven through their named controls: payslips of a
// month and of the rows the salary search shows, printed and saved; the monthly summary with its
// grid and charts; the bank list; and an employee's bank account.
#include "BankAccountEditor.h"
#include "BankAccounts.h"
#include "BankListWindow.h"
#include "ChineseCodePages.h"
#include "DesktopExport.h"
#include "EmployeeList.h"
#include "MainWindow.h"
#include "MonthlySummaryWindow.h"
#include "OutputSaving.h"
#include "PaydayFixture.h"
#include "PayslipWindow.h"
#include "Program.h"
#include "SalarySearch.h"
#include "ScriptedDialogs.h"
#include "SecretProtection.h"
#include "Settings.h"
#include "SheetReader.h"
#include "SummaryModel.h"
#include "TestFiles.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowTest.h"

#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Opens the payday windows from their menu entries, works their controls by name, and checks the
// results in the grids, the charts and the files read back from disk. init fills a new catalog
// through FillPayday, whose figures the expected values rest on, and replaces the desktop opener
// and the print preview with functions that write to this test's own members. m_dialogs holds the
// scripted answers and records the messages and save questions; pressSaving queues a path before
// the press that will ask for it. cleanup takes the replacements away again before the folder they
// write to is removed.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Keeps the y values in point order, as text with two decimals, so that amounts held as doubles
// compare exactly; the x values are not checked.
QStringList pointsOf(const QLineSeries *series)
{
    QStringList points;
    for (const QPointF &p : series->points())
        points << QString::number(p.y(), 'f', 2);
    return points;
}

QStringList valuesOf(const QBarSet *set)
{
    QStringList values;
    for (int i = 0; i < set->count(); ++i)
        values << QString::number(set->at(i), 'f', 2);
    return values;
}

} // namespace

// The helpers stand in a plain private section because Qt Test runs the private slots as tests.
// m_folder is new for each test, so a file found in it was written by that same test.
class TstPaydayWindows : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        // Filled before the main window opens, so the windows find the records when they load.
        FillPayday(*m_catalog);
        openMainWindow();
        m_folder = std::make_unique<QTemporaryDir>();
        // These settings outlive a test; without the clearing, a value kept by one test would
        // reach the next.
        QSettings(u"Karvelin"_qs, u"Karvelin"_qs).clear();
        m_opened.clear();
        // Reports success at once and opens nothing; the test reads the path from m_opened.
        SetDesktopOpener([this](const QUrl &file, const std::function<void(bool)> &done) {
            m_opened << file.toLocalFile();
            done(true);
        });
        // The preview prints at once, to a PDF the test reads.
        SetPrintPreview([this](const PrintPages &pages, QWidget *) {
            // No path is asked for, so printing leaves no entry among the save questions. The file
            // name is fixed: a second print within a test overwrites the first.
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(pages.documentName);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_folder->filePath(u"printed.pdf"_qs));
            pages.usePage(printer);
            pages.paint(printer);
        });
    }
    void cleanup()
    {
        // The order matters: the windows close while the replaced functions still work, then the
        // functions that captured this test object are dropped, and after them the folder and the
        // catalog go.
        closeWindows();
        SetDesktopOpener({});
        SetPrintPreview({});
        m_folder.reset();
        dropCatalog();
    }

    void payslipWindowOpensFromTheSalaryMenu()
    {
        QWidget *window = openChild(u"menuPayslip"_qs);
        QCOMPARE(window->objectName(), u"gzt"_qs);
        QCOMPARE(window->windowTitle(), u"工资条"_qs);
        QCOMPARE(itemsOf(ControlOf<QComboBox>(window, u"cboMonth"_qs)),
                 (QStringList{u"2026-11"_qs, u"2026-12"_qs}));
        // The latest month is the one chosen on opening, and the tests that leave the month alone
        // rely on it.
        QCOMPARE(ControlOf<QComboBox>(window, u"cboMonth"_qs)->currentText(), u"2026-12"_qs);
        // 财务部 is offered although it has no salary record in 2026-12; nothingToWriteOrCancelled
        // makes use of that.
        QCOMPARE(itemsOf(ControlOf<QComboBox>(window, u"cboDepartment"_qs)),
                 (QStringList{u"全部部门"_qs, u"研发部"_qs, u"销售部"_qs, u"财务部"_qs}));
        QCOMPARE(openChild(u"menuSummary"_qs)->objectName(), u"gzxx_hz"_qs);
        QCOMPARE(openChild(u"menuBankList"_qs)->objectName(), u"dfgz"_qs);
    }

    // The name typed is kept as the company's and printed on every slip; the file is named after
    // the month and department, suggested in the documents folder, then where the last one went.
    void payslipPdfOfADepartment()
    {
        auto *window = open<PayslipWindow>(u"menuPayslip"_qs);
        // Emptied first, so that the name typed is all the box holds.
        ControlOf<QLineEdit>(window, u"txtCompany"_qs)->clear();
        TypeText(ControlOf<QLineEdit>(window, u"txtCompany"_qs), u"星河科技"_qs);
        ControlOf<QComboBox>(window, u"cboDepartment"_qs)->setCurrentText(u"研发部"_qs);
        pressSaving(window, u"cmdPdf"_qs, answer(u"pdf"_qs));
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        // The home folder stands in for a documents folder the user does not have.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Worked out the way the window is expected to choose it, so the test also holds on a
        // machine without a documents folder.
        const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QCOMPARE(suggested(), QStringList{QDir(start).filePath(u"工资条-2026-12-研发部.pdf"_qs)});
        QCOMPARE(CompanyName(), u"星河科技"_qs);
        const QString path = answer(u"pdf"_qs);
        QCOMPARE(m_opened, QStringList{path});
        const QString text = PdfText(path);
        // The heading is printed once on each slip, so two headings mean two slips: 张三 and 王五, the
        // department's two employees that month.
        QCOMPARE(text.count(u"星河科技 工资条"_qs), 2);
        QVERIFY(text.contains(u"员工姓名:张三"_qs));
        QVERIFY(text.contains(u"员工姓名:王五"_qs));
        QVERIFY(!text.contains(u"李四"_qs));

        pressSaving(window, u"cmdWorkbook"_qs, answer(u"xlsx"_qs));
        // The PDF went to the test's folder, so the next proposal starts there and no longer in
        // the documents folder.
        QCOMPARE(suggested().last(), m_folder->filePath(u"工资条-2026-12-研发部.xlsx"_qs));
        QCOMPARE(ReadFirstSheet(answer(u"xlsx"_qs)).size(), 5);
    }

    void payslipsPrintedThroughThePreview()
    {
        auto *window = open<PayslipWindow>(u"menuPayslip"_qs);
        Press(window, u"cmdPrint"_qs);
        const QString printed = m_folder->filePath(u"printed.pdf"_qs);
        // Four slips, one for each employee paid in 2026-12, fit on a single page.
        QCOMPARE(PdfPages(printed), 1);
        QCOMPARE(PdfText(printed).count(u"所属工资月份:2026-12"_qs), 4);
        QCOMPARE(suggested(), QStringList());
    }

    // No slips: a message and no file dialog; a cancelled dialog writes nothing.
    void nothingToWriteOrCancelled()
    {
        auto *window = open<PayslipWindow>(u"menuPayslip"_qs);
        ControlOf<QComboBox>(window, u"cboDepartment"_qs)->setCurrentText(u"财务部"_qs);
        for (const QString &button : {u"cmdPdf"_qs, u"cmdWorkbook"_qs, u"cmdPrint"_qs})
            Press(window, button);
        // One message for each of the three buttons. No save path is queued, and none is asked
        // for: the check for records comes before the dialog.
        QCOMPARE(m_dialogs.messageTexts(), QStringList(3, u"2026-12 财务部 没有工资记录。"_qs));
        QCOMPARE(suggested(), QStringList());
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"printed.pdf"_qs)));

        // Back to 全部部门, which does have records, so this time the save dialog is reached and the
        // empty path cancels it.
        ControlOf<QComboBox>(window, u"cboDepartment"_qs)->setCurrentIndex(0);
        pressSaving(window, u"cmdPdf"_qs, QString());
        QCOMPARE(suggested().size(), 1);
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // also fail the test.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(m_opened, QStringList());
    }

    // The rows the search shows, whatever their month, each on its slip.
    void payslipsOfTheSearchResult()
    {
        auto *window = open<SalarySearch>(u"menuInquirepay"_qs);
        Press(window, u"Option4"_qs);
        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), u"张"_qs);
        Press(window, u"Command1"_qs);
        QCOMPARE(ControlOf<QPushButton>(window, u"Command5"_qs)->text(), u"工资条"_qs);
        // Queued directly because the save starts from a menu action, while pressSaving presses a
        // button.
        m_dialogs.savePaths << answer(u"pdf"_qs);
        ControlOf<QAction>(window, u"mnuPayslipPdf"_qs)->trigger();
        QCOMPARE(suggested().size(), 1);
        // The name spans the months of the rows found, from the earliest to the latest, not a
        // month chosen anywhere.
        QCOMPARE(QFileInfo(suggested().first()).fileName(), u"工资条-2026-11至2026-12-研发部.pdf"_qs);
        const QString text = PdfText(answer(u"pdf"_qs));
        // One slip for each of 张三's two months.
        QCOMPARE(text.count(u"员工姓名:张三"_qs), 2);
        QVERIFY(text.contains(u"所属工资月份:2026-11"_qs));

        TypeText(ControlOf<QLineEdit>(window, u"Text1"_qs), u"没有这个人"_qs);
        Press(window, u"Command1"_qs);
        ControlOf<QAction>(window, u"mnuPayslipWorkbook"_qs)->trigger();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"没有可输出的工资记录。"_qs});
    }

    // One row per department and the grand total; unchecking a department takes it out of the
    // grid, the total and the charts.
    void summaryFollowsTheDepartmentsChosen()
    {
        auto *window = open<MonthlySummaryWindow>(u"menuSummary"_qs);
        QCOMPARE(window->windowTitle(), u"月度工资汇总"_qs);
        auto *model = qobject_cast<SummaryModel *>(ControlOf<QTableView>(window, u"DataGrid1"_qs)->model());
        // Attached before the departments change, so the model's signals and row counts are
        // checked while rows leave it, and a breach is reported as a failure of this test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Three departments and the grand total.
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(rowTexts(model, 0).mid(0, 3), (QStringList{u"研发部"_qs, u"2"_qs, u"7,000.00"_qs}));
        // Employees without a department get a row of their own, so the total covers all four
        // people.
        QCOMPARE(rowTexts(model, 2).mid(0, 3), (QStringList{u"无所属部门"_qs, u"1"_qs, u"100.00"_qs}));
        QCOMPARE(rowTexts(model, 3).mid(0, 3), (QStringList{u"合计"_qs, u"4"_qs, u"22,100.50"_qs}));
        // The net pay of the three departments: 3,105.00 + 12,345.67 + 90.50 = 15,541.17.
        QCOMPARE(rowTexts(model, 3).last(), u"15,541.17"_qs);
        // A column without a stored value stays blank; a 0 here would claim that a deduction of
        // nothing had been recorded.
        QCOMPARE(rowTexts(model, 0).at(SummaryCaptions().indexOf(u"应扣工资"_qs)), QString()); // NULL, not 0
        QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);

        // The line chart runs over the twelve months up to the last one chosen.
        QCOMPARE(pointsOf(series(window, 0)), (QStringList{u"3700.00"_qs, u"20200.50"_qs}));
        QCOMPARE(series(window, 0)->name(), u"应发工资"_qs);
        QCOMPARE(pointsOf(series(window, 1)), (QStringList{u"3055.00"_qs, u"15541.17"_qs}));
        QCOMPARE(valuesOf(bars(window, 1)), (QStringList{u"3105.00"_qs, u"12345.67"_qs, u"90.50"_qs}));

        auto *departments = ControlOf<QListWidget>(window, u"lstDepartments"_qs);
        QCOMPARE(departments->count(), 3);
        // Taking 销售部 out lowers the head count from 4 to 3 and the net pay from 15,541.17 to
        // 3,195.50, which is 12,345.67 less; the line chart's last point follows the choice just
        // as the grid does.
        departments->item(1)->setCheckState(Qt::Unchecked); // 销售部
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(rowTexts(model, 2).mid(0, 3), (QStringList{u"合计"_qs, u"3"_qs, u"7,100.00"_qs}));
        QCOMPARE(pointsOf(series(window, 1)), (QStringList{u"3055.00"_qs, u"3195.50"_qs}));
        QCOMPARE(valuesOf(bars(window, 1)), (QStringList{u"3105.00"_qs, u"90.50"_qs}));
        // With a department left out the title gives the number chosen; with none left out it says
        // 全部部门, as the range test shows.
        QCOMPARE(window->shown().title(), u"月度工资汇总 2026-12 2个部门"_qs);
    }

    // A range of months in the grid; the line chart runs over the twelve months up to its end.
    void summaryOverARangeAndItsOutputs()
    {
        auto *window = open<MonthlySummaryWindow>(u"menuSummary"_qs);
        ControlOf<QComboBox>(window, u"cboFrom"_qs)->setCurrentText(u"2026-11"_qs);
        auto *model = qobject_cast<SummaryModel *>(ControlOf<QTableView>(window, u"DataGrid1"_qs)->model());
        // The amount grows by November's 3,000.00 but the count stays 2: 张三 has a record in both
        // months and is counted once.
        QCOMPARE(rowTexts(model, 0).mid(0, 3), (QStringList{u"研发部"_qs, u"2"_qs, u"10,000.00"_qs}));
        // The same points as for December alone: this chart depends on the last month chosen, not
        // on the first.
        QCOMPARE(pointsOf(series(window, 0)), (QStringList{u"3700.00"_qs, u"20200.50"_qs}));
        auto *axis =
            qobject_cast<QBarCategoryAxis *>(chart(window, u"chartMonths"_qs)->axes(Qt::Horizontal).first());
        QCOMPARE(axis->categories(), (QStringList{u"2026-11"_qs, u"2026-12"_qs}));

        pressSaving(window, u"cmdExport"_qs, answer(u"xlsx"_qs));
        QCOMPARE(QFileInfo(suggested().last()).fileName(), u"月度工资汇总-2026-11至2026-12-全部部门.xlsx"_qs);
        const QList<QVariantList> rows = ReadFirstSheet(answer(u"xlsx"_qs));
        // The workbook holds numbers, not the grid's formatted text: 4.0 and 25100.5, where the
        // grid writes separators and two decimals.
        QCOMPARE(rows.last().mid(0, 3), (QVariantList{u"合计"_qs, 4.0, 25100.5}));
        // Index 3 is column D. The departments fill sheet rows 3 to 5, so the total stays a
        // formula over them and follows a change made in the sheet.
        QCOMPARE(ReadFirstSheetFormulas(answer(u"xlsx"_qs)).last().value(3), QVariant(u"SUM(D3:D5)"_qs));

        pressSaving(window, u"cmdSaveChart"_qs, answer(u"png"_qs));
        QCOMPARE(QFileInfo(suggested().last()).fileName(), u"工资图表-2026-11至2026-12-全部部门.png"_qs);
        const QImage image(answer(u"png"_qs));
        QVERIFY(image.width() > 800);
        QVERIFY(HasInk(answer(u"png"_qs)));

        Press(window, u"cmdPrint"_qs);
        QVERIFY(PdfText(m_folder->filePath(u"printed.pdf"_qs))
                    .contains(u"月度工资汇总 2026-11至2026-12 全部部门"_qs));
        // The workbook and the picture were opened; the printed PDF was not handed to the desktop.
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());

        // The end is moved first, which still leaves the valid range 2026-11 to 2026-11; the start
        // then passes it, so the message comes once.
        ControlOf<QComboBox>(window, u"cboTo"_qs)->setCurrentText(u"2026-11"_qs);
        ControlOf<QComboBox>(window, u"cboFrom"_qs)->setCurrentText(u"2026-12"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"截止月份不能早于起始月份。"_qs});
        // With the range refused, the total row alone remains, and an export then finds no
        // records.
        QCOMPARE(model->rowCount(), 1);
        Press(window, u"cmdExport"_qs);
        QCOMPARE(m_dialogs.messageTexts().last(), u"没有工资记录。"_qs);
    }

    void bankListShowsThoseItCannotPayApart()
    {
        auto *window = open<BankListWindow>(u"menuBankList"_qs);
        auto *paid = ControlOf<QTableWidget>(window, u"DataGrid1"_qs);
        QCOMPARE(paid->rowCount(), 2);
        QCOMPARE(paid->item(1, 1)->text(), u"李四"_qs);
        QCOMPARE(paid->item(1, 5)->text(), u"12,345.67"_qs);
        // 3,105.00 + 12,345.67. This is 90.50 below the summary's net total for the month, the
        // amount of an employee listed as unpaid.
        QCOMPARE(ControlOf<QLabel>(window, u"lblTotal"_qs)->text(), u"共 2 人，合计 15,450.67"_qs);
        auto *unpaid = ControlOf<QTableWidget>(window, u"DataGrid2"_qs);
        QCOMPARE(unpaid->rowCount(), 2);
        QCOMPARE(unpaid->item(0, 6)->text(), u"没有银行账户"_qs);

        ControlOf<QComboBox>(window, u"cboEncoding"_qs)->setCurrentText(u"GBK"_qs);
        pressSaving(window, u"cmdCsv"_qs, answer(u"csv"_qs));
        QCOMPARE(QFileInfo(suggested().last()).fileName(), u"代发工资清单-2026-12-全部部门.csv"_qs);
        QFile csv(answer(u"csv"_qs));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(FromGb18030(csv.readAll()).split(u"\r\n"_qs).value(2),
                 u"2,李四,110101199202022345,建设银行,6217000010002000,12345.67"_qs);
        // The file is written all the same; the message tells of the two employees left out of the
        // payment.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"有 2 名员工未列入代发，见清单末尾。"_qs});

        ControlOf<QComboBox>(window, u"cboDepartment"_qs)->setCurrentText(u"销售部"_qs);
        QCOMPARE(paid->rowCount(), 1);
        QCOMPARE(unpaid->rowCount(), 0);
        pressSaving(window, u"cmdExport"_qs, answer(u"xlsx"_qs));
        QCOMPARE(ReadFirstSheet(answer(u"xlsx"_qs)).value(2).value(1), QVariant(u"李四"_qs));
    }

    // A save dialog's answer that names what the program runs on, or no regular file, is refused by
    // every window's save, and left as it was.
    void savesRefuseWhatTheProgramRunsOn_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target"); // in the catalog's folder
        QTest::addColumn<QString>("reason");
        const QString catalog = u"它是正在使用的数据库文件。"_qs;
        const QString notRegular = u"它不是普通文件。"_qs;
        const QString bank = u"menuBankList"_qs, payslips = u"menuPayslip"_qs, summary = u"menuSummary"_qs;
        QTest::newRow("bank csv over the catalog") << bank << u"cmdCsv"_qs << u"db_rlgl.sqlite"_qs << catalog;
        QTest::newRow("bank workbook over its log")
            << bank << u"cmdExport"_qs << u"db_rlgl.sqlite-wal"_qs << catalog;
        QTest::newRow("payslips over a link to the catalog")
            << payslips << u"cmdPdf"_qs << u"link-to-catalog"_qs << catalog;
        QTest::newRow("bank csv over the settings")
            << bank << u"cmdCsv"_qs << u"UserDefault.ini"_qs << u"它是程序的设置文件。"_qs;
        // "(key)" is no file name: the test body puts SecretKeyPath() in its place, as the key is
        // not looked for in the catalog's folder.
        QTest::newRow("summary over the key")
            << summary << u"cmdExport"_qs << u"(key)"_qs << u"它是保护数据库密码的密钥文件。"_qs;
        QTest::newRow("chart over a folder") << summary << u"cmdSaveChart"_qs << u"folder"_qs << notRegular;
        QTest::newRow("payslip workbook over a device like /dev/full")
            << payslips << u"cmdWorkbook"_qs << DeviceName << notRegular;
        QTest::newRow("bank csv over a link to /dev/full")
            << bank << u"cmdCsv"_qs << u"link-to-device"_qs << notRegular;
    }
    void savesRefuseWhatTheProgramRunsOn()
    {
        QFETCH(QString, menu);
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const bool embedded = m_catalog->engine() == Engine::Sqlite;
        // Matches the reason for the catalog rows alone. The key's reason speaks of 数据库密码, not
        // 数据库文件, so that row also runs against a server.
        if (!embedded && reason.contains(u"数据库文件"_qs))
            QSKIP("a catalog on a server has no file");
        const QString catalogFile = m_catalog->folder() + u"db_rlgl.sqlite"_qs;
        QVERIFY(QDir().mkdir(m_catalog->folder() + u"folder"_qs));
        // On a server the first link is passed over, as there is no file to link to. If one link
        // cannot be made, linked is false for both, and the rows that need a link are skipped.
        const bool linked =
            (!embedded || MakeSymbolicLink(catalogFile, m_catalog->folder() + u"link-to-catalog"_qs)) &&
            MakeSymbolicLink(SystemDevice, m_catalog->folder() + u"link-to-device"_qs);
        if (target.startsWith(u"link-to"_qs) && !linked)
            QSKIP(NoSymbolicLinks);
        // The device is made for the row that names it and for no other, so the remaining rows
        // need no root.
        if (target == DeviceName && !MakeDevice(m_catalog->folder() + target))
            QSKIP("a device node needs root");
        const QString path = target == u"(key)"_qs ? SecretKeyPath() : m_catalog->folder() + target;
        // Empty for a folder or a device, where the comparison of contents says little; the isFile
        // checks further down cover the devices instead. For a link it is the content of the file
        // linked to.
        const QByteArray before = bytesOf(path);
        const QByteArray settings = bytesOf(SettingsFilePath());
        const QVariant records = m_catalog->scalar(u"select count(*) from 工资表"_qs);

        // The windows are used as they open, with the latest month and all departments, so there
        // are records and the save dialog is reached.
        pressSaving(openChild(menu), button, path);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"保存失败：不能写入 %1："_qs.arg(QDir::toNativeSeparators(path)) + reason});
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(bytesOf(SettingsFilePath()), settings);
        // A save that put a new file in the device's place would turn it into a regular file. In
        // rows without the device the path does not exist, which also gives false.
        QCOMPARE(QFileInfo(m_catalog->folder() + DeviceName).isFile(), false);
        QCOMPARE(QFileInfo(SystemDevice).isFile(), false);
        QCOMPARE(m_opened, QStringList());
        // Counting again through the connection shows that the catalog can still be read and has
        // kept its records.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表"_qs), records);
    }

    void bankAccountChecks_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // the account stored after it; empty for none
        QTest::newRow("saved, blanks dropped") << u"招商银行"_qs << u"6225 8801 2345 6789"_qs
                                               << u"银行账户已保存。"_qs << u"6225880123456789"_qs;
        QTest::newRow("no bank") << QString() << u"6225880123456789"_qs << u"请输入开户银行。"_qs
                                 << QString();
        // Blanks are dropped before the check, so an account of nothing but blanks counts as
        // missing.
        QTest::newRow("no account") << u"招商银行"_qs << u"  "_qs << u"请输入银行账号。"_qs << QString();
        // Blanks are forgiven but a hyphen is not.
        QTest::newRow("letters") << u"招商银行"_qs << u"6225-8801"_qs << u"银行账号只能由数字组成。"_qs
                                 << QString();
        // Seven digits, one short of the least allowed.
        QTest::newRow("too short") << u"招商银行"_qs << u"1234567"_qs << u"银行账号应为 8 到 32 位数字。"_qs
                                   << QString();
    }
    void bankAccountChecks()
    {
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        auto *list = open<EmployeeList>(u"menu_info"_qs);
        Press(list, u"CmdBank"_qs);
        QWidget *window = m_main->findChild<BankAccountEditor *>();
        QVERIFY(window);
        QCOMPARE(ControlOf<QLabel>(window, u"lblEmployee"_qs)->text(), u"员工：张三（10001）"_qs);
        // The employee already has an account, so each refused entry can be shown to leave it in
        // place.
        QCOMPARE(ControlOf<QLineEdit>(window, u"txtAccount"_qs)->text(), u"6222020200112233445"_qs);
        ControlOf<QLineEdit>(window, u"txtBank"_qs)->clear();
        ControlOf<QLineEdit>(window, u"txtAccount"_qs)->clear();
        TypeText(ControlOf<QLineEdit>(window, u"txtBank"_qs), bank);
        TypeText(ControlOf<QLineEdit>(window, u"txtAccount"_qs), account);
        Press(window, u"cmdSave"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{message});
        // An empty `stored` means the entry was refused, and the number from before must still be
        // there.
        QCOMPARE(BankAccounts::ofEmployee(u"10001"_qs)->number,
                 stored.isEmpty() ? u"6222020200112233445"_qs : stored);
    }

    void bankAccountRemoved()
    {
        auto *list = open<EmployeeList>(u"menu_info"_qs);
        Press(list, u"CmdBank"_qs);
        QWidget *window = m_main->findChild<BankAccountEditor *>();
        // The answer for the first press alone; the second press has none queued, and the test
        // expects the deletion to go through.
        m_dialogs.answers.enqueue(Dialogs::No);
        Press(window, u"cmdDelete"_qs);
        QVERIFY(BankAccounts::ofEmployee(u"10001"_qs));
        Press(window, u"cmdDelete"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList(2, u"删除该员工的银行账户吗?"_qs));
        QCOMPARE(BankAccounts::ofEmployee(u"10001"_qs), std::nullopt);
        // With no account left there is nothing to delete, so the button is off.
        QVERIFY(!ControlOf<QPushButton>(window, u"cmdDelete"_qs)->isEnabled());
    }

private:
    // The window of the menu entry, opened in the main window as the user opens it.
    template <typename Window> Window *open(const QString &menuEntry)
    {
        // Gives null when the menu entry opens a window of another class.
        return qobject_cast<Window *>(openChild(menuEntry));
    }
    static QStringList rowTexts(const QAbstractItemModel *model, int row)
    {
        QStringList texts;
        // Reads the display text, with the separators and blanks the user sees, not the underlying
        // amounts.
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(row, c).data().toString();
        return texts;
    }
    static QChart *chart(const QWidget *window, const QString &name)
    {
        return ControlOf<QChartView>(window, name)->chart();
    }
    static QLineSeries *series(const QWidget *window, int index)
    {
        // Series 0 is the gross pay and 1 the net pay; value() gives null, not a crash, for an
        // index the chart does not have.
        return qobject_cast<QLineSeries *>(chart(window, u"chartMonths"_qs)->series().value(index));
    }
    static QBarSet *bars(const QWidget *window, int index)
    {
        return qobject_cast<QBarSeries *>(chart(window, u"chartDepartments"_qs)->series().first())
            ->barSets()
            .value(index);
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        // The file type is checked before opening: a device such as /dev/full would never stop
        // giving bytes to readAll().
        return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Where the test saves a file of the suffix.
    QString answer(const QString &suffix) const { return m_folder->filePath(u"out."_qs + suffix); }
    // Presses the button, whose save dialog answers `path`; empty cancels it.
    void pressSaving(QWidget *window, const QString &button, const QString &path)
    {
        // Has to come before the press, because the dialog takes its answer while the button is
        // still being handled.
        m_dialogs.savePaths << path;
        Press(window, button);
    }
    // The paths the save dialogs proposed, in order.
    QStringList suggested() const
    {
        QStringList paths;
        // The questions pile up over a test, which is why tests that save more than once look at
        // last().
        for (const ScriptedDialogs::SaveQuestion &question : m_dialogs.saveQuestions)
            paths << question.proposedPath;
        return paths;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_opened;
};

// Widgets and charts need the full QApplication this macro creates; a guiless main would not do.
QTEST_MAIN(TstPaydayWindows)
#include "tst_payday_windows.moc"
