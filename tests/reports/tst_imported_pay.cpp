// Penalties and rewards imported from a file reach pay at once: the salary records of the months
// and employees the file names get their totals and their recalculated pay in the import's own
// transaction, and the payslips, the bank list and the summary written right after show them.
#include "BankListFiles.h"
#include "CatalogTest.h"
#include "DbErrorText.h"
#include "Imports.h"
#include "MonthlySummary.h"
#include "PaydayFixture.h"
#include "PayslipPages.h"
#include "SummaryReport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TstImportedPay : public CatalogTest {
    Q_OBJECT

    static Imports::Written import(Imports::Table table, const QString &text)
    {
        SheetRows rows = ReadCsv(text.toUtf8(), TextEncoding::Utf8);
        const Imports::ColumnMap map = Imports::mapByHeadings(table, rows.takeFirst().cells);
        const ConnectionPtr connection = OpenPrivateConnection(ProgramConnectionParams());
        return Imports::writeRows(connection, Imports::checkRows(connection, table, rows, map, {}), false,
                                  {});
    }

    QString stored(const QString &column, const QString &employee, const QString &month = PaydayMonth)
    {
        const QVariant value =
            m_catalog->scalar(u"select %1 from 工资表 where 员工编号 = ? and 所属工资月份 = ?"_qs.arg(column),
                              {employee, month});
        return MoneyText(Amount::fromVariant(value), false);
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        FillPayday(*m_catalog);
    }
    void cleanup() { dropCatalog(); }

    // 张三's December: 3,000 basic, 500 allowance, 200 seniority; tax 75 and contributions 570 by
    // the old table whatever the totals, so that his net pay is 3,625 + rewards − penalties.
    void importedTotalsReachPay_data()
    {
        QTest::addColumn<Imports::Table>("table");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("rewards");
        QTest::addColumn<QString>("penalties");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("net");
        // Another month of 张三 and an employee without a December record are in the file too.
        QTest::newRow("rewards") << Imports::Table::Rewards
                                 << u"员工编号,所属工资月份,奖励项目,奖励金额\n10001,2026-12,全勤,120.5\n"
                                    u"10001,2026-12,加班,79.5\n10003,2026-11,全勤,10\n"_qs
                                 << u"200.00"_qs << u"50.00"_qs << u"3900.00"_qs << u"3205.00"_qs;
        QTest::newRow("penalties") << Imports::Table::Attendance
                                   << u"员工编号,所属工资月份,考勤项目,惩罚金额\n10001,2026-12,迟到,30.5\n"
                                      u"10003,2026-11,迟到,10\n"_qs
                                   << u"100.00"_qs << u"30.50"_qs << u"3800.00"_qs << u"3124.50"_qs;
    }
    void importedTotalsReachPay()
    {
        QFETCH(Imports::Table, table);
        QFETCH(QString, file);
        QFETCH(QString, rewards);
        QFETCH(QString, penalties);
        QFETCH(QString, gross);
        QFETCH(QString, net);
        const Imports::Written written = import(table, file);
        QCOMPARE(written.salaryRecords, 1);
        QCOMPARE(stored(u"奖励总额"_qs, u"10001"_qs), rewards);
        QCOMPARE(stored(u"惩罚总额"_qs, u"10001"_qs), penalties);
        QCOMPARE(stored(u"应发工资"_qs, u"10001"_qs), gross);
        QCOMPARE(stored(u"实发工资"_qs, u"10001"_qs), net);
        // The rest as they were.
        QCOMPARE(stored(u"实发工资"_qs, u"10001"_qs, u"2026-11"_qs), u"3055.00"_qs);
        QCOMPARE(stored(u"实发工资"_qs, u"10002"_qs), u"12345.67"_qs);

        const QString grouped = Amount::parse(net)->toMoneyText();
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"工资条.pdf"_qs);
        QCOMPARE(WritePayslipPdf(*PayslipsOfMonths({PaydayMonth}, std::nullopt), QString(), pdf, {}).status,
                 OutputResult::Written);
        const QString slips = PdfText(pdf);
        QVERIFY2(slips.contains(u"实发工资:"_qs + grouped), qPrintable(slips));

        const QString bank = folder.filePath(u"代发.csv"_qs);
        const BankListTable list = BankListTable::of({}, {PaydayMonth}, std::nullopt,
                                                     BankList::forMonths({PaydayMonth}, std::nullopt));
        QCOMPARE(WriteBankListCsv(list, bank, CsvEncoding::Utf8WithBom).status, OutputResult::Written);
        QFile csv(bank);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(csv.readAll()).contains(u"6222020200112233445,"_qs + net + u"\r\n"_qs));

        const SummaryTable summary =
            SummaryTable::of({}, {PaydayMonth}, std::nullopt, MonthlySummary::byDepartment({PaydayMonth}));
        const qsizetype rewardColumn = MonthlySummary::AmountColumns().indexOf(u"奖励总额"_qs);
        const qsizetype netColumn = MonthlySummary::AmountColumns().indexOf(u"实发工资"_qs);
        const MonthlySummary::Totals &research = summary.rows.value(0);
        QCOMPARE(SummaryDepartmentName(research), u"研发部"_qs);
        QCOMPARE(MoneyText(research.sums.value(rewardColumn), false), rewards); // 王五 has none
        QCOMPARE(MoneyText(research.sums.value(netColumn), false), net);        // 王五's is NULL
    }

    // A roll-up that cannot be made takes the imported records back with it.
    void aRollUpThatFailsWritesNothing()
    {
        const QString error = DbErrorText([] {
            import(Imports::Table::Rewards,
                   u"员工编号,所属工资月份,奖励项目,奖励金额\n10001,2026-12,全勤,\n"_qs);
        });
        QCOMPARE(error, u"所属工资月份与员工编号相同的奖励金额全部为空，无法汇总奖励总额。"_qs);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工奖励表"_qs).toInt(), 0);
        QCOMPARE(stored(u"奖励总额"_qs, u"10001"_qs), u"100.00"_qs);
    }
};

QTEST_MAIN(TstImportedPay)
#include "tst_imported_pay.moc"
