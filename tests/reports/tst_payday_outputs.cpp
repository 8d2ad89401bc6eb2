// The payday outputs written from the catalog under test and read back: payslip PDFs through
// poppler, the payslip, summary and bank-list workbooks through the sheet reader, the bank list as
// CSV in both encodings, and the file names they suggest.
#include "BankListFiles.h"
#include "CatalogTest.h"
#include "ChineseCodePages.h"
#include "MonthlySummary.h"
#include "OutputFile.h"
#include "PaydayFixture.h"
#include "PayslipPages.h"
#include "PayslipWorkbook.h"
#include "Recordset.h"
#include "SalaryView.h"
#include "SheetReader.h"
#include "SummaryReport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Names alone come back, not paths. Hidden entries are listed too, so a leftover whose name starts
// with a dot also fails the tests that expect an empty folder or a single file.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Joins the cells of one row so that their types show: text comes out in double quotes and numbers
// bare, so "10001" stored as text cannot pass for the number 10001. An empty cell leaves nothing
// between its two separators.
QString cellTexts(const QVariantList &row)
{
    QStringList cells;
    for (const QVariant &cell : row)
        cells << TypedCell(cell);
    return cells.join(u" | "_qs);
}

} // namespace

// Each test starts from a fresh catalog with the same small payday and its own temporary folder,
// so rows inserted or files written by one never reach another. The expected figures all derive
// from that payday and have to change with it.
class TstPaydayOutputs : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        FillPayday(*m_catalog);
        // A new folder for each test lets the tests compare its whole file list without earlier
        // files in it.
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Destroying the QTemporaryDir deletes the folder and whatever the test wrote there.
        m_folder.reset();
        dropCatalog();
    }

    // Every slip of the month with its figures, Chinese included, five to an A4 page, the fonts in
    // the file; a NULL amount prints as nothing.
    void payslipPdfHoldsEverySlip()
    {
        const QString path = file(u"工资条.pdf"_qs);
        auto slips = PayslipsOfMonths({PaydayMonth}, std::nullopt);
        QCOMPARE(slips->count(), 4);
        QList<int> told;
        // The callback receives the slips done and the total, and its result decides whether
        // writing goes on: true continues, false cancels.
        const OutputResult result = WritePayslipPdf(*slips, u"星河科技"_qs, path, [&](int done, int total) {
            told << done << total;
            return true;
        });
        QCOMPARE(result.status, OutputResult::Written);
        // One call with 4 of 4: all the slips fit on a single page, and no call reports anything
        // in between.
        QCOMPARE(told, (QList<int>{4, 4}));
        QCOMPARE(PdfPages(path), 1);
        QVERIFY(PdfFontsEmbedded(path));
        const QString text = PdfText(path);
        QCOMPARE(text.count(u"星河科技 工资条"_qs), 4);
        // The text read back is folded to compatibility forms, so the full-width colon in the
        // expected text has to be folded as well or it would never match.
        QCOMPARE(text.count(PdfFolded(u"所属工资月份：2026-12"_qs)), 4);
        // Columns are matched with \s+ because the spacing of extracted text is not fixed. The net
        // pay of 10001 follows from the row: 3,800 gross less 50 penalties, 75 tax and 60 + 240 +
        // 240 + 30 contributions gives 3,105.00.
        for (const QString &expected :
             {u"员工编号:10001\\s+员工姓名:张三\\s+所属部门:研发部"_qs,
              u"基本工资\\s+职务津贴\\s+工龄工资"_qs,
              u"3,000.00\\s+500.00\\s+200.00\\s+100.00\\s+3,800.00"_qs, u"实发工资:3,105.00"_qs,
              u"员工姓名:李四"_qs, u"15,000.50\\s+1,000.00"_qs,
              u"2,625.10\\s+300.01\\s+1,200.04\\s+1,200.04\\s+150.01\\s+100.00"_qs, u"实发工资:12,345.67"_qs,
              u"员工编号:10009\\s+员工姓名:赵六"_qs, u"实发工资:90.50"_qs,
              u"住房公积金\\s+失业保险\\s+应扣工资"_qs, u"扣款项目"_qs,
              // 王五's 职务津贴, 应发工资 and net pay are NULL: nothing stands there, not 0.
              u"4,000.00\\s+200.00\\s+0.00\\n"_qs, u"实发工资:\\s*\\n"_qs})
            QVERIFY2(QRegularExpression(expected).match(text).hasMatch(), qPrintable(expected));
        // Text can be extracted from a page that draws nothing visible, so the page is also
        // rendered and looked at.
        QVERIFY(HasInk(PdfPagePng(path, 1)));
        QCOMPARE(filesIn(m_folder->path()).filter(u".part"_qs), QStringList());
    }

    // Eight slips at five to a page need two pages, five on the first and three on the second. The
    // inserted rows carry only an employee number, a month and a net pay, so slips must also come
    // out when everything else is NULL.
    void slipsFillPagesOfFive()
    {
        for (int i = 0; i < 8; ++i)
            m_catalog->exec(
                u"insert into 工资表 (员工编号, 所属工资月份, 实发工资) values (?, '2027-01', 1)"_qs,
                {QString::number(20000 + i)});
        const QString path = file(u"eight.pdf"_qs);
        auto slips = PayslipsOfMonths({u"2027-01"_qs}, std::nullopt);
        QCOMPARE(WritePayslipPdf(*slips, QString(), path).status, OutputResult::Written);
        QCOMPARE(PdfPages(path), 2);
        // Without a company name the slips are titled 工资条 alone.
        QCOMPARE(PdfText(path).count(u"工资条"_qs), 8);
    }

    // The rows the salary search shows, in its order and with its columns.
    void payslipsOfTheRowsShown()
    {
        QString message;
        auto shown = SalaryView::search(SalaryView::EmployeeNameColumn, u"张"_qs, message);
        QVERIFY(shown);
        // Both records belong to 10001, one for 2026-11 and one for 2026-12.
        QCOMPARE(shown->RecordCount(), 2);
        auto slips = PayslipsOfRecords(*shown);
        QCOMPARE(slips->count(), 2);
        Payslip slip;
        QStringList months;
        while (slips->next(slip)) {
            QCOMPARE(slip.employeeName, u"张三"_qs);
            QCOMPARE(slip.department, u"研发部"_qs);
            months << slip.month;
        }
        // Sorting keeps the comparison independent of the order in which the search returned the
        // two months.
        months.sort();
        QCOMPARE(months, (QStringList{u"2026-11"_qs, u"2026-12"_qs}));
        QCOMPARE(shown->AbsolutePosition(), 1); // the grid's row stays where it was
    }

    void cancelledOutputsLeaveNoFile()
    {
        // Answers false at the first progress call, which cancels the output.
        const auto stop = [](int, int) { return false; };
        auto slips = PayslipsOfMonths({PaydayMonth}, std::nullopt);
        QCOMPARE(WritePayslipPdf(*slips, QString(), file(u"a.pdf"_qs), stop).status, OutputResult::Cancelled);
        // A new source of slips, so the workbook attempt does not depend on how far the cancelled
        // PDF had read the first one.
        slips = PayslipsOfMonths({PaydayMonth}, std::nullopt);
        QCOMPARE(WritePayslipWorkbook(*slips, file(u"a.xlsx"_qs), stop).status, OutputResult::Cancelled);
        // The whole folder must be empty, which rules out partly written files as well as the two
        // named ones.
        QCOMPARE(filesIn(m_folder->path()), QStringList());
    }

    // A file that stands in the way, chosen to be replaced, is replaced only by a complete one.
    void anEarlierFileIsReplacedWhole()
    {
        const QString path = file(u"old.pdf"_qs);
        // Permission to replace travels with the path; the other tests pass a bare path, where no
        // file stands yet.
        const OutputTarget chosen{path, ExistingFile::Replace};
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        auto slips = PayslipsOfMonths({PaydayMonth}, std::nullopt);
        QCOMPARE(WritePayslipPdf(*slips, QString(), chosen, [](int, int) { return false; }).status,
                 OutputResult::Cancelled);
        // Still the three bytes of "old": the cancelled write did not truncate or touch the
        // earlier file.
        QCOMPARE(QFileInfo(path).size(), 3);
        slips = PayslipsOfMonths({PaydayMonth}, std::nullopt);
        QCOMPARE(WritePayslipPdf(*slips, QString(), chosen).status, OutputResult::Written);
        // The PDF tool can count a page, so the new content has taken the place of the old three
        // bytes.
        QCOMPARE(PdfPages(path), 1);
        QCOMPARE(filesIn(m_folder->path()), QStringList{u"old.pdf"_qs});
        QCOMPARE(WritePayslipPdf(*slips, QString(), m_folder->filePath(u"no/such/folder.pdf"_qs)).status,
                 OutputResult::Failed);
        // No slips make no file.
        slips = PayslipsOfMonths({u"2027-01"_qs}, std::nullopt);
        // The catalog is new for each test, so 2027-01 has no records here even though another
        // test inserts some for that month.
        QCOMPARE(WritePayslipPdf(*slips, QString(), file(u"none.pdf"_qs)).error, u"没有工资记录。"_qs);
        QCOMPARE(WritePayslipWorkbook(*slips, file(u"none.xlsx"_qs)).error, u"没有工资记录。"_qs);
    }

    // A header row before each slip's row and a blank row between: strips to cut.
    void payslipWorkbookInStrips()
    {
        const QString path = file(u"工资条.xlsx"_qs);
        // The department holds 10001 and 10003, so two slips are written: header, slip, blank,
        // header, slip.
        auto slips = PayslipsOfMonths({PaydayMonth}, u"研发部"_qs);
        QCOMPARE(WritePayslipWorkbook(*slips, path).status, OutputResult::Written);
        const QList<QVariantList> rows = ReadFirstSheet(path);
        QCOMPARE(rows.size(), 5); // two strips; the last blank row is not written
        const QString header = cellTexts(rows[0]);
        QVERIFY(header.startsWith(
            u"\"所属工资月份\" | \"员工编号\" | \"员工姓名\" | \"所属部门\" | \"基本工资\""_qs));
        QVERIFY(header.endsWith(u"\"应扣工资\" | \"实发工资\""_qs));
        QCOMPARE(rows[3], rows[0]);
        // The month and the employee number are text, the amounts real numbers. The empty cell
        // before 3105 is 应扣工资, which is NULL for this record; it keeps its place so that the net
        // pay stays in the last column.
        QCOMPARE(cellTexts(rows[1]),
                 u"\"2026-12\" | \"10001\" | \"张三\" | \"研发部\" | 3000 | 500 | 200 | 100 | 3800 | 50 | "
                 u"75 | 60 | 240 | 240 | 30 |  | 3105"_qs);
        // A blank row reads back as an empty list, not as a list of empty cells.
        QCOMPARE(rows[2], QVariantList());
        // 王五: NULL amounts are empty cells, never 0; the row ends at its last value.
        QCOMPARE(cellTexts(rows[4]),
                 u"\"2026-12\" | \"10003\" | \"王五\" | \"研发部\" | 4000 |  | 200 | 0 |  | 0 | "
                 u"225 | 80 | 320 | 320 | 40"_qs);
    }

    // Department rows, then a total row of formulas over them, with the values they give.
    void summaryWorkbookWithFormulas()
    {
        const QString path = file(u"汇总.xlsx"_qs);
        const SummaryTable table = SummaryTable::of(u"星河科技"_qs, {PaydayMonth}, std::nullopt,
                                                    MonthlySummary::byDepartment({PaydayMonth}));
        QCOMPARE(WriteSummaryWorkbook(table, path).status, OutputResult::Written);
        const QList<QVariantList> rows = ReadFirstSheet(path);
        // Title, column headings, three department rows and the total row.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0], QVariantList{u"星河科技 月度工资汇总 2026-12 全部部门"_qs});
        QCOMPARE(rows[1].mid(0, 3), (QVariantList{u"部门"_qs, u"人数"_qs, u"基本工资"_qs}));
        QCOMPARE(rows[1].last(), QVariant(u"实发工资"_qs));
        // Two people with 3,000 and 4,000 basic pay give 7,000. The net sum checked next is 3,105
        // alone, since the NULL net pay of 10003 adds nothing.
        QCOMPARE(rows[2].mid(0, 3), (QVariantList{u"研发部"_qs, 2.0, 7000.0}));
        QCOMPARE(rows[2].last(), QVariant(3105.0));
        QCOMPARE(rows[3].mid(0, 3), (QVariantList{u"销售部"_qs, 1.0, 15000.5}));
        // The record of 10009, whose employee no longer exists, has no department to join, yet it
        // still counts in a row of its own so that the totals stay complete.
        QCOMPARE(rows[4].mid(0, 3), (QVariantList{u"无所属部门"_qs, 1.0, 100.0}));
        QCOMPARE(rows[5].mid(0, 3), (QVariantList{u"合计"_qs, 4.0, 22100.5}));
        // 3,105.00 + 12,345.67 + 90.50 = 15,541.17.
        QCOMPARE(rows[5].last(), QVariant(15541.17));
        const QList<QVariantList> formulas = ReadFirstSheetFormulas(path);
        QCOMPARE(formulas.size(), 6);
        // The two rows above the departments push them to sheet rows 3 to 5. Column B is the
        // headcount and O the last of the thirteen amounts, so a new amount column or heading row
        // shifts these references.
        QCOMPARE(formulas[5].value(1), QVariant(u"SUM(B3:B5)"_qs));
        QCOMPARE(formulas[5].last(), QVariant(u"SUM(O3:O5)"_qs));
        // Department rows hold plain values; only the total row is computed in the sheet.
        QVERIFY(!formulas[4].value(2).isValid());
        // The sheet reader gives values without their display format, so the format is looked for
        // in the styles part itself.
        QVERIFY(QString::fromUtf8(ReadWorkbookPart(path, "xl/styles.xml"))
                    .contains(u"formatCode=\"#,##0.00\""_qs));
    }

    void summaryPdfHoldsEveryDepartment()
    {
        const QString path = file(u"汇总.pdf"_qs);
        // Only the first department's totals are kept, to agree with the department named in the
        // title. With a single row the total equals it, so one pattern serves both. Three records
        // of two people give a headcount of 2, and basic pay is 3,000 + 3,000 + 4,000 = 10,000.
        const SummaryTable table =
            SummaryTable::of(QString(), {u"2026-11"_qs, PaydayMonth}, u"研发部"_qs,
                             MonthlySummary::byDepartment({u"2026-11"_qs, PaydayMonth}).mid(0, 1));
        QCOMPARE(WriteSummaryPdf(table, path).status, OutputResult::Written);
        QVERIFY(PdfFontsEmbedded(path));
        const QString text = PdfText(path);
        QVERIFY(text.contains(u"月度工资汇总 2026-11至2026-12 研发部"_qs));
        QVERIFY(QRegularExpression(u"部门\\s+人数\\s+基本工资"_qs).match(text).hasMatch());
        // 王五's NULL 应发工资 is left out of the sum, as SUM leaves it.
        for (const QString &row : {u"研发部"_qs, u"合计"_qs})
            QVERIFY(QRegularExpression(
                        row + u"\\s+2\\s+10,000.00\\s+1,000.00\\s+600.00\\s+100.00\\s+50.00\\s+7,500.00"
                              u".*100.00\\s+6,160.00"_qs)
                        .match(text)
                        .hasMatch());
    }

    // Paid employees numbered with their count and total; the others apart with the reason.
    void bankListInBothEncodingsAndAsWorkbook()
    {
        const BankListTable table = BankListTable::of(u"星河科技"_qs, {PaydayMonth}, std::nullopt,
                                                      BankList::forMonths({PaydayMonth}, std::nullopt));
        // The total covers the paid rows only: 3,105.00 + 12,345.67 = 15,450.67. The employees
        // left out are numbered from 1 again, and a NULL net pay stays an empty field while 90.50
        // is still shown.
        const QStringList expected = {
            u"序号,姓名,身份证号,开户银行,银行账号,实发工资"_qs,
            u"1,张三,110101199001011234,工商银行北京分行,6222020200112233445,3105.00"_qs,
            u"2,李四,110101199202022345,建设银行,6217000010002000,12345.67"_qs,
            u"合计,共 2 人,,,,15450.67"_qs,
            QString(),
            u"以下员工未列入代发："_qs,
            u"序号,姓名,身份证号,员工编号,所属部门,实发工资,原因"_qs,
            u"1,王五,11010119930303345X,10003,研发部,,没有银行账户"_qs,
            u"2,赵六,,10009,,90.50,没有银行账户"_qs,
        };
        const QString utf8 = file(u"bank-utf8.csv"_qs);
        QCOMPARE(WriteBankListCsv(table, utf8, CsvEncoding::Utf8WithBom).status, OutputResult::Written);
        QByteArray bytes = contents(utf8);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The byte order mark takes three bytes. The file ends with a line break, so splitting
        // yields one more, empty, string after the last line.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_qs), expected + QStringList{QString()});

        const QString gbk = file(u"bank-gbk.csv"_qs);
        QCOMPARE(WriteBankListCsv(table, gbk, CsvEncoding::Gbk).status, OutputResult::Written);
        bytes = contents(gbk);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("\xD5\xC5\xC8\xFD")); // 张三 in GBK
        // GB18030 extends GBK, so its decoder reads the GBK file back.
        QCOMPARE(FromGb18030(bytes).split(u"\r\n"_qs), expected + QStringList{QString()});

        const QString xlsx = file(u"bank.xlsx"_qs);
        QCOMPARE(WriteBankListWorkbook(table, xlsx).status, OutputResult::Written);
        const QList<QVariantList> rows = ReadFirstSheet(xlsx);
        QCOMPARE(rows[0], QVariantList{u"星河科技 代发工资清单 2026-12 全部部门"_qs});
        // The account number must be a text cell: a spreadsheet number keeps about 15 significant
        // digits and would alter this one of 19.
        QCOMPARE(
            cellTexts(rows[2]),
            u"1 | \"张三\" | \"110101199001011234\" | \"工商银行北京分行\" | \"6222020200112233445\" | 3105"_qs);
        QCOMPARE(cellTexts(rows[4]), u"\"合计\" | \"共 2 人\" |  |  |  | 15450.67"_qs);
        // The workbook has a title row that the CSV lacks, so the two paid rows are sheet rows 3
        // and 4.
        QCOMPARE(ReadFirstSheetFormulas(xlsx)[4].value(5), QVariant(u"SUM(F3:F4)"_qs));
        QCOMPARE(rows[6], QVariantList{UnpaidHeading});
        QCOMPARE(cellTexts(rows[8]),
                 u"1 | \"王五\" | \"11010119930303345X\" | \"10003\" | \"研发部\" |  | \"没有银行账户\""_qs);
    }

    // What a name typed into the program holds reaches the CSV as text, never as a formula; GBK that
    // cannot hold a name refuses the whole file.
    void csvFieldsAreQuotedAndDefused()
    {
        // The bank list takes the name from the salary record, so that is where it is changed.
        m_catalog->exec(u"update 工资表 set 员工姓名 = '=HYPERLINK(\"x\",1)' where 员工编号 = '10001'"_qs);
        m_catalog->exec(u"update 员工银行账户表 set 开户银行 = '银行,北京' where 员工ID = '10001'"_qs);
        BankListTable table = BankListTable::of({}, {PaydayMonth}, std::nullopt,
                                                BankList::forMonths({PaydayMonth}, std::nullopt));
        // The table keeps the name exactly as stored; quoting and the apostrophe are added only
        // when the CSV is written.
        QCOMPARE(table.paid[0].name, u"=HYPERLINK(\"x\",1)"_qs);
        const QString path = file(u"quoted.csv"_qs);
        QCOMPARE(WriteBankListCsv(table, path, CsvEncoding::Utf8WithBom).status, OutputResult::Written);
        // The leading apostrophe makes a spreadsheet read the name as text. The field is then
        // quoted for its comma and quotes, with each inner quote doubled; the bank name needs
        // quotes only for its comma.
        QVERIFY(
            QString::fromUtf8(contents(path))
                .contains(
                    u"1,\"'=HYPERLINK(\"\"x\"\",1)\",110101199001011234,\"银行,北京\",6222020200112233445,3105.00"_qs));

        // The emoji has no GBK code. The message must name the entry that cannot be written and
        // point to UTF-8, which can hold it.
        table.paid[1].name = u"李四😀"_qs;
        const OutputResult gbk = WriteBankListCsv(table, file(u"gbk.csv"_qs), CsvEncoding::Gbk);
        QCOMPARE(gbk.status, OutputResult::Failed);
        QVERIFY(gbk.error.contains(u"李四😀"_qs));
        QVERIFY(gbk.error.contains(u"UTF-8"_qs));
        QVERIFY(!QFileInfo::exists(file(u"gbk.csv"_qs)));
    }

    void fileNamesNameMonthAndDepartment_data()
    {
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QString>("department"); // empty: every department
        QTest::addColumn<QString>("name");
        QTest::newRow("one month, one department")
            << QStringList{u"2026-12"_qs} << u"研发部"_qs << u"工资条-2026-12-研发部.pdf"_qs;
        QTest::newRow("every department")
            << QStringList{u"2026-12"_qs} << QString() << u"工资条-2026-12-全部部门.pdf"_qs;
        // A list of months is named by its first and last, whatever lies between them.
        QTest::newRow("a range") << QStringList{u"2026-01"_qs, u"2026-02"_qs, u"2026-12"_qs} << QString()
                                 << u"工资条-2026-01至2026-12-全部部门.pdf"_qs;
        // Slashes and the colon become underscores while dots stay, so "../研发:部" turns into
        // ".._研发_部", a plain part of a name that no longer leads to another folder.
        QTest::newRow("separators and dots stay in the folder")
            << QStringList{u"2026/12"_qs} << u"../研发:部"_qs << u"工资条-2026_12-.._研发_部.pdf"_qs;
    }
    void fileNamesNameMonthAndDepartment()
    {
        QFETCH(QStringList, months);
        QFETCH(QString, department);
        QFETCH(QString, name);
        // An empty department in the data table stands for no department filter, which the
        // function expects as nullopt.
        QCOMPARE(OutputFileName(u"工资条"_qs, months,
                                department.isEmpty() ? std::nullopt : std::optional(department), u"pdf"_qs),
                 name);
    }

private:
    // Builds the path only; nothing is created until an output writes there.
    QString file(const QString &name) const { return m_folder->filePath(name); }
    // A file that cannot be opened gives empty bytes, so the checks for expected content fail
    // instead of reading further.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TstPaydayOutputs)
#include "tst_payday_outputs.moc"
