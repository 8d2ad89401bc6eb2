// Schema versions and the upgrade of older catalogs, on the engine under test: a version-1 catalog
// full of rows becomes one that equals a freshly created catalog, rows and all.
#include "CatalogSchema.h"
#include "CatalogSetup.h"
#include "CatalogTables.h"
#include "ChangeHistory.h"
#include "DbError.h"
#include "MonthClosings.h"
#include "TestCatalog.h"
#include "VersionOneCatalog.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QStringList VersionOneTables = {u"tblUser"_qs, u"部门表"_qs,     u"员工基本信息表"_qs,
                                      u"工资表"_qs,  u"员工考勤表"_qs, u"员工奖励表"_qs};

// A few rows in every table of version 1: Chinese text, empty text and NULLs, amounts with four
// places, dates.
void addRows(QSqlDatabase &db)
{
    const QVariant null;
    InsertRows(db, u"tblUser"_qs, {u"UserName"_qs, u"Password"_qs, u"UserID"_qs, u"UserLevel"_qs},
               {{u"admin"_qs, u"$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"_qs, 1, 1},
                {u"张三"_qs, u"明文 密码"_qs, 3, 3},
                {u"nobody"_qs, null, null, 2}});
    InsertRows(
        db, u"部门表"_qs, {u"部门编号"_qs, u"部门名称"_qs, u"部门主管"_qs},
        {{u"01"_qs, u"技术部"_qs, u"李四"_qs}, {u"02"_qs, u"财务部"_qs, null}, {u""_qs, u""_qs, u""_qs}});
    InsertRows(
        db, u"员工基本信息表"_qs,
        {u"员工ID"_qs, u"姓名"_qs, u"性别"_qs, u"出生日期"_qs, u"籍贯"_qs, u"身份证号"_qs, u"政治面貌"_qs,
         u"所属部门ID"_qs, u"进入部门日期"_qs, u"学历"_qs, u"电话"_qs, u"地址"_qs},
        {{u"10001"_qs, u"王芳"_qs, u"女"_qs, QDate(1990, 3, 15), u"浙江杭州"_qs, u"330102199003150022"_qs,
          u"党员"_qs, u"技术部"_qs, QDate(2015, 7, 1), u"本科"_qs, u"0571-88886666"_qs, u"西湖区"_qs},
         {u"10002"_qs, u"赵强"_qs, u"男"_qs, null, null, u"110101198801010011"_qs, null, u"财务部"_qs, null,
          null, null, null},
         {u"10003"_qs, u"O'Brien"_qs, u"男"_qs, QDate(2000, 2, 29), u""_qs, u"110101200002290033"_qs, u""_qs,
          u"技术部"_qs, QDate(2024, 12, 31), u""_qs, u""_qs, u""_qs}});
    const QStringList salaryColumns = {u"员工编号"_qs,   u"员工姓名"_qs, u"所属工资月份"_qs, u"基本工资"_qs,
                                       u"职务津贴"_qs,   u"工龄工资"_qs, u"奖励总额"_qs,     u"惩罚总额"_qs,
                                       u"应发工资"_qs,   u"代缴税款"_qs, u"医疗保险"_qs,     u"养老保险"_qs,
                                       u"住房公积金"_qs, u"失业保险"_qs, u"应扣工资"_qs,     u"实发工资"_qs};
    QVariantList fullSalary = {u"10001"_qs, u"王芳"_qs, u"2026-11"_qs};
    for (const char *amount : {"5000.1234", "800", "120.5", "1000", "100.0001", "5820.6235", "295.0001",
                               "100.0025", "400.0099", "400.0099", "50.0012", "0", "4575.4412"})
        fullSalary.append(QString::fromLatin1(amount));
    QVariantList sparseSalary = {u"10002"_qs, u"赵强"_qs, u" 2026-11"_qs, u"0.0001"_qs};
    sparseSalary.resize(salaryColumns.size());
    InsertRows(db, u"工资表"_qs, salaryColumns, {fullSalary, sparseSalary});
    const auto detail = [&](const QString &table, const QString &item, const QString &amount) {
        InsertRows(
            db, table,
            {u"员工编号"_qs, u"员工姓名"_qs, u"所属工资月份"_qs, u"日期"_qs, item, amount, u"备注"_qs},
            {{u"10001"_qs, u"王芳"_qs, u"2026-11"_qs, QDate(2026, 11, 3), u"迟到"_qs, u"50.1234"_qs,
              u"第一次"_qs},
             {u"10001"_qs, u"王芳"_qs, u"2026-11"_qs, QDate(2026, 11, 28), u"早退"_qs, u"49.8766"_qs, null},
             {u"10002"_qs, null, u"2026-12"_qs, null, null, u"99999999.9999"_qs, u""_qs}});
    };
    detail(u"员工考勤表"_qs, u"考勤项目"_qs, u"惩罚金额"_qs);
    detail(u"员工奖励表"_qs, u"奖励项目"_qs, u"奖励金额"_qs);
}

QString cellText(const QVariant &value)
{
    return value.isNull() ? u"NULL"_qs : value.toString();
}

// Each row of a query as one line of its values.
QStringList linesOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision); // amounts as the exact decimals
    if (!q.exec(sql))
        throw DbError(sql + u": "_qs + q.lastError().text());
    QStringList lines;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(cellText(q.value(i)));
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// Every row of every version-1 table, in key order.
QStringList rowsOf(const QSqlDatabase &db)
{
    QStringList rows;
    for (const QString &table : VersionOneTables)
        for (const QString &row :
             linesOf(db, u"SELECT * FROM %1 ORDER BY %2"_qs.arg(table, FindCatalogTable(table)->key)))
            rows.append(table + u": "_qs + row);
    return rows;
}

// What the catalog is made of, as far as the engine lets it be listed: tables and views with their
// columns, types, defaults and keys in order, indexes, view definitions, constraints, triggers.
QStringList schemaOf(const QSqlDatabase &db)
{
    QStringList queries;
    if (TestEngine() == Engine::Sqlite) {
        queries = {
            u"SELECT m.type, m.name, p.* FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            u"WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.cid"_qs,
            u"SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('index', 'trigger', "
            u"'view') AND name NOT LIKE 'sqlite%' ORDER BY type, name"_qs,
            u"SELECT m.name, p.* FROM sqlite_master m JOIN pragma_index_info(m.name) p "
            u"WHERE m.type = 'index' ORDER BY m.name, p.seqno"_qs};
    } else {
        queries = {
            u"SELECT table_name, column_name, data_type, udt_name, character_maximum_length, "
            u"numeric_precision, numeric_scale, is_nullable, column_default, is_identity, "
            u"identity_generation, collation_name FROM information_schema.columns "
            u"WHERE table_schema = 'public' ORDER BY table_name, ordinal_position"_qs,
            u"SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' ORDER BY indexname"_qs,
            u"SELECT viewname, definition FROM pg_views WHERE schemaname = 'public' ORDER BY viewname"_qs,
            u"SELECT c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_namespace n "
            u"ON n.oid = c.connamespace WHERE n.nspname = 'public' ORDER BY c.conname"_qs,
            u"SELECT tgname, pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal ORDER BY tgname"_qs,
            // The triggers' functions, but not those an extension brings.
            u"SELECT p.proname, p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            u"WHERE n.nspname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid "
            u"AND d.deptype = 'e') ORDER BY p.proname"_qs,
            u"SELECT extname FROM pg_extension ORDER BY extname"_qs};
    }
    QStringList lines;
    for (const QString &sql : queries)
        for (const QString &line : linesOf(db, sql))
            lines.append(line.simplified());
    return lines;
}

QString migrationFileName(int version)
{
    return u"%1-broken.sql"_qs.arg(version, 3, 10, QChar(u'0'));
}

} // namespace

class TstSchemaUpgrade : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCatalog> m_catalog;
    QSqlDatabase m_db;

    void expectRefusal(const QList<SchemaMigration> &migrations, int target, const QString &mentioned)
    {
        try {
            ApplySchemaMigrations(m_db, migrations, target);
            QFAIL("the upgrade went through");
        } catch (const DbError &error) {
            QVERIFY2(error.description().contains(mentioned), qPrintable(error.description()));
        }
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        m_catalog = std::make_unique<TestCatalog>();
        m_db = m_catalog->db();
    }
    void cleanup()
    {
        m_db = QSqlDatabase();
        m_catalog.reset();
    }

    // Every engine has the same migrations, 1 up to the current version without a gap, each a
    // script that parses; the engines that cannot run here are held to that too.
    void everyEngineReachesTheCurrentVersion()
    {
        QList<int> expected;
        for (int version = 1; version <= CurrentSchemaVersion(); ++version)
            expected.append(version);
        for (Engine engine : {Engine::Sqlite, Engine::PostgreSql, Engine::SqlServer}) {
            QList<int> versions;
            for (const SchemaMigration &migration : SchemaMigrations(engine)) {
                versions.append(migration.version);
                QVERIFY(!ScriptStatements(migration.script).isEmpty());
            }
            QCOMPARE(versions, expected);
        }
    }

    // Every engine keeps the history of the same tables and guards the same months' records, the
    // closings and the history itself, each trigger a statement of its own whose body the script
    // reader keeps whole; SQL Server's, which cannot run here, is held to that as text.
    void everyEngineHasTheTriggers()
    {
        static const QRegularExpression trigger(u"^CREATE TRIGGER (\\S+).*? ON (\\S+)"_qs,
                                                QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression kind(u"^(history|closed_month|closing|append_only)_"_qs);
        for (Engine engine : {Engine::Sqlite, Engine::PostgreSql, Engine::SqlServer}) {
            // The tables each kind of trigger is on, the kind the first words of its name.
            QHash<QString, QSet<QString>> tablesOf;
            // Over every migration: a later one may create a trigger again in a new form.
            for (const SchemaMigration &migration : SchemaMigrations(engine))
                for (const QString &statement : ScriptStatements(migration.script)) {
                    const QRegularExpressionMatch m = trigger.match(statement);
                    if (!m.hasMatch())
                        continue;
                    tablesOf[kind.match(m.captured(1)).captured(1)].insert(m.captured(2));
                    if (engine != Engine::PostgreSql)
                        QVERIFY2(statement.endsWith(u"\nEND"_qs), qPrintable(statement));
                }
            const QStringList tables = ChangeHistory::RecordedTables();
            const QHash<QString, QSet<QString>> expected = {
                {u"history"_qs, QSet<QString>(tables.begin(), tables.end())},
                {u"closed_month"_qs, {u"工资表"_qs, u"员工考勤表"_qs, u"员工奖励表"_qs}},
                {u"closing"_qs, {MonthClosings::Table}},
                {u"append_only"_qs, {ChangeHistory::Table}},
            };
            QCOMPARE(tablesOf, expected);
        }
    }

    // The program refuses a text beyond a column's width by the widths it knows; every engine's
    // schema has exactly those. SQL Server's migrations are held to them as text: each column as
    // the last of them that creates or changes it writes it.
    void textWidthsAreTheProgramsOwn()
    {
        QHash<QString, int> expected; // "table.column" in lower case
        for (const QString &table : VersionOneTables + QStringList{u"员工缴费基数"_qs, u"专项附加扣除"_qs})
            for (const CatalogColumn &c : FindCatalogTable(table)->columns)
                if (c.kind == ColumnKind::Text)
                    expected.insert((table + u'.' + c.name).toLower(), c.width);

        if (TestEngine() == Engine::PostgreSql) {
            QHash<QString, int> widths;
            for (const QString &line :
                 linesOf(m_db, u"SELECT table_name, column_name, character_maximum_length FROM "
                               u"information_schema.columns WHERE table_schema = 'public' AND data_type "
                               u"IN ('text', 'character varying', 'citext', 'USER-DEFINED')"_qs)) {
                const QStringList cells = line.split(u'|');
                widths.insert((cells[0] + u'.' + cells[1]).toLower(),
                              cells[2] == u"NULL" ? 0 : cells[2].toInt());
            }
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QCOMPARE(u"%1 %2"_qs.arg(it.key()).arg(widths.value(it.key(), -1)),
                         u"%1 %2"_qs.arg(it.key()).arg(it.value()));
        }

        QHash<QString, QString> definitions; // "table.column" in lower case: its type, as written
        static const QRegularExpression table(u"^CREATE TABLE (\\S+) \\((.*)\\n\\)$"_qs,
                                              QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression column(u"^\\s+(\\S+) (.+?),?$"_qs);
        static const QRegularExpression altered(u"^ALTER TABLE (\\S+) ALTER COLUMN (\\S+) (.+) NULL$"_qs);
        for (const SchemaMigration &migration : SchemaMigrations(Engine::SqlServer))
            for (const QString &statement : ScriptStatements(migration.script)) {
                if (const QRegularExpressionMatch t = table.match(statement); t.hasMatch())
                    for (const QString &line : t.captured(2).split(u'\n'))
                        if (const QRegularExpressionMatch c = column.match(line); c.hasMatch())
                            definitions.insert((t.captured(1) + u'.' + c.captured(1)).toLower(),
                                               c.captured(2));
                if (const QRegularExpressionMatch a = altered.match(statement); a.hasMatch())
                    definitions.insert((a.captured(1) + u'.' + a.captured(2)).toLower(), a.captured(3));
            }
        static const QRegularExpression width(u"^nvarchar\\((\\d+|max)\\)"_qs);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QRegularExpressionMatch w = width.match(definitions.value(it.key()));
            QVERIFY2(w.hasMatch(), qPrintable(it.key()));
            QCOMPARE(u"%1 %2"_qs.arg(it.key(), w.captured(1)),
                     u"%1 %2"_qs.arg(it.key(), it.value() ? QString::number(it.value()) : u"max"_qs));
        }
    }

    void versionOneCatalogBecomesCurrentWithEveryRow()
    {
        QCOMPARE(CatalogSchemaVersion(m_db), CurrentSchemaVersion());
        const QStringList freshSchema = schemaOf(m_db);
        RebuildAsVersionOne(*m_catalog);
        QCOMPARE(CatalogSchemaVersion(m_db), 1);
        addRows(m_db);
        const QStringList rows = rowsOf(m_db);
        QCOMPARE(rows.size(), 17);
        const qlonglong lastSalaryId = m_catalog->scalar(u"SELECT MAX(ID) FROM 工资表"_qs).toLongLong();

        const SchemaUpgrade upgrade = UpgradeCatalogSchema(m_db, TestEngine());

        QCOMPARE(upgrade.from, 1);
        QCOMPARE(upgrade.to, CurrentSchemaVersion());
        QCOMPARE(CatalogSchemaVersion(m_db), CurrentSchemaVersion());
        QCOMPARE(rowsOf(m_db), rows);
        QCOMPARE(schemaOf(m_db), freshSchema);
        // Generated keys go on from where they were, and the history keeps what changes from now on
        // (the rows that were there are no change).
        QCOMPARE(m_catalog->scalar(u"SELECT COUNT(*) FROM 修改记录"_qs).toInt(), 0);
        m_catalog->exec(u"INSERT INTO 工资表 (员工编号) VALUES (?)"_qs, {u"10003"_qs});
        QVERIFY(m_catalog->scalar(u"SELECT MAX(ID) FROM 工资表"_qs).toLongLong() > lastSalaryId);
        QCOMPARE(m_catalog->scalar(u"SELECT 员工编号 FROM 修改记录"_qs).toString(), u"10003"_qs);
    }

    // A catalog of the version before, with a closed month: the upgrade keeps every row and makes it
    // the catalog a new one is, and a bare statement can no longer empty the closed month.
    void previousVersionsClosedMonthIsGuardedAfterTheUpgrade()
    {
        const QStringList freshSchema = schemaOf(m_db);
        const int previous = CurrentSchemaVersion() - 1;
        RebuildAsVersionOne(*m_catalog);
        ApplySchemaMigrations(m_db, SchemaMigrations(TestEngine()), previous);
        addRows(m_db);
        m_catalog->exec(u"INSERT INTO 月份结账 (所属工资月份) VALUES ('2026-11')"_qs);
        const QStringList rows = rowsOf(m_db);

        QCOMPARE(UpgradeCatalogSchema(m_db, TestEngine()).from, previous);

        QCOMPARE(rowsOf(m_db), rows);
        QCOMPARE(schemaOf(m_db), freshSchema);
        const QString emptying = TestEngine() == Engine::Sqlite
                                     ? u"REPLACE INTO 员工考勤表 (ID, 所属工资月份) SELECT ID, '2026-12' "
                                       u"FROM 员工考勤表 WHERE 所属工资月份 = '2026-11'"_qs
                                     : u"TRUNCATE 员工考勤表"_qs;
        QVERIFY_THROWS_EXCEPTION(DbError, m_catalog->exec(emptying));
        QCOMPARE(rowsOf(m_db), rows);
    }

    void currentCatalogIsLeftAlone()
    {
        addRows(m_db);
        const QStringList rows = rowsOf(m_db);
        const QStringList schema = schemaOf(m_db);

        const SchemaUpgrade upgrade = UpgradeCatalogSchema(m_db, TestEngine());

        QCOMPARE(upgrade.from, CurrentSchemaVersion());
        QCOMPARE(upgrade.to, CurrentSchemaVersion());
        QCOMPARE(rowsOf(m_db), rows);
        QCOMPARE(schemaOf(m_db), schema);
    }

    void newerCatalogIsRefusedUnchanged()
    {
        addRows(m_db);
        const int newer = CurrentSchemaVersion() + 1;
        m_catalog->exec(u"UPDATE SchemaVersion SET Version = ?"_qs, {newer});
        const QStringList rows = rowsOf(m_db);
        const QStringList schema = schemaOf(m_db);

        expectRefusal(SchemaMigrations(TestEngine()), CurrentSchemaVersion(), QString::number(newer));

        QCOMPARE(CatalogSchemaVersion(m_db), newer);
        QCOMPARE(rowsOf(m_db), rows);
        QCOMPARE(schemaOf(m_db), schema);
    }

    // A migration refused after the ones before it went through: the whole upgrade is undone, the
    // earlier migrations included.
    void failedMigrationLeavesTheOldCatalog()
    {
        RebuildAsVersionOne(*m_catalog);
        addRows(m_db);
        const QStringList rows = rowsOf(m_db);
        const QStringList schema = schemaOf(m_db);
        const int broken = CurrentSchemaVersion() + 1;
        QList<SchemaMigration> migrations = SchemaMigrations(TestEngine());
        migrations.append({broken, migrationFileName(broken),
                           u"CREATE TABLE Scratch (x integer);\n"
                           u"UPDATE SchemaVersion SET Version = %1;\n"
                           u"INSERT INTO 工资表 (NoSuchColumn) VALUES (1);\n"_qs.arg(broken)});

        expectRefusal(migrations, broken, migrationFileName(broken));

        QCOMPARE(CatalogSchemaVersion(m_db), 1);
        QCOMPARE(rowsOf(m_db), rows);
        QCOMPARE(schemaOf(m_db), schema);
    }

    void migrationThatForgetsItsVersionIsRefused()
    {
        const int next = CurrentSchemaVersion() + 1;
        const QList<SchemaMigration> migrations = {
            {next, migrationFileName(next), u"CREATE TABLE Scratch (x integer);\n"_qs}};
        const QStringList schema = schemaOf(m_db);

        expectRefusal(migrations, next, migrationFileName(next));

        QCOMPARE(CatalogSchemaVersion(m_db), CurrentSchemaVersion());
        QCOMPARE(schemaOf(m_db), schema);
    }

    void unreadableVersionTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("no row") << u"DELETE FROM SchemaVersion"_qs;
        QTest::newRow("two rows") << u"INSERT INTO SchemaVersion (Version) VALUES (2)"_qs;
        QTest::newRow("zero") << u"UPDATE SchemaVersion SET Version = 0"_qs;
    }
    void unreadableVersionTable()
    {
        QFETCH(QString, statement);
        m_catalog->exec(statement);
        QVERIFY_THROWS_EXCEPTION(DbError, CatalogSchemaVersion(m_db));
        QVERIFY_THROWS_EXCEPTION(DbError, UpgradeCatalogSchema(m_db, TestEngine()));
    }
};

QTEST_GUILESS_MAIN(TstSchemaUpgrade)
#include "tst_schema_upgrade.moc"
