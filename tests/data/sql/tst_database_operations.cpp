// The database operations the windows call, with their exact messages, on the engine under test.
#include "CatalogTest.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Settings.h"

#include <QtTest>

// Runs the database operations against a catalog rebuilt for every test and data row, so an update
// made by one row cannot reach the next. The checks watch the ways an outcome can surface: the
// returned pointer or text, the message the caller passes in, a thrown DbError, and the boxes
// collected in m_dialogs. Which of these an operation uses on failure is part of what is tested.
class TstDatabaseOperations : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        // The single department is what makes the count 1 in later messages, and its NULL manager
        // serves the scalar test.
        m_catalog->exec(
            u"insert into 部门表 (部门编号, 部门名称, 部门主管) values ('01', '办公室', NULL)"_qs);
        m_catalog->exec(
            u"insert into 员工基本信息表 (员工ID, 姓名) values ('10001', '张三'), ('10002', '李四')"_qs);
    }
    void cleanup() { dropCatalog(); }

    // Only a first word that is part of "SELECT" passes; the refusal opens no connection.
    void firstWordOfSelectRecordset_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("select") << u"select * from 部门表"_qs << true;
        QTest::newRow("upper case") << u"SELECT * FROM 部门表"_qs << true;
        QTest::newRow("leading blank") << u" select * from 部门表 order by 部门编号"_qs << true;
        QTest::newRow("part of SELECT")
            << u"sel * from 部门表"_qs << false; // passes the test, fails at the server
        QTest::newRow("one letter more") << u"selects * from 部门表"_qs << false;
        QTest::newRow("update") << u"update 部门表 set 部门主管 = 'x'"_qs << false;
    }
    void firstWordOfSelectRecordset()
    {
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        QString message = u"untouched"_qs;
        std::unique_ptr<Recordset> rs = SelectRecordset(statement, {}, message);
        QCOMPARE(bool(rs), accepted);
        // "selects" begins with "sel" but not with "sel " and its blank, so it falls to the last
        // branch, where the refusal repeats the whole statement.
        if (accepted)
            QCOMPARE(message, u"查询到1 条记录! "_qs);
        else if (statement.startsWith(u"sel "))
            QVERIFY2(message.startsWith(u"查询错误: "_qs), qPrintable(message));
        else
            QCOMPARE(message, u"SQL语句有误："_qs + statement);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void selectRecordsetReportsCountsAndErrors()
    {
        QString message;
        auto none = SelectRecordset(u"select * from 工资表 where 员工编号 = ?"_qs, {u"99999"_qs}, message);
        // No match still yields a recordset; a null pointer means failure, so callers must look at
        // RecordCount for emptiness.
        QVERIFY(none);
        QCOMPARE(none->RecordCount(), 0);
        QCOMPARE(message, u"查询到0 条记录! "_qs);

        QVERIFY(!SelectRecordset(u"select * from 不存在的表"_qs, {}, message));
        // The prefix is 6 characters long, so a longer message proves that some error detail
        // follows it.
        QVERIFY2(message.startsWith(u"查询错误: "_qs) && message.size() > 6, qPrintable(message));
        // A null statement is reported as a query error, not with the refusal wording.
        QVERIFY(!SelectRecordset(QString(), {}, message));
        QVERIFY(message.startsWith(u"查询错误: "_qs));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void failedConnectionLeavesTheMessage()
    {
        // Connections opened from here on follow these settings, until writeSettings below points
        // them back at the catalog.
        WriteIni(u"SqlEngine"_qs, u"sqlite"_qs);
        WriteIni(u"SqlServer"_qs, u"missing.sqlite"_qs);
        QString message = u"untouched"_qs;
        QVERIFY(!SelectRecordset(u"select * from 部门表"_qs, {}, message));
        QCOMPARE(message, u"untouched"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
        // A failed connection gives the same empty text as a missing row; only the box tells them
        // apart.
        QCOMPARE(SelectScalar(u"select 部门名称 from 部门表"_qs, {}), QString());

        // RunStatement does nothing after the box; ExecuteSQL says it as a query error instead.
        RunStatement(u"delete from 部门表"_qs, {});
        QVERIFY(!ExecuteSQL(u"select * from 部门表"_qs, {}, message));
        QVERIFY(message.startsWith(u"查询错误: "_qs));
        QCOMPARE(m_dialogs.messages.size(), 3); // SelectRecordset, SelectScalar, RunStatement
        m_catalog->writeSettings();
        // The count is still 1: the delete above never reached the catalog, and connecting works
        // again after the earlier failure.
        QCOMPARE(SelectScalar(u"select count(*) from 部门表"_qs, {}), u"1"_qs);
    }

    void scalarsAndLookups()
    {
        QCOMPARE(SelectScalar(u"select 部门名称 from 部门表 where 部门编号 = ?"_qs, {u"01"_qs}),
                 u"办公室"_qs);
        QCOMPARE(SelectScalar(u"select 部门主管 from 部门表"_qs, {}), QString()); // NULL
        // No row compares equal to the NULL above, so a caller cannot distinguish the two by the
        // text.
        QCOMPARE(SelectScalar(u"select 部门名称 from 部门表 where 部门编号 = ?"_qs, {u"02"_qs}), QString());
        QCOMPARE(LookupField(u"员工ID"_qs, u"员工基本信息表"_qs, u"姓名=?"_qs, {u"李四"_qs}), u"10002"_qs);
        // A value is never spliced into the statement text.
        QCOMPARE(LookupField(u"员工ID"_qs, u"员工基本信息表"_qs, u"姓名=?"_qs, {u"' or '1'='1"_qs}),
                 QString());
    }

    void runStatementLetsErrorsThrough()
    {
        RunStatement(u"update 部门表 set 部门主管 = ? where 部门编号 = ?"_qs, {u"王芳"_qs, u"01"_qs});
        QCOMPARE(m_catalog->scalar(u"select 部门主管 from 部门表"_qs).toString(), u"王芳"_qs);
        // There is no message parameter to carry the error, so the caller has to catch it.
        QVERIFY_THROWS_EXCEPTION(DbError, RunStatement(u"update 没有的表 set x = 1"_qs, {}));
    }

    void executeSqlSplitsCommandsFromQueries_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("recordset");
        QTest::addColumn<QString>("message");
        QTest::newRow("update") << u"update 部门表 set 部门主管 = ?"_qs << false
                                << u"update query successful"_qs;
        // The message repeats the first word as typed, capital included.
        QTest::newRow("insert") << u"Insert into 部门表 (部门编号) values (?)"_qs << false
                                << u"Insert query successful"_qs;
        // This count ends without the "!" that SelectRecordset puts there.
        QTest::newRow("select") << u"select * from 部门表 where 部门编号 <> ?"_qs << true
                                << u"查询到1 条记录 "_qs;
    }
    void executeSqlSplitsCommandsFromQueries()
    {
        QFETCH(QString, statement);
        QFETCH(bool, recordset);
        QFETCH(QString, message);
        QString said;
        // The one value "09" serves each row differently: as the new manager, as the new code, and
        // as the code to exclude, which leaves department 01 and a count of 1.
        std::unique_ptr<Recordset> rs = ExecuteSQL(statement, {u"09"_qs}, said);
        QCOMPARE(bool(rs), recordset);
        QCOMPARE(said, message);

        // A failed command returns null just as a successful one does, so only the message shows
        // the difference.
        QVERIFY(!ExecuteSQL(u"delete from 没有的表"_qs, {}, said));
        QVERIFY(said.startsWith(u"查询错误: "_qs));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void fieldTextOfEachKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount integer") << QVariant(3105LL) << int(ColumnKind::Amount) << u"3105"_qs;
        QTest::newRow("amount double") << QVariant(40.2468) << int(ColumnKind::Amount) << u"40.2468"_qs;
        // Trailing zeros go: "75.0000" becomes "75", while 40.2468 above keeps its four decimals.
        QTest::newRow("amount text") << QVariant(u"75.0000"_qs) << int(ColumnKind::Amount) << u"75"_qs;
        QTest::newRow("date") << QVariant(QDate(2026, 1, 5)) << int(ColumnKind::Date) << u"2026-01-05"_qs;
        QTest::newRow("date as text")
            << QVariant(u"2026-01-05"_qs) << int(ColumnKind::Date) << u"2026-01-05"_qs;
        QTest::newRow("null") << QVariant() << int(ColumnKind::Amount) << QString();
    }
    void fieldTextOfEachKind()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(FieldText(value, ColumnKind(kind)), text);
    }
};

// Without a GUI application no real message box can be shown, so the tests depend on m_dialogs
// collecting them.
QTEST_GUILESS_MAIN(TstDatabaseOperations)
#include "tst_database_operations.moc"
