// The export to a spreadsheet on the engine under test: each value's cell, the workbook read back
// from its file, cancelling, the save dialog and the folder it proposes, and the hand-over to the
// desktop with its messages.
#include "BackgroundWork.h"
#include "CatalogTest.h"
#include "DesktopExport.h"
#include "Recordset.h"
#include "SheetReader.h"
#include "SpreadsheetExport.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Turns a cell into a QVariant, so that it can be compared with expected values and with cells
// read back from a file. A cell that holds neither a number nor a text becomes an invalid
// QVariant, which stands for an empty cell.
QVariant asVariant(const SheetCell &cell)
{
    if (const double *number = std::get_if<double>(&cell))
        return *number;
    if (const QString *text = std::get_if<QString>(&cell))
        return *text;
    return {};
}

// The name the exports run under; the file proposed in the save dialog begins with it, followed by
// the day.
const QString Name = QStringLiteral("工资查找");

// The box of a long export, cancelled as soon as it shows.
struct CancellingBox final : ProgressBox {
    void setProgress(qint64, qint64) override {}
    void setLabel(const QString &) override {}
    // True from the first time it is asked, so the export is cancelled as early as its box can do
    // it.
    bool wasCancelled() const override { return true; }
};

// The fixed order lets tests address records by row: 10001, 10002 and 10009 in rows 1 to 3, below
// the header. The name is in column 1 and the base pay in column 3.
const QString FiveColumns =
    u"select 员工编号, 员工姓名, 所属部门, 基本工资, 所属工资月份 from VIEW1 order by 员工编号"_qs;

} // namespace

// Tests work at three levels: SheetCellOf for single values, WriteWorkbook for a file without any
// dialog, and ExportToDesktop for the whole way with save dialog, messages and hand-over. Each
// test has a folder of its own, so exportedFiles can show that an export left exactly the files it
// should, or none.
class TstSpreadsheetExport : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_opened.clear();
        m_openerAnswer = true;
        // Notes the file and answers at once in place of the desktop. Tests about the hand-over
        // itself install another opener or remove this one.
        SetDesktopOpener([this](const QUrl &file, const std::function<void(bool)> &done) {
            m_opened << file;
            done(m_openerAnswer);
        });
        // Workbooks go to a folder of the test's own, so that it sees every file an export leaves.
        m_savedTmpdir = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        m_folder = std::make_unique<QTemporaryDir>();
        // Qt takes its temporary folder from TMPDIR on Unix, so temporary files made during a test
        // land in this folder as well.
        qputenv("TMPDIR", QFile::encodeName(m_folder->path()));

        m_catalog->exec(
            u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values ('10001', '张三', '财务部'), "
            u"('10002', '李四', '销售部')"_qs);
        // 10009 has no employee record and no base pay, which gives the exports a missing
        // department and a NULL amount to deal with.
        m_catalog->exec(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资) values "
                        u"('10001', '张三', '2026-01', 3000.25), ('10002', '李四', '2026-01', 4500), "
                        u"('10009', '王五', '2026-02', NULL)"_qs);
    }
    void cleanup()
    {
        SetDesktopOpener({});
        // A variable that was not set before is removed again and not left as an empty one,
        // because the two can mean different things to a program.
        if (m_savedTmpdir)
            qputenv("TMPDIR", *m_savedTmpdir);
        else
            qunsetenv("TMPDIR");
        // Deletes the folder with everything the test's exports wrote into it.
        m_folder.reset();
        dropCatalog();
    }

    void cellOfEachValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind"); // -1: a column the catalog does not know
        QTest::addColumn<QVariant>("cell");
        const int text = int(ColumnKind::Text), amount = int(ColumnKind::Amount),
                  whole = int(ColumnKind::Integer), date = int(ColumnKind::Date);
        const QVariant empty;
        // A QVariant made from a type alone is a NULL of that type, as a query returns it for an
        // empty field. It becomes an empty cell, not an empty text or a 0.
        QTest::newRow("NULL") << QVariant(QMetaType(QMetaType::QString)) << text << empty;
        QTest::newRow("NULL amount") << QVariant(QMetaType(QMetaType::Double)) << amount << empty;
        QTest::newRow("Chinese text") << QVariant(u"张三 丰"_qs) << text << QVariant(u"张三 丰"_qs);
        // As a number the value would lose its leading zeros, so the kind of the column decides
        // here, not the look of the text.
        QTest::newRow("digits of a text column stay text")
            << QVariant(u"00123"_qs) << text << QVariant(u"00123"_qs);
        // An amount may arrive as decimal text or as a double, and both have to become a number
        // cell.
        QTest::newRow("amount as exact text") << QVariant(u"3105.2500"_qs) << amount << QVariant(3105.25);
        QTest::newRow("amount as a double") << QVariant(4500.5) << amount << QVariant(4500.5);
        // What cannot be read as the column's kind is kept as text, so the value is not lost and
        // does not turn into 0.
        QTest::newRow("amount that is no number") << QVariant(u"abc"_qs) << amount << QVariant(u"abc"_qs);
        QTest::newRow("whole number") << QVariant(qlonglong(17)) << whole << QVariant(17.0);
        QTest::newRow("whole number as text") << QVariant(u"17"_qs) << whole << QVariant(17.0);
        // Without a known kind the type of the value itself decides: a double becomes a number,
        // and a QDateTime is written like a date.
        QTest::newRow("number of an unknown column") << QVariant(2.5) << -1 << QVariant(2.5);
        // A date without a time is written with midnight, so all cells of a date column have the
        // same form.
        QTest::newRow("date") << QVariant(QDate(2011, 8, 25)) << date << QVariant(u"2011-08-25 00:00:00"_qs);
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2011, 8, 25), QTime(14, 5, 9))) << date
                                       << QVariant(u"2011-08-25 14:05:09"_qs);
        QTest::newRow("date and time of an unknown column")
            << QVariant(QDateTime(QDate(2011, 8, 25), QTime(14, 5, 9))) << -1
            << QVariant(u"2011-08-25 14:05:09"_qs);
        // Text in a date column is read and written anew, so 2011-8-5 gets its leading zeros and a
        // time.
        QTest::newRow("date as text")
            << QVariant(u"2011-8-5"_qs) << date << QVariant(u"2011-08-05 00:00:00"_qs);
        // Fractions of a second are dropped: 09.250 becomes 09.
        QTest::newRow("date and time as text")
            << QVariant(u"2011-08-25 14:05:09.250"_qs) << date << QVariant(u"2011-08-25 14:05:09"_qs);
        QTest::newRow("date text that is no date") << QVariant(u"八月"_qs) << date << QVariant(u"八月"_qs);
        // The same text as in a date column, but here it stays as it is, with no time added.
        QTest::newRow("date-like text of a text column")
            << QVariant(u"2011-08-25"_qs) << text << QVariant(u"2011-08-25"_qs);
    }
    void cellOfEachValue()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QVariant, cell);
        // The table can hold only plain numbers, so -1 is turned back into "no kind known" here.
        const std::optional<ColumnKind> columnKind =
            kind < 0 ? std::nullopt : std::optional<ColumnKind>(ColumnKind(kind));
        QCOMPARE(TypedCell(asVariant(SheetCellOf(value, columnKind))), TypedCell(cell));
    }

    void workbookHoldsHeaderAndRecords()
    {
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        // Moves to the second record first, so that the checks show two things: the workbook still
        // begins with the first record, and the position is the same afterwards.
        rs->MoveNext();
        const QString path = m_folder->filePath(u"three.xlsx"_qs);
        QCOMPARE(WriteWorkbook(*rs, path).status, WorkbookResult::Written);

        // The NULLs of 10009 come back as invalid QVariants, that is as empty cells.
        const QList<QVariantList> expected = {
            {u"员工编号"_qs, u"员工姓名"_qs, u"所属部门"_qs, u"基本工资"_qs, u"所属工资月份"_qs},
            {u"10001"_qs, u"张三"_qs, u"财务部"_qs, 3000.25, u"2026-01"_qs},
            {u"10002"_qs, u"李四"_qs, u"销售部"_qs, 4500.0, u"2026-01"_qs},
            {u"10009"_qs, u"王五"_qs, QVariant(), QVariant(), u"2026-02"_qs},
        };
        QCOMPARE(TypedRows(ReadFirstSheet(path)), TypedRows(expected));
        QCOMPARE(rs->AbsolutePosition(), 2); // the export reads without moving
        // The workbook is the only file in the folder, so no temporary file was left beside it.
        QCOMPARE(exportedFiles(), QStringList{u"three.xlsx"_qs});
    }

    void datesBecomeDateAndTimeText()
    {
        m_catalog->exec(u"insert into 员工考勤表 (员工编号, 员工姓名, 所属工资月份, 日期, 惩罚金额) values "
                        u"('10001', '张三', '2026-01', '2011-08-25', 50)"_qs);
        std::unique_ptr<Recordset> rs = open(u"select * from 员工考勤表 "_qs);
        const QString path = m_folder->filePath(u"dates.xlsx"_qs);
        QCOMPARE(WriteWorkbook(*rs, path).status, WorkbookResult::Written);
        const QList<QVariantList> sheet = ReadFirstSheet(path);
        QCOMPARE(sheet.size(), 2);
        // The fields are looked up by name because the statement selects all columns of the table.
        // Row 0 is the header, so row 1 is the record.
        QCOMPARE(TypedCell(sheet[1].value(rs->fieldIndex(u"日期"_qs))), TypedCell(u"2011-08-25 00:00:00"_qs));
        QCOMPARE(TypedCell(sheet[1].value(rs->fieldIndex(u"惩罚金额"_qs))), TypedCell(50.0));
    }

    void cancelledWorkbookLeavesNoFile_data()
    {
        QTest::addColumn<int>("cancelAt");
        // The callback is given the number of records written so far. At 0 nothing has been
        // written; at 3 all the records have been, and cancelling must still prevent the file.
        QTest::newRow("before the first record") << 0;
        QTest::newRow("after the last record") << 3;
    }
    void cancelledWorkbookLeavesNoFile()
    {
        QFETCH(int, cancelAt);
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        QList<int> reports;
        const WorkbookResult result =
            WriteWorkbook(*rs, m_folder->filePath(u"cancelled.xlsx"_qs), [&](int written) {
                reports << written;
                // Returning false cancels. With three records and cancelAt 3, the calls with
                // smaller counts let the writing go on.
                return written != cancelAt;
            });
        QCOMPARE(result.status, WorkbookResult::Cancelled);
        // After the refusal no further call may come, so the last count reported is the one that
        // cancelled.
        QCOMPARE(reports.last(), cancelAt);
        QCOMPARE(exportedFiles(), QStringList());
    }

    // The export runs on a thread of its own; its box cancels it, and what it made goes.
    void exportCancelledInItsBox()
    {
        QSqlDatabase db = m_catalog->db();
        // One transaction for all the rows, so that the engine does not have to commit 20000
        // times.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资) values ('10001', '2026-03', ?)"_qs);
        // Enough records to keep the export running long enough for its box to show and cancel it.
        for (int i = 0; i < 20000; ++i) {
            insert.addBindValue(i);
            insert.exec();
        }
        db.commit();
        std::unique_ptr<Recordset> rs = open(u"select * from VIEW1 "_qs);
        // Without a delay the box shows at once and the cancelling does not depend on how fast the
        // machine is.
        SetProgressDelay(0);
        InstallProgressBoxes([](const QString &) { return std::make_unique<CancellingBox>(); });
        m_dialogs.savePaths << m_folder->filePath(u"工资.xlsx"_qs);
        const ExportOutcome outcome = ExportToDesktop(rs.get(), Name, nullptr);
        // The box and the delay are put back before the first check, because a failing QCOMPARE
        // returns from the function and would leave them set for the following tests.
        InstallProgressBoxes({});
        SetProgressDelay(500);
        QCOMPARE(outcome, ExportOutcome::Cancelled);
        // The background thread has to be finished before the folder is looked at, or a file it is
        // still clearing away could be counted.
        FinishBackgroundWork();
        QCOMPARE(exportedFiles(), QStringList());
        QCOMPARE(m_opened, QList<QUrl>());
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    void nothingToExportStartsNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("no result set") << QString();
        QTest::newRow("empty result") << u"select * from VIEW1 where 员工编号 = 'none'"_qs;
    }
    void nothingToExportStartsNothing()
    {
        QFETCH(QString, statement);
        // A null recordset is what a window has when it shows no result, as after a refused
        // search.
        std::unique_ptr<Recordset> rs = statement.isEmpty() ? nullptr : open(statement);
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::NothingToExport);
        QCOMPARE(m_opened, QList<QUrl>());
        // The user must not be asked for a file name when there is nothing to put into the file.
        QCOMPARE(m_dialogs.saveQuestions.size(), 0);
        QCOMPARE(exportedFiles(), QStringList());
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // The documents folder at first, then the folder of the last export; a name already there is
    // not proposed again, and a file the user chooses to replace is replaced whole.
    void workbookIsKeptWhereTheUserChooses()
    {
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        const QString day = QDate::currentDate().toString(u"yyyy-MM-dd"_qs);
        const QString chosen = m_folder->filePath(u"一月.xlsx"_qs);
        m_dialogs.savePaths << chosen;
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents folder may be missing on a test machine; the export is then expected to
        // propose the home folder.
        const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        // value() returns a copy, which the reference keeps alive, so the later exports adding to
        // the list do not disturb it.
        const ScriptedDialogs::SaveQuestion &first = m_dialogs.saveQuestions.value(0);
        QCOMPARE(first.title, u"保存工作簿"_qs);
        QCOMPARE(first.filter, u"Excel 工作簿 (*.xlsx)"_qs);
        QCOMPARE(first.proposedPath, QDir(start).filePath(u"工资查找-"_qs + day + u".xlsx"_qs));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(chosen)});
        // The header and three records.
        QCOMPARE(ReadFirstSheet(chosen).size(), 4);

        // Saved where proposed, twice: the second proposal does not take the first one's name.
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);
        QCOMPARE(m_dialogs.saveQuestions.size(), 3);
        // No path was queued for these exports, so the dialog took the proposal. The folder is now
        // the one the first export was saved in.
        QCOMPARE(m_dialogs.saveQuestions[1].proposedPath,
                 m_folder->filePath(u"工资查找-"_qs + day + u".xlsx"_qs));
        QCOMPARE(m_dialogs.saveQuestions[2].proposedPath,
                 m_folder->filePath(u"工资查找-"_qs + day + u"-2.xlsx"_qs));

        // A smaller result than the four rows already in the chosen file, so that any rows left
        // over from the old workbook would show.
        const std::unique_ptr<Recordset> one =
            open(u"select 员工编号 from VIEW1 where 员工编号 = '10001'"_qs);
        m_dialogs.savePaths << chosen;
        QCOMPARE(ExportToDesktop(one.get(), Name, nullptr), ExportOutcome::Written);
        // The header and one record; nothing of the former workbook remains.
        QCOMPARE(ReadFirstSheet(chosen).size(), 2);
        // The chosen file, the proposed one and its -2. The last export replaced a file and added
        // none.
        QCOMPARE(exportedFiles().size(), 3);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    void cancelledSaveDialogWritesNothing()
    {
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        // An empty path is the dialog's answer when the user cancels it.
        m_dialogs.savePaths << QString();
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::NoFileChosen);
        QCOMPARE(m_opened, QList<QUrl>());
        QCOMPARE(exportedFiles(), QStringList());
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    // A folder that cannot take the workbook is told, and is not proposed the next time.
    void workbookThatCannotBeSavedIsTold()
    {
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        // The folder gone is never made, so creating the file in it has to fail.
        const QString nowhere = m_folder->filePath(u"gone/工资.xlsx"_qs);
        m_dialogs.savePaths << nowhere;
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Failed);
        // The message names the folder, in the platform's notation, and the reason the system
        // gives.
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"导出失败：无法在 %1 建立文件：No such file or directory"_qs.arg(
                     QDir::toNativeSeparators(m_folder->filePath(u"gone"_qs)))});
        QCOMPARE(m_opened, QList<QUrl>());
        // The second export is cancelled in its dialog; it is run only to see which path is
        // proposed after the failure.
        m_dialogs.savePaths << QString();
        ExportToDesktop(rs.get(), Name, nullptr);
        QVERIFY(!m_dialogs.saveQuestions.last().proposedPath.contains(u"gone"_qs));
    }

    // Whether the desktop's program took the file may be known at once or only later; a failure is
    // told with the file's place either way.
    void workbookNoProgramTakesIsToldWithItsPath_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("told at once") << false;
        QTest::newRow("told later") << true;
    }
    void workbookNoProgramTakesIsToldWithItsPath()
    {
        QFETCH(bool, later);
        SetDesktopOpener([this, later](const QUrl &file, const std::function<void(bool)> &done) {
            m_opened << file;
            // The later answer comes from the event loop, after this function has returned. The
            // timer's function therefore holds its own copy of done, since the reference would no
            // longer be valid by then.
            if (later)
                QTimer::singleShot(0, [done] { done(false); });
            else
                done(false);
        });
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        const QString path = m_folder->filePath(u"工资.xlsx"_qs);
        m_dialogs.savePaths << path;
        // The outcome is about the file, not the program: it was written, so the export counts as
        // done even though nothing opened it.
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);
        // Waits, because in the later case the message comes only once the event loop has run.
        QTRY_COMPARE(m_dialogs.messages.size(), 1);
        // The file is kept, as the message sends the user to it.
        QVERIFY(QFileInfo::exists(path));
        const ScriptedDialogs::Message &box = m_dialogs.messages[0];
        QCOMPARE(box.text,
                 u"未能用表格程序打开导出的工作簿。文件已保存在：\n"_qs + QDir::toNativeSeparators(path));
        QCOMPARE(box.buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(box.icon, Dialogs::Icon::None);
        QCOMPARE(box.title, AppTitle);
    }

    // The desktop's own hand-over: xdg-open gets the file, and its exit status tells whether a
    // program took it.
    void xdgOpenTellsWhetherAProgramTookTheFile_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("messages");
        QTest::newRow("opened") << 0 << 0;
        QTest::newRow("no program for the file") << 3 << 1;
    }
    void xdgOpenTellsWhetherAProgramTookTheFile()
    {
        QFETCH(int, exitCode);
        QFETCH(int, messages);
        // Removing the opener set in init brings back the real hand-over, which starts xdg-open.
        SetDesktopOpener({});
        QTemporaryDir bin;
        // The script leaves the argument it was given in this file, which shows both that it ran
        // and what it received.
        const QString handed = bin.filePath(u"handed"_qs);
        QFile script(bin.filePath(u"xdg-open"_qs));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Written aside and renamed, so that the file the test waits for is never seen half written.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\nexit %2\n")
                .arg(handed)
                .arg(exitCode)
                .toUtf8());
        // The script has to be written out and closed before it is run: the system refuses to
        // execute a file that is open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The script's folder goes in front, so it is found before an installed xdg-open. The rest
        // of the path stays, because the script itself needs mv.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        // Restores the path on each way out of the function, also when a failing check returns
        // early.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

        std::unique_ptr<Recordset> rs = open(FiveColumns);
        const QString chosen = m_folder->filePath(u"工资.xlsx"_qs);
        m_dialogs.savePaths << chosen;
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);
        QTRY_VERIFY(QFileInfo::exists(handed));
        QFile told(handed);
        QVERIFY(told.open(QIODevice::ReadOnly));
        // The program is given the plain local path, not a file URL.
        QCOMPARE(QString::fromUtf8(told.readAll()), chosen);
        QTRY_COMPARE(m_dialogs.messages.size(), messages);
        // Where no message is expected the check above is true at once, so a little time is
        // allowed for an unwanted one to turn up before counting again.
        QTest::qWait(100);
        QCOMPARE(m_dialogs.messages.size(), messages);
    }

    // A text longer than a cell takes is cut to it, never between the halves of a character; every
    // record is exported, and one message says how many cells were cut.
    void textsBeyondACellAreCutWithOneMessage()
    {
        // Exactly as long as a cell takes, so it must be neither cut nor counted in the message.
        const QString atTheLimit(CellTextLimit, u'张');
        const QString beyond(CellTextLimit + 1000, u'x');
        // The emoji takes two UTF-16 units, so the text is one unit too long and the limit falls
        // between its halves. With a limit of 32767 there are 32766 letters, and the emoji would
        // fill units 32767 and 32768.
        const QString pairAcrossTheLimit = QString(CellTextLimit - 1, u'a') + u"😀"_qs;
        for (const auto &[number, name] :
             {std::pair{u"10001"_qs, atTheLimit}, {u"10002"_qs, beyond}, {u"10009"_qs, pairAcrossTheLimit}})
            m_catalog->exec(u"update 工资表 set 员工姓名 = ? where 员工编号 = ?"_qs, {name, number});
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        m_dialogs.savePaths << m_folder->filePath(u"长文字.xlsx"_qs);

        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr), ExportOutcome::Written);

        QCOMPARE(m_opened.size(), 1);
        const QList<QVariantList> sheet = ReadFirstSheet(m_opened[0].toLocalFile());
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(sheet[1].value(1).toString(), atTheLimit);
        QCOMPARE(sheet[2].value(1).toString(), beyond.left(CellTextLimit));
        // Cut one unit earlier than the limit, so the whole emoji goes and no lone half of it is
        // left.
        QCOMPARE(sheet[3].value(1).toString(), pairAcrossTheLimit.left(CellTextLimit - 1));
        // The cell after a cut one still holds its own value, so cutting a text does not upset the
        // rest of the row.
        QCOMPARE(TypedCell(sheet[2].value(3)), TypedCell(4500.0));
        // Two cells were cut, 10002's and 10009's; the text exactly at the limit is not among
        // them.
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{
                     u"有 2 个单元格的文字超过了单元格能容纳的 32767 个字符，已截断为前 32767 个字符。"_qs});
    }

    void recordsBeyondTheSheetAreRefused_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<ExportOutcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        // The three records stand against a limit of 2 and then of 3, so both sides of the
        // boundary are tried. The header does not count toward the limit.
        QTest::newRow("one record too many")
            << 2 << ExportOutcome::TooManyRecords
            << QStringList{u"一张工作表最多能容纳 2 条记录，这次的结果有 3 条记录，没有导出。"_qs};
        QTest::newRow("exactly as many as the sheet takes") << 3 << ExportOutcome::Written << QStringList();
    }
    void recordsBeyondTheSheetAreRefused()
    {
        QFETCH(int, limit);
        QFETCH(ExportOutcome, outcome);
        QFETCH(QStringList, messages);
        std::unique_ptr<Recordset> rs = open(FiveColumns);
        m_dialogs.savePaths << m_folder->filePath(u"工资.xlsx"_qs);
        // The small limit is passed in, so the test does not need as many records as a real sheet
        // holds.
        QCOMPARE(ExportToDesktop(rs.get(), Name, nullptr, limit), outcome);
        QCOMPARE(m_dialogs.messageTexts(), messages);
        // A file exists just when one was handed to the desktop, so a refused export leaves
        // nothing behind, not even a part of the records.
        QCOMPARE(exportedFiles().size(), m_opened.size());
        QCOMPARE(m_opened.size(), outcome == ExportOutcome::Written ? 1 : 0);
    }

private:
    std::unique_ptr<Recordset> open(const QString &statement)
    {
        return Recordset::open(OpenConnection(), statement, {});
    }
    QStringList exportedFiles() const
    {
        // Hidden files are listed too, so that a temporary file with a leading dot would be
        // noticed. Folders are not, so one made inside the test's folder does not count.
        return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Held by pointer so that each test can get a new folder and cleanup can delete the old one.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::optional<QByteArray> m_savedTmpdir;
    QList<QUrl> m_opened;
    bool m_openerAnswer = true;
};

QTEST_MAIN(TstSpreadsheetExport)
#include "tst_spreadsheet_export.moc"
