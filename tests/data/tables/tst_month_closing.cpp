// Closed months and the history of changes, held by the catalog's own triggers on the engine under
// test: bare statements on a connection of the test's own are refused or recorded as the program's
// are, roll-ups and recalculations leave a closed month alone, and no password reaches the history.
#include "CatalogTest.h"
#include "ChangeHistory.h"
#include "Database.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "DbErrorText.h"
#include "MonthClosings.h"
#include "PayRecalculation.h"
#include "RollUp.h"
#include "Settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The history's rows as "表名 操作 行键 | 旧值 | 新值 | 用户", newest first.
QStringList historyOf(const TestCatalog &catalog, const QString &table)
{
    QSqlQuery q(catalog.db());
    q.prepare(u"select 操作, 行键, 旧值, 新值, 用户 from 修改记录 where 表名 = ? order by ID desc"_qs);
    q.addBindValue(table);
    if (!q.exec())
        throw DbError(q.lastError().text());
    QStringList rows;
    while (q.next())
        rows << u"%1 %2 | %3 | %4 | %5"_qs.arg(q.value(0).toString(), q.value(1).toString(),
                                               q.value(2).toString(), q.value(3).toString(),
                                               q.value(4).toString());
    return rows;
}

// Every row of the closed month's records, the closings and the history, one line each.
QStringList payrollRows(const TestCatalog &catalog)
{
    QStringList rows;
    for (const QString &table :
         {u"工资表"_qs, u"员工考勤表"_qs, u"员工奖励表"_qs, MonthClosings::Table, ChangeHistory::Table}) {
        QSqlQuery q(catalog.db());
        if (!q.exec(u"select * from %1 order by ID"_qs.arg(table)))
            throw DbError(q.lastError().text());
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? u"NULL"_qs : q.value(i).toString());
            rows << table + u": "_qs + cells.join(u'|');
        }
    }
    return rows;
}

// The words a window shows for a refused statement, as the program's own statements get them; empty
// when it went through.
QString refusalOf(const QString &statement)
{
    return DbErrorText([&] { RunQuery(OpenConnection(), statement, {}); });
}

} // namespace

class TstMonthClosing : public CatalogTest {
    Q_OBJECT

    QString m_outsideUser; // what the history names a connection from outside the program by

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        m_outsideUser = TestEngine() == Engine::PostgreSql ? u"(postgres)"_qs : QString();
    }
    void init()
    {
        newCatalog();
        SetProgramUser(u"admin"_qs);
        for (const QString &month : {u"2026-10"_qs, u"2026-11"_qs}) {
            m_catalog->exec(
                u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 奖励总额) values ('10001', ?, 3000, 0)"_qs,
                {month});
            for (const QString &table : {u"员工考勤表"_qs, u"员工奖励表"_qs})
                m_catalog->exec(u"insert into %1 (员工编号, 所属工资月份) values ('10001', ?)"_qs.arg(table),
                                {month});
        }
        m_catalog->exec(
            u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) values ('10001', '2026-11', 250)"_qs);
        MonthClosings::close(u"2026-11"_qs);
    }
    void cleanup()
    {
        SetProgramUser({});
        dropCatalog();
    }

    // Whoever sends it, no write reaches a closed month's records: not an insert into it, not a
    // change or a delete of one of its records, not a change that moves a record into it.
    void closedMonthRefusesEveryWrite_data()
    {
        QTest::addColumn<QString>("statement");
        for (const QString &table : {u"工资表"_qs, u"员工考勤表"_qs, u"员工奖励表"_qs}) {
            const QByteArray t = table.toUtf8();
            QTest::newRow(t + " insert")
                << u"insert into %1 (员工编号, 所属工资月份) values ('10002', '2026-11')"_qs.arg(table);
            QTest::newRow(t + " update")
                << u"update %1 set 员工姓名 = '张三' where 所属工资月份 = '2026-11'"_qs.arg(table);
            QTest::newRow(t + " delete") << u"delete from %1 where 所属工资月份 = '2026-11'"_qs.arg(table);
            QTest::newRow(t + " move in")
                << u"update %1 set 所属工资月份 = '2026-11' where 所属工资月份 = '2026-10'"_qs.arg(table);
            QTest::newRow(t + " move out")
                << u"update %1 set 所属工资月份 = '2026-10' where 所属工资月份 = '2026-11'"_qs.arg(table);
        }
    }
    void closedMonthRefusesEveryWrite()
    {
        QFETCH(QString, statement);
        const qlonglong historyRows = m_catalog->scalar(u"select count(*) from 修改记录"_qs).toLongLong();
        // In the words every window shows, as the program's own statements get them.
        QCOMPARE(DbErrorText([&] { RunQuery(OpenConnection(), statement, {}); }),
                 u"2026-11 已结账，不能修改。"_qs);
        QCOMPARE(
            m_catalog
                ->scalar(
                    u"select count(*) from 工资表 where 所属工资月份 = '2026-11' and 员工姓名 is null"_qs)
                .toInt(),
            1);
        QCOMPARE(
            m_catalog->scalar(u"select count(*) from 员工奖励表 where 所属工资月份 = '2026-11'"_qs).toInt(),
            2);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 修改记录"_qs).toLongLong(), historyRows);
        // An open month takes the same statements.
        m_catalog->exec(u"update 工资表 set 员工姓名 = '张三' where 所属工资月份 = '2026-10'"_qs);
    }

    // The ways round the triggers above: SQLite's REPLACE, which deletes the row whose key it takes
    // without its delete triggers; PostgreSQL's TRUNCATE, which runs no row triggers; a closing
    // deleted or reopened without a reason; the history changed afterwards. Each is refused in the
    // database's own words and leaves every row as it was.
    void nothingBypassesAClosedMonth_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refusal");
        const QString closedMonth = u"2026-11 已结账，不能修改。"_qs;
        const QString closings = u"结账记录只能由结账和重新开账改变，不能修改或删除。"_qs;
        const QString history = u"修改记录只能添加，不能修改或删除。"_qs;
        const bool sqlite = TestEngine() == Engine::Sqlite;
        for (const QString &table : {u"工资表"_qs, u"员工考勤表"_qs, u"员工奖励表"_qs}) {
            const QByteArray t = table.toUtf8();
            // The closed month's records' keys, taken by records of an open month.
            const QString taken =
                u"(ID, 员工编号, 所属工资月份) select ID, '10002', '2026-10' from %1 where 所属工资月份 = '2026-11'"_qs
                    .arg(table);
            if (sqlite) {
                QTest::newRow(t + " insert or replace")
                    << u"insert or replace into %1 "_qs.arg(table) + taken << closedMonth;
                QTest::newRow(t + " replace into")
                    << u"replace into %1 "_qs.arg(table) + taken << closedMonth;
                QTest::newRow(t + " upsert")
                    << u"insert into %1 "_qs.arg(table) + taken +
                           u" on conflict (ID) do update set 所属工资月份 = excluded.所属工资月份"_qs
                    << closedMonth;
                QTest::newRow(t + " update or replace") << u"update or replace %1 set ID = (select min(ID) "
                                                           u"from %1 where 所属工资月份 = '2026-11') "
                                                           u"where 所属工资月份 = '2026-10'"_qs.arg(table)
                                                        << closedMonth;
            } else {
                QTest::newRow(t + " truncate") << u"truncate %1"_qs.arg(table)
                                               << table + u" 不能用 TRUNCATE 清空，请用 DELETE 删除记录。"_qs;
            }
        }
        QTest::newRow("closing deleted") << u"delete from 月份结账"_qs << closings;
        QTest::newRow("closing moved to another month")
            << u"update 月份结账 set 所属工资月份 = '2026-09'"_qs << closings;
        QTest::newRow("reopened without a reason")
            << u"update 月份结账 set 重开时间 = '2026-12-01 09:00:00', 重开人 = 'admin'"_qs
            << u"请填写重新开账的原因。"_qs;
        QTest::newRow("reopened with a blank reason")
            << u"update 月份结账 set 重开时间 = '2026-12-01 09:00:00', 重开原因 = '  '"_qs
            << u"请填写重新开账的原因。"_qs;
        QTest::newRow("history changed") << u"update 修改记录 set 新值 = NULL"_qs << history;
        QTest::newRow("history named afterwards")
            << u"update 修改记录 set 用户 = 'admin' where 用户 is null"_qs << history;
        QTest::newRow("history deleted") << u"delete from 修改记录"_qs << history;
        if (sqlite) {
            QTest::newRow("closing replaced")
                << u"replace into 月份结账 (ID, 所属工资月份) select ID, '2026-09' from 月份结账"_qs
                << closings;
            QTest::newRow("history replaced")
                << u"replace into 修改记录 (ID, 表名, 操作) select ID, '工资表', '添加' from 修改记录"_qs
                << history;
        } else {
            QTest::newRow("closings truncated") << u"truncate 月份结账"_qs << closings;
            QTest::newRow("history truncated") << u"truncate 修改记录"_qs << history;
        }
    }
    void nothingBypassesAClosedMonth()
    {
        QFETCH(QString, statement);
        QFETCH(QString, refusal);
        const QStringList rows = payrollRows(*m_catalog);

        QCOMPARE(refusalOf(statement), refusal);
        QCOMPARE(payrollRows(*m_catalog), rows);
    }

    void rollUpsAndRecalculationsLeaveAClosedMonthAlone()
    {
        m_catalog->exec(
            u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) values ('10001', '2026-10', 100)"_qs);
        QCOMPARE(RunRollUp(RewardRollUp()), 1);
        QCOMPARE(m_catalog->scalar(u"select 奖励总额 from 工资表 where 所属工资月份 = '2026-10'"_qs).toInt(),
                 100);
        QCOMPARE(m_catalog->scalar(u"select 奖励总额 from 工资表 where 所属工资月份 = '2026-11'"_qs).toInt(),
                 0);
        QVERIFY(m_catalog->scalar(u"select 应发工资 from 工资表 where 所属工资月份 = '2026-11'"_qs).isNull());

        const ConnectionPtr connection = OpenConnection();
        try {
            InSalaryWrite(connection, [&] { PayRecalculation(connection).month(u"2026-11"_qs); });
            QFAIL("a closed month was recalculated");
        } catch (const DbError &error) {
            QCOMPARE(error.description(), u"2026-11 已结账，不能修改。"_qs);
        }
        // An open month is recalculated as ever.
        m_catalog->exec(u"update 工资表 set 应发工资 = 1 where 所属工资月份 = '2026-10'"_qs);
        QList<qint64> changed;
        InSalaryWrite(connection,
                      [&] { changed = PayRecalculation(connection).month(u"2026-10"_qs).changed; });
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_catalog->scalar(u"select 应发工资 from 工资表 where 所属工资月份 = '2026-11'"_qs).isNull());
    }

    void reopeningNeedsAReasonAndKeepsIt()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, MonthClosings::reopen(u"2026-11"_qs, u"  "_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, MonthClosings::close(u"2026-11"_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, MonthClosings::reopen(u"2026-10"_qs, u"原因"_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, MonthClosings::close(u"2026-1"_qs));

        MonthClosings::reopen(u"2026-11"_qs, u"补发奖金"_qs);

        QVERIFY(MonthClosings::closed().isEmpty());
        m_catalog->exec(u"update 工资表 set 员工姓名 = '张三' where 所属工资月份 = '2026-11'"_qs);
        const QStringList history = historyOf(*m_catalog, MonthClosings::Table);
        QCOMPARE(history.size(), 2);
        QVERIFY2(history[0].startsWith(u"修改 "_qs) && history[0].contains(u"重开原因=补发奖金"_qs) &&
                     history[0].endsWith(u"| admin"_qs),
                 qPrintable(history[0]));
        QVERIFY2(history[1].startsWith(u"添加 "_qs) && history[1].contains(u"结账人=admin"_qs),
                 qPrintable(history[1]));
        // Closed again, and refused again.
        MonthClosings::close(u"2026-11"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 m_catalog->exec(u"delete from 工资表 where 所属工资月份 = '2026-11'"_qs));
    }

    // Two copies of the program, each on a connection of its own under its own user, change one
    // salary record in turn; a statement from outside the program changes it once more.
    void historyOfOneRecordEditedByTwoCopies()
    {
        const QVariant id = m_catalog->scalar(u"select ID from 工资表 where 所属工资月份 = '2026-10'"_qs);
        const ConnectionParams params = ProgramConnectionParams();
        SetProgramUser(u"张三"_qs);
        const ConnectionPtr first = OpenPrivateConnection(params);
        SetProgramUser(u"李四"_qs);
        const ConnectionPtr second = OpenPrivateConnection(params);
        RunQuery(first, u"update [工资表] set 基本工资 = ?, 职务津贴 = ? where ID = ?"_qs,
                 {u"3500"_qs, u"200"_qs, id});
        RunQuery(second, u"update [工资表] set 基本工资 = ? where ID = ?"_qs, {u"3600.5"_qs, id});
        RunQuery(first, u"update [工资表] set 基本工资 = 基本工资 where ID = ?"_qs,
                 {id}); // no change: no row
        m_catalog->exec(u"update 工资表 set 员工姓名 = 'O''Brien' where ID = ?"_qs, {id});

        QString message;
        const std::unique_ptr<Recordset> rows =
            ChangeHistory::changes({u"工资表"_qs, u"2026-10"_qs, u"10001"_qs, {}}, message);
        QVERIFY2(rows, qPrintable(message));
        QStringList seen;
        for (int row = 0; row < rows->RecordCount(); ++row)
            seen << u"%1 | %2 | %3 | %4"_qs.arg(rows->valueAt(row, rows->fieldIndex(u"操作"_qs)).toString(),
                                                rows->valueAt(row, rows->fieldIndex(u"旧值"_qs)).toString(),
                                                rows->valueAt(row, rows->fieldIndex(u"新值"_qs)).toString(),
                                                rows->valueAt(row, rows->fieldIndex(u"用户"_qs)).toString());
        const QStringList expected = {
            u"修改 | 员工姓名=NULL | 员工姓名=O'Brien | "_qs + m_outsideUser,
            u"修改 | 基本工资=3500 | 基本工资=3600.5 | 李四"_qs,
            u"修改 | 基本工资=3000; 职务津贴=NULL | 基本工资=3500; 职务津贴=200 | 张三"_qs,
            u"添加 |  | ID=%1; 员工编号=10001; 所属工资月份=2026-10; 基本工资=3000; 奖励总额=0 | %2"_qs.arg(
                id.toString(), m_outsideUser),
        };
        QCOMPARE(seen, expected);
        QString none;
        QCOMPARE(ChangeHistory::changes({{}, {}, {}, u"李四"_qs}, none)->RecordCount(), 1);
    }

    // A recalculation and a roll-up of a month of more records than one batch writes: each history
    // row they leave names the program user, and the row of a statement from outside the program
    // written right after them does not.
    void bulkWritesNameTheUserOnEveryHistoryRow()
    {
        const QString employees =
            u"with recursive n(i) as (select 0 union all select i + 1 from n where i < 599) "
            "select cast(20000 + i as text), '2026-12', %1 from n"_qs;
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 奖励总额, 职务津贴, 工龄工资, 惩罚总额) "_qs +
            employees.arg(u"4000, 0, 0, 0, 0"_qs));
        m_catalog->exec(u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) "_qs +
                        employees.arg(u"300"_qs));
        m_catalog->exec(u"update 员工奖励表 set 奖励金额 = 0 where 所属工资月份 = '2026-10'"_qs);
        const QVariant before = m_catalog->scalar(u"select max(ID) from 修改记录"_qs);

        const ConnectionPtr connection = OpenConnection();
        InSalaryWrite(connection, [&] { PayRecalculation(connection).month(u"2026-12"_qs); });
        QCOMPARE(RunRollUp(RewardRollUp()), 600);
        m_catalog->exec(u"update 工资表 set 员工姓名 = '赵六' where 员工编号 = '20000'"_qs);

        const auto count = [&](const QString &condition) {
            return m_catalog
                ->scalar(u"select count(*) from 修改记录 where ID > ? and "_qs + condition, {before})
                .toInt();
        };
        QCOMPARE(count(u"用户 = 'admin'"_qs), 1200);
        QCOMPARE(count(u"coalesce(用户, '') <> 'admin'"_qs), 1);
        QCOMPARE(m_catalog->scalar(u"select coalesce(用户, '') from 修改记录 where 新值 = '员工姓名=赵六'"_qs)
                     .toString(),
                 m_outsideUser);
    }

    // Users added, their passwords changed and the users deleted: the history tells that a password
    // changed, and never the password or its hash.
    void noSecretInTheHistory()
    {
        const QString hash = u"$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"_qs;
        RunStatement(u"insert into tblUser (UserName, Password, UserLevel) values (?, ?, 3)"_qs,
                     {u"王五"_qs, u"明文密码"_qs});
        RunStatement(u"update tblUser set Password = ? where UserName = ?"_qs, {hash, u"王五"_qs});
        RunStatement(u"update tblUser set UserLevel = 2 where UserName = ?"_qs, {u"王五"_qs});
        RunStatement(u"delete from tblUser where UserName = ?"_qs, {u"王五"_qs});

        const QStringList history = historyOf(*m_catalog, u"tblUser"_qs);
        QCOMPARE(history.size(), 4);
        for (const QString &row : history) {
            QVERIFY2(!row.contains(u"明文密码"_qs) && !row.contains(u"argon2"_qs), qPrintable(row));
            QVERIFY2(!row.contains(u"assword="_qs, Qt::CaseInsensitive), qPrintable(row));
        }
        QVERIFY2(history[3].contains(u"password changed"_qs), qPrintable(history[3]));
        QVERIFY2(history[2].contains(u"| password changed |"_qs), qPrintable(history[2]));
        QVERIFY2(!history[1].contains(u"password"_qs), qPrintable(history[1]));
        QVERIFY2(history[0].startsWith(u"删除 "_qs), qPrintable(history[0]));
    }

    // A name is compared as the login compares it, without letter case on PostgreSQL, but a rename
    // that changes only its case is still a change the history keeps.
    void renameOfLetterCaseOnlyIsKept()
    {
        RunStatement(u"insert into tblUser (UserName, UserLevel) values ('wangwu', 3)"_qs, {});
        RunStatement(u"update tblUser set UserName = 'WangWu' where UserName = 'wangwu'"_qs, {});
        const QStringList history = historyOf(*m_catalog, u"tblUser"_qs);
        QCOMPARE(history.size(), 2);
        QVERIFY2(history[0].contains(u"| UserName=wangwu | UserName=WangWu |"_qs), qPrintable(history[0]));
    }
};

QTEST_GUILESS_MAIN(TstMonthClosing)
#include "tst_month_closing.moc"
