// The import on the engine under test: every row of the file checked as the editors check it and
// named by its line, and nothing written before the rows that pass are written together.
#include "Amount.h"
#include "AttendanceFile.h"
#include "CatalogTest.h"
#include "Database.h"
#include "DateText.h"
#include "DbErrorText.h"
#include "Imports.h"
#include "MonthClosings.h"
#include "PeakMemory.h"
#include "XlsxBook.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each call opens another connection, so a test that has to check and write on the same one keeps
// the pointer.
ConnectionPtr programConnection()
{
    return OpenPrivateConnection(ProgramConnectionParams());
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so every case
// starts from a new catalog with the same two departments and two employees. Row counts of the
// employee table in the tests include those two.
class TstImports : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_catalog->exec(
            u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部'), ('02', '销售部')"_qs);
        // The department column holds the department's name, not its number from the department
        // table. The imported rows do the same, and a department is refused when no department has
        // that name.
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名, 性别, 身份证号, 所属部门ID) values "
                        u"('10001', '张三', '男', '110101199001011234', '研发部'), "
                        u"('10002', '李四', '女', '110101199202022345', '销售部')"_qs);
    }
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
            book.text(r, 0, r % 2 ? u"10001"_qs : u"10002"_qs);
            book.text(r, 1, u"2026-12"_qs);
            book.text(r, 2, u"全勤"_qs);
            // Row 738 of the sheet holds no number.
            if (r == 737)
                book.text(r, 3, u"一百"_qs);
            else
                book.number(r, 3, 10.25, XlsxBook::Count);
            // 46359 is the serial number of 2026-12-03, the date the stored rows are compared with
            // below. It is written as a plain number, so the import has to turn it into a date
            // from the column's meaning.
            book.number(r, 4, 46359, XlsxBook::Count); // a date typed as its serial number
        }
        // libxlsxwriter puts the workbook together when it is closed, so the file can be read only
        // after this.
        QCOMPARE(book.close().status, OutputResult::Written);

        SheetRows rows = ReadSheetFile(path, TextEncoding::Detect);
        QCOMPARE(rows.size(), 1001);
        // takeFirst removes the headings from the rows as it hands over their cells, so the check
        // sees data rows only. Each row carries its own line number, which is why the bad one is
        // still reported as 738 afterwards.
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Rewards, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, Imports::Table::Rewards, rows, map, {});
        QCOMPARE(check.validCount(), 999);
        QStringList problems;
        for (const Imports::CheckedRow &row : check.rows)
            if (!row.problem.isEmpty())
                problems << row.problem;
        QCOMPARE(problems, QStringList{u"第 738 行：“奖励金额”不能取值“一百”：请输入数字。"_qs});
        // The check has run over the whole file by now, and the table is still empty: checkRows
        // reads and judges, and writing is left to writeRows.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工奖励表"_qs).toInt(), 0);

        // The 500 rows of 10002 are equal in every column, and so are the 499 good ones of 10001.
        // All are written, because reward rows that repeat within one file are separate records.
        // The false leaves out rows the catalog already holds, of which there are none here.
        QCOMPARE(Imports::writeRows(connection, check, false, {}).rows, 999);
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
        // The bytes are GBK and the encoding is left to detection, so the Chinese headings and
        // values below also depend on the right guess.
        SheetRows rows = ReadCsv(GbkBytes(text), TextEncoding::Detect);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Employees, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, Imports::Table::Employees, rows, map, {});
        QStringList problems;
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
        // The check holds all nine rows, but only those without a problem are written: 10003 and
        // 10009.
        QCOMPARE(Imports::writeRows(connection, check, false, {}).rows, 2);
        QCOMPARE(m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10003'"_qs).toString(),
                 u"北京"_qs);
        // The id as the editor finds it again; a column the file lacks is empty text, as the editor writes
        // it.
        QCOMPARE(m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10009'"_qs).toString(),
                 QString());
        // A null QString equals an empty one, so the comparison above would pass for NULL too.
        // This line tells the two apart.
        QVERIFY(!m_catalog->scalar(u"select 地址 from 员工基本信息表 where 员工ID = '10009'"_qs).isNull());
    }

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
        // 1e30 is read as a number, so the message names the range and not a missing number.
        QTest::newRow("amount too large")
            << u"10001,2026-12,迟到,1e30"_qs
            << u"第 2 行：“惩罚金额”不能取值“1e30”：金额超出范围（-99999999999.9999 至 99999999999.9999）。"_qs;
        QTest::newRow("empty amount is none") << u"10001,2026-12,迟到,"_qs << QString();
        QTest::newRow("closed month")
            << u"10001,2026-11,迟到,50"_qs << u"第 2 行：2026-11 已结账，不能修改。"_qs;
    }
    void recordChecks()
    {
        QFETCH(QString, row);
        QFETCH(QString, problem);
        // The month is closed before the check and for each data row anew, since every row has a
        // fresh catalog. Only the row for 2026-11 is affected; the others use December or a month
        // that is refused for its form.
        MonthClosings::close(u"2026-11"_qs);
        SheetRows rows =
            ReadCsv((u"员工编号,所属工资月份,考勤项目,惩罚金额\n"_qs + row).toUtf8(), TextEncoding::Utf8);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Attendance, rows.takeFirst().cells);
        const Imports::Check check =
            Imports::checkRows(programConnection(), Imports::Table::Attendance, rows, map, {});
        QCOMPARE(check.rows.value(0).problem, problem);
    }

    // What the catalog could not give back as the file has it, and every problem of a row at once.
    void refusals_data()
    {
        QTest::addColumn<Imports::Table>("table");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("problem");
        // The two helpers fix the table and with it the order of the cells: six for an employee,
        // ending in the birth date, five for a reward, ending in the amount. The test relies on
        // that last cell.
        const auto employee = [](const QString &name, const QString &row, const QString &problem) {
            QTest::newRow(qPrintable(name)) << Imports::Table::Employees << row << problem;
        };
        const auto reward = [](const QString &name, const QString &row, const QString &problem) {
            QTest::newRow(qPrintable(name)) << Imports::Table::Rewards << row << problem;
        };
        const QString range = u"金额超出范围（-99999999999.9999 至 99999999999.9999）。"_qs;
        employee(u"known department"_qs, u"10003,王五,男,110101199303033456,研发部,1990-01-01"_qs, {});
        employee(u"unknown department"_qs, u"10003,王五,男,110101199303033456,市场部,"_qs,
                 u"第 2 行：所属部门ID“市场部”不是部门表里的部门。"_qs);
        // All five problems are reported in one message, in the order of the checks and with the
        // line named once at the front.
        employee(
            u"every problem of the row"_qs, u"1004,,男,123,市场部,1990-02-30"_qs,
            u"第 2 行：员工ID不是5位； 姓名为空； 身份证号不是18位； 所属部门ID“市场部”不是部门表里的部门。"
            u"“出生日期”不能取值“1990-02-30”：请输入存在的日期，格式为 yyyy-MM-dd。"_qs);
        // The literal's length is known at compile time, so the text goes on past the NUL and the
        // whole name reaches the check.
        employee(u"NUL in a name"_qs, u"10003,王\0五,男,110101199303033456,研发部,"_qs,
                 u"第 2 行：“姓名”不能含有空字符（NUL）。"_qs);
        // There are five characters, so the length is right, and Unicode counts them as digits.
        // They are refused because only the ASCII digits 0 to 9 are accepted.
        employee(u"full-width digits"_qs, u"１０００３,王五,男,110101199303033456,研发部,"_qs,
                 u"第 2 行：员工ID只能由数字0-9组成； "_qs);
        // The year 99 is a real date in the right form, unlike 1990-02-30, and is refused for the
        // range alone. The next row is the first day accepted.
        employee(u"date before the pickers"_qs, u"10003,王五,男,110101199303033456,研发部,0099-12-31"_qs,
                 u"第 2 行：“出生日期”不能取值“0099-12-31”：日期必须在 0100-01-01 至 9999-12-31 之间。"_qs);
        employee(u"first day of the pickers"_qs, u"10003,王五,男,110101199303033456,研发部,0100-01-01"_qs,
                 {});
        reward(u"largest amount"_qs, u"10001,2026-12,2026-12-03,全勤,99999999999.9999"_qs, {});
        reward(u"beyond the amounts"_qs, u"10001,2026-12,2026-12-03,全勤,100000000000"_qs,
               u"第 2 行：“奖励金额”不能取值“100000000000”："_qs + range);
        reward(u"beyond the negative amounts"_qs, u"10001,2026-12,2026-12-03,全勤,-100000000000"_qs,
               u"第 2 行：“奖励金额”不能取值“-100000000000”："_qs + range);
        reward(u"five places"_qs, u"10001,2026-12,2026-12-03,全勤,1.23456"_qs,
               u"第 2 行：“奖励金额”不能取值“1.23456”：金额最多有 4 位小数。"_qs);
        // Cut to four places this amount would become zero, so it is refused instead of being
        // stored as something else.
        reward(u"a place too small"_qs, u"10001,2026-12,2026-12-03,全勤,0.00001"_qs,
               u"第 2 行：“奖励金额”不能取值“0.00001”：金额最多有 4 位小数。"_qs);
        // The fifth place is a zero, so four places hold the value exactly. What counts is the
        // value, not the number of digits typed.
        reward(u"trailing zero"_qs, u"10001,2026-12,2026-12-03,全勤,1.23450"_qs, {});
        reward(u"month before the pickers"_qs, u"10001,0000-01,2026-12-03,全勤,10"_qs,
               u"第 2 行：“所属工资月份”不能取值“0000-01”：月份必须在 0100-01 至 9999-12 之间。"_qs);
        reward(u"date before the pickers"_qs, u"10001,2026-12,0001-01-01,全勤,10"_qs,
               u"第 2 行：“日期”不能取值“0001-01-01”：日期必须在 0100-01-01 至 9999-12-31 之间。"_qs);
        reward(u"NUL in an item"_qs, u"10001,2026-12,2026-12-03,全\0勤,10"_qs,
               u"第 2 行：“奖励项目”不能含有空字符（NUL）。"_qs);
        reward(
            u"every problem of the record"_qs, u"10009,2026/12,2026-12-03,全勤,1.23456"_qs,
            u"第 2 行：员工编号“10009”不是已有员工的员工ID。“所属工资月份”必须写作 yyyy-MM（例如 2026-12）。"
            u"“奖励金额”不能取值“1.23456”：金额最多有 4 位小数。"_qs);
    }
    void refusals()
    {
        QFETCH(Imports::Table, table);
        QFETCH(QString, row);
        QFETCH(QString, problem);
        const QString headings = table == Imports::Table::Employees
                                     ? u"员工ID,姓名,性别,身份证号,所属部门ID,出生日期\n"_qs
                                     : u"员工编号,所属工资月份,日期,奖励项目,奖励金额\n"_qs;
        SheetRows rows = ReadCsv((headings + row).toUtf8(), TextEncoding::Utf8);
        const Imports::ColumnMap map = Imports::mapByHeadings(table, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();
        const Imports::Check check = Imports::checkRows(connection, table, rows, map, {});
        QCOMPARE(check.rows.value(0).problem, problem);
        // What passes is stored as the file has it.
        if (problem.isEmpty()) {
            QCOMPARE(Imports::writeRows(connection, check, false, {}).rows, 1);
            const QString stored = table == Imports::Table::Employees
                                       ? u"select 出生日期 from 员工基本信息表 where 员工ID = '10003'"_qs
                                       : u"select 奖励金额 from 员工奖励表"_qs;
            // The last cell is the birth date or the amount, depending on the table, and matches
            // the column read back above. Both sides are compared as parsed values, so 1.23450 in
            // the file equals 1.2345 in the catalog.
            const QString written = row.section(u',', -1);
            const QVariant value = m_catalog->scalar(stored);
            if (table == Imports::Table::Employees)
                QCOMPARE(DateFromVariant(value), ParseDateText(written));
            else
                QCOMPARE(Amount::fromVariant(value), Amount::parse(written));
        }
    }

    // A file imported again is seen row by row: each stored record stands for one line of the file,
    // so a line the file has once more than the catalog is new.
    void aSecondImportIsSeenAndSkipped()
    {
        // The salary record is there so that the import has a reward total to bring up to date. It
        // is the only one in the table, so the total can be read without naming the employee or
        // month.
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
            u"惩罚总额) values ('10001', '张三', '2026-12', 3000, 0, 0, 0, 0)"_qs);
        const QString once = u"员工编号,所属工资月份,日期,奖励项目,奖励金额\n"
                             u"10001,2026-12,2026-12-03,全勤,100\n"
                             u"10001,2026-12,2026-12-03,全勤,100\n"
                             u"10001,2026-12,,加班,50.5\n"_qs;
        // Each call reads the text afresh and checks it on a new connection, so it is measured
        // against what the writes before it have stored.
        const auto check = [&](const QString &text) {
            SheetRows rows = ReadCsv(text.toUtf8(), TextEncoding::Utf8);
            const Imports::ColumnMap map =
                Imports::mapByHeadings(Imports::Table::Rewards, rows.takeFirst().cells);
            return Imports::checkRows(programConnection(), Imports::Table::Rewards, rows, map, {});
        };
        const auto storedLines = [](const Imports::Check &c) {
            QList<int> lines;
            for (const Imports::CheckedRow &row : c.rows)
                if (row.stored)
                    lines << row.line;
            return lines;
        };
        const auto rewardTotal = [&] {
            return Amount::fromVariant(m_catalog->scalar(u"select 奖励总额 from 工资表"_qs));
        };
        const Imports::Check first = check(once);
        // The two equal lines of the file do not count as stored on account of each other; only
        // records in the catalog do. The three amounts then make 100 + 100 + 50.5 = 250.5.
        QCOMPARE(storedLines(first), QList<int>{});
        QCOMPARE(Imports::writeRows(programConnection(), first, false, {}).rows, 3);
        QCOMPARE(rewardTotal(), Amount::parse(u"250.5"));

        // The same file again, with one line more of a record it has twice and an amount written
        // otherwise: the new line is the only one to write.
        const Imports::Check again = check(once + u"10001,2026-12,2026-12-03,全勤,100.00\n"_qs);
        QCOMPARE(storedLines(again), (QList<int>{2, 3, 4}));
        // A stored row is still a valid one, so the two counts overlap: 4 valid, of which 3 are
        // stored and 1 is new.
        QCOMPARE(again.validCount(), 4);
        QCOMPARE(again.storedCount(), 3);
        const Imports::Written written = Imports::writeRows(programConnection(), again, false, {});
        QCOMPARE(written.rows, 1);
        QCOMPARE(written.salaryRecords, 1);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工奖励表"_qs).toInt(), 4);
        QCOMPARE(rewardTotal(), Amount::parse(u"350.5"));

        // Asked to, the import takes them too.
        const Imports::Check third = check(once);
        QCOMPARE(storedLines(third), (QList<int>{2, 3, 4}));
        // With true the stored rows are written again: 350.5 + 250.5 = 601.
        QCOMPARE(Imports::writeRows(programConnection(), third, true, {}).rows, 3);
        QCOMPARE(rewardTotal(), Amount::parse(u"601"));
    }

    // A large office's attendance file is checked and written in a few bytes a row beyond the rows
    // read: the texts and values of a row are not held for every row.
    void aLargeFileTakesLittleMoreThanItsRows()
    {
        constexpr int Records = 50'000;
        QStringList employees;
        // The two employees from init are skipped because they exist already, which leaves 898 to
        // insert and 900 in all. Attendance of an unknown employee is refused, so the generated
        // file has to keep to these ids for every row to pass.
        for (int number = 10000; number < 10900; ++number)
            if (number != 10001 && number != 10002)
                employees << u"('%1', '员工%1')"_qs.arg(number);
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values "_qs + employees.join(u", "_qs));
        SheetRows rows = ReadCsv(AttendanceCsv(Records), TextEncoding::Utf8);
        const Imports::ColumnMap map =
            Imports::mapByHeadings(Imports::Table::Attendance, rows.takeFirst().cells);
        const ConnectionPtr connection = programConnection();

        // The measurement starts after the file has been read and its columns mapped, so the
        // growth covers the check and the write but not the rows themselves.
        HeapPeak heap;
        // The progress callback serves as the sampling point during both steps. It returns true
        // because false would cancel the import.
        const Imports::Progress sample = [&](int, int) {
            heap.sample();
            return true;
        };
        const Imports::Check check =
            Imports::checkRows(connection, Imports::Table::Attendance, rows, map, sample);
        QCOMPARE(check.validCount(), Records);
        QCOMPARE(Imports::writeRows(connection, check, false, sample).rows, Records);
        const double perRow = heap.growth() / Records;
        // At 50,000 rows the limit allows just under 5 million bytes in all. Keeping a row's texts
        // and values for each row would soon exceed it.
        QVERIFY2(perRow < 100, qPrintable(u"%1 bytes a row"_qs.arg(perRow)));
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工考勤表"_qs).toInt(), Records);
    }

    void aFailedWriteWritesNothing()
    {
        SheetRows rows =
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
        const QString error = DbErrorText([&] { Imports::writeRows(connection, check, false, {}); });
        QVERIFY2(error.startsWith(u"第 3 行没有写入："_qs), qPrintable(error));
        // The three are the two employees from init and the 10004 just inserted.
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工基本信息表"_qs).toInt(), 3);

        // Stopped half-way: nothing either.
        m_catalog->exec(u"delete from 员工基本信息表 where 员工ID = '10004'"_qs);
        // The same check is written a second time, now without the clash. The callback agrees only
        // while no row is done, so the first report of progress cancels the import, and the count
        // returns to the two employees from init.
        const QString stopped = DbErrorText(
            [&] { Imports::writeRows(connection, check, false, [](int done, int) { return done == 0; }); });
        QCOMPARE(stopped, u"导入已取消。"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工基本信息表"_qs).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstImports)
#include "tst_imports.moc"
