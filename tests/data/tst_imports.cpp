// The import on the engine under test: every row of the file checked as the editors check it and
// named by its line, and nothing written before the rows that pass are written together.
#include "CatalogTest.h"
#include "Database.h"
#include "DbErrorText.h"
#include "Imports.h"
#include "MonthClosings.h"
#include "XlsxBook.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each call opens a connection of its own with the program's parameters. The import reads and
// writes through it, while the tests look at the outcome through m_catalog, from outside that
// connection.
ConnectionPtr programConnection()
{
    return OpenPrivateConnection(ProgramConnectionParams());
}

} // namespace

// Each test takes the import's own path: a file or text becomes SheetRows, takeFirst() removes the
// heading row and hands it to mapByHeadings, checkRows gives every remaining row a problem text or
// an empty one, and writeRows stores the rows without a problem. The order matters, because the
// map must exist before the check and writeRows works from the result of the check, not from the
// file.
class TstImports : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        // The tests rely on these two employees: reward and attendance rows must name one of them,
        // 10001 is the id that "already exists" when employees are imported, and row counts in the
        // employee table start from 2.
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名, 性别, 身份证号, 所属部门ID) values "
                        u"('10001', '张三', '男', '110101199001011234', '研发部'), "
                        u"('10002', '李四', '女', '110101199202022345', '销售部')"_qs);
    }
    // Qt Test runs this after a failed test too, so no catalog is left for the next one.
    void cleanup() { dropCatalog(); }

    void thousandRowsWithOneBadRowFromLibxlsxwriter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"奖励.xlsx"_qs);
        XlsxBook book(path);
        QString error;
        QVERIFY2(book.open(u"奖励"_qs, error), qPrintable(error));
        const QStringList headings = {u"员工编号"_qs, u"所属工资月份"_qs, u"奖励项目"_qs, u"奖励金额"_qs,
                                      u"日期"_qs};
        for (int c = 0; c < headings.size(); ++c)
            book.text(0, c, headings[c]);
        for (int r = 1; r <= 1000; ++r) {
            // Odd rows go to 10001 and even rows to 10002, 500 each. The bad row, 737, is odd, so
            // 10002 keeps all 500 of its rows and 10001 is left with 499.
            book.text(r, 0, r % 2 ? u"10001"_qs : u"10002"_qs);
            book.text(r, 1, u"2026-12"_qs);
            book.text(r, 2, u"全勤"_qs);
            // Row 738 of the sheet holds no number.
            if (r == 737)
                book.text(r, 3, u"一百"_qs);
            else
                book.number(r, 3, 10.25, XlsxBook::Count);
            book.number(r, 4, 46359, XlsxBook::Count); // a date typed as its serial number
        }
        // The workbook has to be closed before it is read back: only then is the file complete on
        // disk.
        QCOMPARE(book.close().status, OutputResult::Written);

        QList<SheetRow> rows = ReadSheetFile(path, TextEncoding::Detect);
        QCOMPARE(rows.size(), 1001);
        // takeFirst() shortens rows to the 1000 data rows. Each row carries its own line number,
        // so removing the heading does not shift the lines named in the messages.
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Rewards, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, Imports::Table::Rewards, rows, map, {});
        QCOMPARE(check.validCount(), 999);
        QStringList problems;
        // Only failing rows are collected and the whole list is compared, so a wrong complaint
        // about a good row fails the test as well as a missing one.
        for (const Imports::CheckedRow &row : check.rows)
            if (!row.problem.isEmpty())
                problems << row.problem;
        QCOMPARE(problems, QStringList{u"第 738 行：“奖励金额”不能取值“一百”：请输入数字。"_qs});
        // The check has already passed 999 rows here, yet the table must still be empty: checking
        // alone stores nothing.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工奖励表"_qs).toInt(), 0);

        // The failing row is still in check; writeRows passes over it and returns the number of
        // rows it wrote, 999 of 1000.
        QCOMPARE(Imports::writeRows(connection, check, {}), 999);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工奖励表"_qs).toInt(), 999);
        // The names as the name pick fills them, the dates from their serial numbers.
        QCOMPARE(
            m_catalog
                ->scalar(u"select count(*) from 员工奖励表 where 员工编号 = '10002' and 员工姓名 = '李四' "
                         u"and 日期 = ? and 奖励金额 = 10.25"_qs,
                         {QDate(2026, 12, 3)})
                .toInt(),
            500);
    }

    void everyEditorCheckNamesItsLine()
    {
        // A GBK file as a spreadsheet program saves it on a Chinese Windows.
        const QString text = u"员工ID,姓名,性别,身份证号,所属部门ID,出生日期,地址\r\n"
                             u"10003,王五,男,110101199303033456,研发部,1993-03-03,北京\r\n"
                             u"1004,赵六,男,110101199404044567,研发部,,\r\n"
                             u"10005,,男,110101199505055678,研发部,,\r\n"
                             u"10001,张三,男,110101199001011234,研发部,,\r\n"
                             u"10003,王五,男,110101199303033456,研发部,,\r\n"
                             u"10006,孙七,女,11010119960606,研发部,,\r\n"
                             u"10007,周八,女,110101199707076789,,,\r\n"
                             u"10008,吴九,女,110101199808087890,销售部,1998-02-30,\r\n"
                             u" 10009 ,郑十,女,110101199909098901,销售部,,\r\n"_qs;
        QList<SheetRow> rows = ReadCsv(GbkBytes(text), TextEncoding::Detect);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Employees, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, Imports::Table::Employees, rows, map, {});
        QStringList problems;
        // Passing rows are added too, as empty strings, so entry i of the list belongs to line i +
        // 2 of the file.
        for (const Imports::CheckedRow &row : check.rows)
            problems << row.problem;
        QCOMPARE(
            problems,
            (QStringList{{},
                         u"第 3 行：员工ID不是5位； "_qs,
                         u"第 4 行：姓名为空； "_qs,
                         u"第 5 行：该员工信息已经存在，重复添加!"_qs,
                         u"第 6 行：员工ID与第 2 行相同，重复添加!"_qs,
                         u"第 7 行：身份证号不是18位； "_qs,
                         u"第 8 行：所属部门ID为空； "_qs,
                         u"第 9 行：“出生日期”不能取值“1998-02-30”：请输入存在的日期，格式为 yyyy-MM-dd。"_qs,
                         {}}));
        QCOMPARE(Imports::writeRows(connection, check, {}), 2);
        QCOMPARE(m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10003'"_qs).toString(),
                 u"北京"_qs);
        // The id as the editor finds it again; a column the file lacks is empty text, as the editor writes
        // it.
        QCOMPARE(m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10009'"_qs).toString(),
                 QString());
        // A NULL would also have passed the comparison with QString(), since both turn into empty
        // text; only isNull() tells them apart.
        QVERIFY(!m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10009'"_qs).isNull());
    }

    // Each row is the single data line that recordChecks() puts under the headings, hence "第 2 行"
    // in the messages. Its fields are employee, month, item and amount.
    void recordChecks_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("problem");
        QTest::newRow("valid") << u"10001,2026-12,迟到,50"_qs << QString();
        QTest::newRow("unknown employee")
            << u"10009,2026-12,迟到,50"_qs << u"第 2 行：员工编号“10009”不是已有员工的员工ID。"_qs;
        QTest::newRow("no employee") << u",2026-12,迟到,50"_qs << u"第 2 行：员工编号为空； "_qs;
        QTest::newRow("month of one digit")
            << u"10001,2026-1,迟到,50"_qs << u"第 2 行：“所属工资月份”必须写作 yyyy-MM（例如 2026-12）。"_qs;
        // 1e30 is a number, so it fails on its size and not as text. The limits are those of a
        // signed 64-bit integer counting ten-thousandths: 9223372036854775807 / 10000 =
        // 922337203685477.5807.
        QTest::newRow("amount too large")
            << u"10001,2026-12,迟到,1e30"_qs
            << u"第 2 行：“惩罚金额”不能取值“1e30”：金额超出范围（-922337203685477.5808 至 922337203685477.5807）。"_qs;
        QTest::newRow("empty amount is none") << u"10001,2026-12,迟到,"_qs << QString();
        // Correct in form, but recordChecks() has closed this month. The other rows use different
        // months, so that the closing does not affect them.
        QTest::newRow("closed month")
            << u"10001,2026-11,迟到,50"_qs << u"第 2 行：2026-11 已结账，不能修改。"_qs;
    }
    void recordChecks()
    {
        QFETCH(QString, row);
        QFETCH(QString, problem);
        // init() makes a new catalog for every data row, so the month is closed again each time,
        // and before checkRows looks at it.
        MonthClosings::close(u"2026-11"_qs);
        QList<SheetRow> rows =
            ReadCsv((u"员工编号,所属工资月份,考勤项目,惩罚金额\n"_qs + row).toUtf8(), TextEncoding::Utf8);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Attendance, rows.takeFirst().cells);
        const Imports::Check check =
            Imports::checkRows(programConnection(), Imports::Table::Attendance, rows, map, {});
        QCOMPARE(check.rows.value(0).problem, problem);
    }

    // The first employee could be stored and the second cannot, which shows whether the first is
    // taken back when a later row fails.
    void aFailedWriteWritesNothing()
    {
        QList<SheetRow> rows =
            ReadCsv("员工ID,姓名,性别,身份证号,所属部门ID\n10003,王五,男,110101199303033456,研发部\n"
                    "10004,赵六,男,110101199404044567,研发部\n",
                    TextEncoding::Utf8);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Employees, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, Imports::Table::Employees, rows, map, {});
        QCOMPARE(check.validCount(), 2);
        // Another copy adds the second employee between the check and the write.
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values ('10004', '赵六')"_qs);
        const QString error = DbErrorText([&] { Imports::writeRows(connection, check, {}); });
        QVERIFY2(error.startsWith(u"第 3 行没有写入："_qs), qPrintable(error));
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工基本信息表"_qs).toInt(), 3);

        // Stopped half-way: nothing either.
        m_catalog->exec(u"delete from 员工基本信息表 where 员工ID = '10004'"_qs);
        // The callback gets the number of rows done, and false stops the write. It agrees while
        // nothing is done and refuses once a row is, so the cancelled write has work to undo. The
        // earlier check is used again, its rows being free once 10004 is deleted.
        const QString stopped = DbErrorText(
            [&] { Imports::writeRows(connection, check, [](int done, int) { return done == 0; }); });
        QCOMPARE(stopped, u"导入已取消。"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工基本信息表"_qs).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstImports)
#include "tst_imports.moc"
