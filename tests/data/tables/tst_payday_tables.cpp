// What the payday outputs read, on the engine under test: the salary months, the records of a month
// one at a time, the totals by department and month, the bank accounts and the bank's list, and the
// company name of the settings.
#include "BankAccounts.h"
#include "CatalogTest.h"
#include "DbError.h"
#include "MonthlySummary.h"
#include "SalaryView.h"
#include "Settings.h"

#include <QtTest>

namespace {

// Fills a fresh catalog with a few salary records before each test run and reads them back through
// SalaryView, MonthlySummary, BankAccounts and BankList. The expected values all follow from the
// rows written in init(), so a change there shifts the sums, counts and orders below. Totals are
// flattened to text by lines(), which lets a whole result be compared at once, with NULL written
// for an absent amount or department.
QString text(const std::optional<Amount> &amount)
{
    return amount ? amount->toString() : u"NULL"_qs;
}

// "部门 人数 基本工资 应发工资 实发工资" of each row.
QStringList lines(const QList<MonthlySummary::Totals> &rows)
{
    const QStringList &columns = MonthlySummary::AmountColumns();
    QStringList lines;
    for (const MonthlySummary::Totals &row : rows) {
        QStringList cells;
        // Only totals split by month carry one; for the others the cell is dropped, so the line
        // starts with the department.
        if (!row.month.isEmpty())
            cells << row.month;
        cells << row.department.value_or(u"NULL"_qs) << QString::number(row.headCount)
              << text(row.sums[columns.indexOf(u"基本工资"_qs)])
              << text(row.sums[columns.indexOf(u"应发工资"_qs)])
              << text(row.sums[columns.indexOf(u"实发工资"_qs)]);
        lines << cells.join(u' ');
    }
    return lines;
}

} // namespace

class TstPaydayTables : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名, 身份证号, 所属部门ID) values "
                        u"('10001', '张三', '110101199001011234', '研发部'), "
                        u"('10002', '李四', '110101199202022345', '销售部'), "
                        u"('10003', '王五', '110101199303033456', '研发部')"_qs);
        // 10009 is gone: no name, no department. 10001 has two records in 2026-12.
        salary(u"10001"_qs, u"2026-12"_qs, u"3000.1"_qs, u"3800.1"_qs, u"3105.1"_qs);
        salary(u"10001"_qs, u"2026-12"_qs, u"0.2"_qs, u"0.2"_qs, u"0.2"_qs);
        // The empty braces make a null string, which salary() stores as NULL: this record has no
        // net pay.
        salary(u"10003"_qs, u"2026-12"_qs, u"4000"_qs, u"4000"_qs, {});
        salary(u"10002"_qs, u"2026-12"_qs, u"5000.0001"_qs, u"5500"_qs, u"4300.25"_qs);
        salary(u"10009"_qs, u"2026-12"_qs, u"100"_qs, u"100"_qs, u"90"_qs);
        salary(u"10001"_qs, u"2026-11"_qs, u"3000"_qs, u"3800"_qs, u"3105"_qs);
        // The month is deliberately unpadded: sorted as text, 2026-9 would come after 2026-12.
        salary(u"10002"_qs, u"2026-9"_qs, u"1"_qs, u"1"_qs, u"1"_qs);
    }
    void cleanup() { dropCatalog(); }

    void monthsComeInCalendarOrder()
    {
        QCOMPARE(SalaryView::months(), (QStringList{u"2026-9"_qs, u"2026-11"_qs, u"2026-12"_qs}));
    }

    void recordsOfAMonthOneAtATime_data()
    {
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QString>("department"); // empty: every department
        QTest::addColumn<QStringList>("numbers");
        // Records come by employee number, not in the order written: 10003 was inserted before
        // 10002. An employee with two records appears twice.
        QTest::newRow("one month") << QStringList{u"2026-12"_qs} << QString()
                                   << QStringList{u"10001"_qs, u"10001"_qs, u"10002"_qs, u"10003"_qs,
                                                  u"10009"_qs};
        QTest::newRow("one department") << QStringList{u"2026-12"_qs} << u"研发部"_qs
                                        << QStringList{u"10001"_qs, u"10001"_qs, u"10003"_qs};
        // 10001 has the November record and 10002 the September one, so calendar order of the
        // months would turn this list round.
        QTest::newRow("two months") << QStringList{u"2026-11"_qs, u"2026-9"_qs} << QString()
                                    << QStringList{u"10001"_qs, u"10002"_qs};
        QTest::newRow("a month without records") << QStringList{u"2027-01"_qs} << QString() << QStringList();
        // An empty list of months selects nothing, rather than lifting the filter.
        QTest::newRow("no month") << QStringList() << QString() << QStringList();
    }
    void recordsOfAMonthOneAtATime()
    {
        QFETCH(QStringList, months);
        QFETCH(QString, department);
        QFETCH(QStringList, numbers);
        // The table column holds a plain QString, so an empty one is turned into nullopt here,
        // which asks for every department.
        SalaryView::MonthRecords records(months,
                                         department.isEmpty() ? std::nullopt : std::optional(department),
                                         {u"员工编号"_qs, u"实发工资"_qs});
        // The count is available before the first next().
        QCOMPARE(records.count(), numbers.size());
        QStringList walked;
        while (records.next())
            walked << records.value(0).toString();
        QCOMPARE(walked, numbers);
        // A field name that is no column is refused with a DbError by the constructor itself.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 SalaryView::MonthRecords({u"2026-12"_qs}, std::nullopt, {u"x; drop"_qs}));
    }

    // Exact sums even where SQLite keeps REALs (0.1 + 0.2), NULLs left out as SUM leaves them, each
    // employee counted once, and the records without a department last.
    void totalsByDepartment()
    {
        // For 研发部 the basic pay is 3000.1 + 0.2 + 4000 = 7000.3. Its net pay is 3105.1 + 0.2 =
        // 3105.3, since 10003 has none. Three records give a head count of 2.
        QCOMPARE(lines(MonthlySummary::byDepartment({u"2026-12"_qs})),
                 (QStringList{u"研发部 2 7000.3 7800.3 3105.3"_qs, u"销售部 1 5000.0001 5500 4300.25"_qs,
                              u"NULL 1 100 100 90"_qs}));
        // November adds 3000 to the basic pay, 7000.3 + 3000 = 10000.3, but the head count stays
        // 2: 10001 is counted once across both months.
        QCOMPARE(lines(MonthlySummary::byDepartment({u"2026-11"_qs, u"2026-12"_qs})).first(),
                 u"研发部 2 10000.3 11600.3 6210.3"_qs);
        QCOMPARE(MonthlySummary::byDepartment({u"2027-01"_qs}).size(), 0);
    }

    void totalsByMonthAndDepartment()
    {
        QCOMPARE(
            lines(MonthlySummary::byMonthAndDepartment({u"2026-9"_qs, u"2026-11"_qs, u"2026-12"_qs})),
            (QStringList{u"2026-9 销售部 1 1 1 1"_qs, u"2026-11 研发部 1 3000 3800 3105"_qs,
                         u"2026-12 研发部 2 7000.3 7800.3 3105.3"_qs,
                         u"2026-12 销售部 1 5000.0001 5500 4300.25"_qs, u"2026-12 NULL 1 100 100 90"_qs}));
        // Starts without month or department, so the grand total prints as NULL with no month. The
        // head counts add up as 2 + 1 + 1 = 4, the net pay as 3105.3 + 4300.25 + 90 = 7495.55.
        MonthlySummary::Totals all;
        for (const MonthlySummary::Totals &part : MonthlySummary::byDepartment({u"2026-12"_qs}))
            MonthlySummary::addTo(all, part);
        QCOMPARE(lines({all}), QStringList{u"NULL 4 12100.3001 13400.3 7495.55"_qs});
    }

    void bankAccountsAreKeptPerEmployee()
    {
        using BankAccounts::Account;
        QCOMPARE(BankAccounts::ofEmployee(u"10001"_qs), std::nullopt);
        BankAccounts::save(u"10001"_qs, {u"工商银行"_qs, u"6222020200112233445"_qs});
        BankAccounts::save(u"10002"_qs, {u"建设银行"_qs, u"6217000010002000"_qs});
        // A second save for the same employee replaces the first account, which is why the table
        // holds two rows below and not three.
        BankAccounts::save(u"10001"_qs, {u"农业银行"_qs, u"6228480010001000"_qs});
        QCOMPARE(BankAccounts::ofEmployee(u"10001"_qs), (Account{u"农业银行"_qs, u"6228480010001000"_qs}));
        QCOMPARE(m_catalog->scalar(u"select count(*) from 员工银行账户表"_qs).toInt(), 2);

        // The list has a line for each salary record, not for each employee: two for 10001 and one
        // for 10003.
        const QList<BankList::Line> list = BankList::forMonths({u"2026-12"_qs}, u"研发部"_qs);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].idCard, u"110101199001011234"_qs);
        QCOMPARE(list[0].account, (Account{u"农业银行"_qs, u"6228480010001000"_qs}));
        QCOMPARE(text(list[0].netPay), u"3105.1"_qs);
        QCOMPARE(list[2].employeeNumber, u"10003"_qs);
        // An employee without an account or net pay still gets a line, with both left empty.
        QCOMPARE(list[2].account, std::nullopt);
        QCOMPARE(list[2].netPay, std::nullopt);

        BankAccounts::remove(u"10001"_qs);
        QCOMPARE(BankAccounts::ofEmployee(u"10001"_qs), std::nullopt);
        QCOMPARE(BankAccounts::ofEmployee(u"10002"_qs)->bank, u"建设银行"_qs);
    }

    void companyNameIsASetting()
    {
        QCOMPARE(CompanyName(), QString());
        // The blanks around the name are trimmed on the way, while the long name itself must come
        // back uncut.
        SetCompanyName(u"  星河科技有限公司（上海）研究开发中心暨华东地区结算与共享服务总部  "_qs);
        QCOMPARE(CompanyName(), u"星河科技有限公司（上海）研究开发中心暨华东地区结算与共享服务总部"_qs);
    }

private:
    void salary(const QString &number, const QString &month, const QString &basic, const QString &gross,
                const QString &net)
    {
        const auto amount = [](const QString &a) {
            // A null string becomes a null variant of string type, bound as SQL NULL; an empty but
            // non-null string would be bound as text.
            return a.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(a);
        };
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 应发工资, 实发工资) values (?, ?, ?, ?, ?)"_qs,
            {number, month, amount(basic), amount(gross), amount(net)});
    }
};

QTEST_GUILESS_MAIN(TstPaydayTables)
#include "tst_payday_tables.moc"
