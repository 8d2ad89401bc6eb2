/*
 * Checks the payroll catalog on the engine TestEngine() names, at three levels: the schema as the
 * database reports it, the set-up calls made in this process, and karvelin-setup run as a child
 * process. Before a test, init() provides an empty catalog with m_db open on it, and cleanup()
 * takes the connection and the folder away again. Tests in which the tool has to make the catalog
 * itself call cleanup() first and go on without m_db. Statements run through run() and scalar(),
 * which log a refusal and leave the verdict to the test.
 */
#include "CatalogSchema.h"
#include "CatalogSetup.h"
#include "ConsoleText.h"
#include "DbError.h"
#include "PasswordHash.h"
#include "TestCatalog.h"
#include "TestFiles.h"
#include "VersionOneCatalog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The build passes the tool's path in as a macro; initTestCase() checks that a program is there.
const QString SetupBinary = QStringLiteral(KARVELIN_SETUP_BIN);

QString pgHost()
{
    return qEnvironmentVariable("KARVELIN_TEST_PG_HOST");
}

// A variable that is unset or holds no number gives 0.
int pgPort()
{
    return qEnvironmentVariableIntValue("KARVELIN_TEST_PG_PORT");
}

// Opens a connection of the test's own; the caller checks isOpen().
QSqlDatabase openConnection(const QString &name, const QString &sqliteFile, const QString &pgDatabase)
{
    QSqlDatabase db;
    if (TestEngine() == Engine::Sqlite) {
        // SQLite makes the file when it is missing, so naming one in a new folder is all init()
        // needs for an empty catalog.
        db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(sqliteFile);
    } else {
        db = QSqlDatabase::addDatabase(u"QPSQL"_qs, name);
        db.setHostName(pgHost());
        db.setPort(pgPort());
        db.setUserName(u"postgres"_qs);
        db.setDatabaseName(pgDatabase);
        // Gives up on a server that does not answer after five seconds, instead of waiting for the
        // system's own network timeout.
        db.setConnectOptions(u"connect_timeout=5"_qs);
    }
    // A failed open is logged and the closed handle returned. The name is registered by then, so
    // it still has to be given back through closeConnection().
    if (!db.open())
        qWarning() << "cannot connect:" << db.lastError().text();
    return db;
}

// The false keeps database() from opening a closed connection just to close it again. Qt wants no
// handle or query of a connection left when its name is removed, so callers let theirs go first:
// cleanup() resets m_db, and other tests end an inner block before they call this.
void closeConnection(const QString &name)
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Runs a statement with its values bound; a refusal is logged and leaves the query inactive.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    // PostgreSQL prepares no DDL, so a statement without values runs as it stands.
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    // Values go to the question marks by position, counted from 0. After a refused prepare() the
    // binding has no effect, as ok keeps exec() from running.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (ok && !values.isEmpty())
        ok = q.exec();
    if (!ok)
        qWarning() << sql << q.lastError().text();
    return q;
}

// The first column of the first row. A result without rows and a refused statement both give an
// invalid QVariant, which toInt() turns into 0; compare the QVariant itself where the two must be
// told apart.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

// Takes the list by value, so the caller's own keeps its spelling. Chinese names have no letter
// case and pass unchanged.
QStringList lowerCased(QStringList names)
{
    for (QString &name : names)
        name = name.toLower();
    return names;
}

// The name under which the engine keeps a table: PostgreSQL folds unquoted ASCII letters to lower
// case, and its driver looks names up as given.
QString storedName(const QString &name)
{
    return TestEngine() == Engine::PostgreSql ? name.toLower() : name;
}

// Column names compared without regard to letter case, for the same reason.
QStringList columnsOf(const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i).toLower());
    return names;
}

// What a run of the tool left behind: its exit code and what it printed. The code is -1 when the
// tool did not start or crashed, which matches none of the codes 0, 1 and 2 that the tests expect.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs the tool without a shell, so arguments arrive as they are written here, and hands it the
// input as if typed. Blocks until the tool ends, for two minutes at the longest.
ToolRun runSetupTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(SetupBinary, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Closing the channel lets the tool see the end of its input once the bytes are through;
    // otherwise a tool that reads on would wait for more until the time runs out. With empty input
    // it meets the end at once, which is the "no password" case.
    process.closeWriteChannel();
    // No event loop runs inside a test, so this wait is also what sends the buffered input to the
    // tool.
    process.waitForFinished(120000);
    // The error output follows the standard output as a block, so the order of lines between the
    // two streams is lost; tests look for pieces of text, not for their sequence.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
}

} // namespace

// The catalog's schema on the engine under test, the set-up library, and the karvelin-setup tool.
class TestCatalogSetup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the tests among the private slots. It calls initTestCase() once, init() and
    // cleanup() around each test and each of its data rows, and a slot ending in _data to fill the
    // table for the test it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void columnsInOrder_data();
    void columnsInOrder();
    void primaryKeys_data();
    void primaryKeys();
    void generatedKeys_data();
    void generatedKeys();
    void employeeIdIsUnique();
    void view1HasOneRowPerSalaryRecord();
    void pairViewsHoldEachPairOnce_data();
    void pairViewsHoldEachPairOnce();
    void userNamesIgnoreCase_data();
    void userNamesIgnoreCase();
    void amountsKeepFourDecimals_data();
    void amountsKeepFourDecimals();
    void catalogHasTables_data();
    void catalogHasTables();
    void failedSetUpLeavesNothing();
    void superAdministrator();
    void demoDataIsConsistent();
    void demoSalaryRecords_data();
    void demoSalaryRecords();

    void setupToolCreatesOnceThenRefuses();
    void setupToolUpgrades();
    void setupToolUpgradeRefuses_data();
    void setupToolUpgradeRefuses();
    void setupToolRefusesBadCalls_data();
    void setupToolRefusesBadCalls();
    void setupToolHelp();
    void setupToolMakesWhatOnlyItsOwnerReads();

private:
    // For tests that arrange rows of their own: the schema without the administrator or the demo
    // data.
    void createSchema() { CreateCatalogTables(m_db, TestEngine()); }
    // The whole set-up in this process, with the password s3cret that superAdministrator()
    // verifies later. The cheap hash limits keep the many runs short. A refused step comes out as
    // a DbError, which failedSetUpLeavesNothing() catches.
    void setUp(bool withDemoData)
    {
        SetUpCatalog(m_db, TestEngine(), u"s3cret"_qs, withDemoData, HashLimits::cheapForTests());
    }
    // The arguments that point karvelin-setup at the catalog under test.
    QStringList engineArguments(const QString &settingsDir) const;

    // Holds the SQLite catalog file, one folder per test. It has to outlive the connection, as
    // Windows removes no file that is still open.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Open between init() and cleanup(); invalid in the tests that call cleanup() themselves so
    // that the tool can start from nothing.
    QSqlDatabase m_db;
    const QString m_connection = u"tst-catalog-setup"_qs;
};

void TestCatalogSetup::initTestCase()
{
    // The macro's QSKIP returns from the function it stands in, and a skip in initTestCase() skips
    // the whole program. It therefore belongs here directly and not in a helper.
    KARVELIN_REQUIRE_ENGINE();
    // This holds for the test process alone. The tool is a process of its own and is steered by
    // --settings-dir.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here keeps the tests from running, so a missing tool is reported once, with its
    // path, and not by one test after another.
    QVERIFY2(QFileInfo(SetupBinary).isExecutable(), qPrintable(SetupBinary));
}

// Every test starts on an empty catalog.
void TestCatalogSetup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A SQLite catalog is new with its folder, but db_rlgl on the server is shared by the tests.
    // Emptying it before a test, not after, also clears what a run that broke off left there.
    if (TestEngine() == Engine::PostgreSql)
        QVERIFY_THROWS_NO_EXCEPTION(ResetPostgresCatalog(PostgresCatalog::Empty));
    m_db = openConnection(m_connection, m_dir->filePath(u"db_rlgl.sqlite"_qs), u"db_rlgl"_qs);
    QVERIFY(m_db.isOpen());
}

// The order matters: m_db gives up its handle before the name is removed, and the connection
// closes before the folder goes with the file in it. Some tests call this early and Qt Test calls
// it again at the end; the second call finds no connection and no folder and does nothing.
void TestCatalogSetup::cleanup()
{
    m_db = QSqlDatabase();
    closeConnection(m_connection);
    m_dir.reset();
}

// The expected names stand in the order of the table. detailStart and salaryAfterId are the runs
// of columns that several tables share, so a change there moves the expectation for all of their
// users.
void TestCatalogSetup::columnsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("columns");
    const QStringList detailStart = {u"员工编号"_qs, u"员工姓名"_qs, u"所属工资月份"_qs, u"日期"_qs};
    const QStringList salaryAfterId = {u"员工编号"_qs,   u"员工姓名"_qs, u"所属工资月份"_qs, u"基本工资"_qs,
                                       u"职务津贴"_qs,   u"工龄工资"_qs, u"奖励总额"_qs,     u"惩罚总额"_qs,
                                       u"应发工资"_qs,   u"代缴税款"_qs, u"医疗保险"_qs,     u"养老保险"_qs,
                                       u"住房公积金"_qs, u"失业保险"_qs, u"应扣工资"_qs,     u"实发工资"_qs};

    QTest::newRow("tblUser") << u"tblUser"_qs
                             << QStringList{u"UserName"_qs, u"Password"_qs, u"UserID"_qs, u"UserLevel"_qs,
                                            u"ID"_qs};
    QTest::newRow("部门表") << u"部门表"_qs
                            << QStringList{u"部门编号"_qs, u"部门名称"_qs, u"部门主管"_qs, u"ID"_qs};
    QTest::newRow("员工基本信息表") << u"员工基本信息表"_qs
                                    << QStringList{u"员工ID"_qs,   u"姓名"_qs,       u"性别"_qs,
                                                   u"出生日期"_qs, u"籍贯"_qs,       u"身份证号"_qs,
                                                   u"政治面貌"_qs, u"所属部门ID"_qs, u"进入部门日期"_qs,
                                                   u"学历"_qs,     u"电话"_qs,       u"地址"_qs};
    QTest::newRow("工资表") << u"工资表"_qs << QStringList{u"ID"_qs} + salaryAfterId;
    QTest::newRow("员工考勤表") << u"员工考勤表"_qs
                                << detailStart +
                                       QStringList{u"考勤项目"_qs, u"惩罚金额"_qs, u"备注"_qs, u"ID"_qs};
    QTest::newRow("员工奖励表") << u"员工奖励表"_qs
                                << detailStart +
                                       QStringList{u"奖励项目"_qs, u"奖励金额"_qs, u"备注"_qs, u"ID"_qs};
    QTest::newRow("vCf") << u"vCf"_qs << QStringList{u"所属工资月份"_qs, u"员工编号"_qs};
    QTest::newRow("vJl") << u"vJl"_qs << QStringList{u"所属工资月份"_qs, u"员工编号"_qs};
    QStringList view1 = {u"员工编号"_qs, u"员工姓名"_qs, u"所属部门"_qs, u"ID"_qs};
    // mid(2) drops 员工编号 and 员工姓名, which the view already gives before 所属部门 and ID. The other 14
    // salary columns follow, so VIEW1 is expected to have 18.
    view1 += salaryAfterId.mid(2);
    QTest::newRow("VIEW1") << u"VIEW1"_qs << view1;
}

void TestCatalogSetup::columnsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, columns);
    createSchema();
    // The driver looks this name up as given, hence storedName(); the SELECT below leaves the
    // folding of letters to the engine. Comparing whole lists makes an added, missing or moved
    // column fail alike.
    QCOMPARE(columnsOf(m_db.record(storedName(name))), lowerCased(columns));
    // What the windows see through "select *".
    QSqlQuery selectAll = run(m_db, u"SELECT * FROM "_qs + name);
    QCOMPARE(columnsOf(selectAll.record()), lowerCased(columns));
}

void TestCatalogSetup::primaryKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    for (const char *table : {"tblUser", "部门表", "工资表", "员工考勤表", "员工奖励表"})
        QTest::newRow(table) << QString::fromUtf8(table) << u"ID"_qs;
    // Employees are keyed by a number the caller supplies, not by a generated ID, which is why
    // generatedKeys_data() has no row for this table.
    QTest::newRow("员工基本信息表") << u"员工基本信息表"_qs << u"员工ID"_qs;
}

void TestCatalogSetup::primaryKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    createSchema();
    const QSqlIndex index = m_db.primaryIndex(storedName(table));
    // Exactly one column: 0 would mean a table without a primary key, 2 or more a composite one.
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.fieldName(0).toLower(), key.toLower());
}

// The column named here takes a marker text by which the new row is found again. The other columns
// are left out of the INSERT, so a column that demands a value without having a default would fail
// this test too.
void TestCatalogSetup::generatedKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("tblUser") << u"tblUser"_qs << u"UserName"_qs;
    QTest::newRow("部门表") << u"部门表"_qs << u"部门名称"_qs;
    QTest::newRow("工资表") << u"工资表"_qs << u"员工编号"_qs;
    QTest::newRow("员工考勤表") << u"员工考勤表"_qs << u"员工编号"_qs;
    QTest::newRow("员工奖励表") << u"员工奖励表"_qs << u"员工编号"_qs;
}

// A row added without its key gets one from the database, and the driver hands it back.
void TestCatalogSetup::generatedKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    createSchema();
    QVariantList keys;
    for (const QString &value : {u"a"_qs, u"b"_qs}) {
        QSqlQuery insert = run(m_db, u"INSERT INTO %1 (%2) VALUES (?)"_qs.arg(table, column), {value});
        QVERIFY(insert.isActive());
        // Read before anything else is inserted on the connection, since the driver reports the
        // key of the latest insert.
        const QVariant key = insert.lastInsertId();
        QVERIFY(key.isValid());
        // Compared as numbers, because the driver may hand the two values over in different types.
        QCOMPARE(scalar(m_db, u"SELECT ID FROM %1 WHERE %2 = ?"_qs.arg(table, column), {value}).toLongLong(),
                 key.toLongLong());
        keys.append(key);
    }
    // Two inserts, so that a constant handed back as the key does not pass.
    QVERIFY(keys.at(0) != keys.at(1));
}

void TestCatalogSetup::employeeIdIsUnique()
{
    createSchema();
    const QString insert = u"INSERT INTO 员工基本信息表 (员工ID, 姓名) VALUES (?, ?)"_qs;
    QVERIFY(run(m_db, insert, {u"10001"_qs, u"王芳"_qs}).isActive());
    // This insert goes around run(), which would log the expected refusal as a warning. The name
    // differs from the first row's, so the repeated 10001 is what collides.
    QSqlQuery q(m_db);
    q.prepare(insert);
    q.addBindValue(u"10001"_qs);
    q.addBindValue(u"李娜"_qs);
    QVERIFY(!q.exec());
}

// The salary search: every salary record once, the employee's department beside it, and a record
// whose employee was deleted still there.
void TestCatalogSetup::view1HasOneRowPerSalaryRecord()
{
    createSchema();
    QVERIFY(run(m_db, u"INSERT INTO 员工基本信息表 (员工ID, 姓名, 所属部门ID) VALUES (?, ?, ?)"_qs,
                {u"10001"_qs, u"王芳"_qs, u"技术部"_qs})
                .isActive());
    const QString salary =
        u"INSERT INTO 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资) VALUES (?, ?, ?, ?)"_qs;
    QVERIFY(run(m_db, salary, {u"10001"_qs, u"王芳"_qs, u"2026-11"_qs, u"5000"_qs}).isActive());
    QVERIFY(run(m_db, salary, {u"10001"_qs, u"王芳"_qs, u"2026-12"_qs, u"5100"_qs}).isActive());
    // 10099 has no row in the employee table. An inner join would lose this record; the view has
    // to give it with a NULL department.
    QVERIFY(run(m_db, salary, {u"10099"_qs, u"赵强"_qs, u"2026-11"_qs, u"4000"_qs}).isActive());

    QSqlQuery q = run(m_db, u"SELECT 员工编号, 员工姓名, 所属部门, 所属工资月份, 基本工资 FROM VIEW1 "
                            u"ORDER BY 员工编号, 所属工资月份"_qs);
    QStringList rows;
    while (q.next())
        rows.append(QStringList{q.value(0).toString(), q.value(1).toString(),
                                q.value(2).isNull() ? u"NULL"_qs : q.value(2).toString(),
                                q.value(3).toString(), QString::number(q.value(4).toDouble())}
                        .join(u'|'));
    QCOMPARE(rows, QStringList({u"10001|王芳|技术部|2026-11|5000"_qs, u"10001|王芳|技术部|2026-12|5100"_qs,
                                u"10099|赵强|NULL|2026-11|4000"_qs}));
    // LIKE is not true for a NULL department, so the count takes the two records of 10001 and
    // leaves out that of 10099.
    QCOMPARE(scalar(m_db, u"SELECT COUNT(*) FROM VIEW1 WHERE 所属部门 LIKE ?"_qs, {u"%技术%"_qs}).toInt(), 2);
}

void TestCatalogSetup::pairViewsHoldEachPairOnce_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("view");
    QTest::newRow("vCf") << u"员工考勤表"_qs << u"vCf"_qs;
    QTest::newRow("vJl") << u"员工奖励表"_qs << u"vJl"_qs;
}

void TestCatalogSetup::pairViewsHoldEachPairOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, view);
    createSchema();
    const QString insert = u"INSERT INTO %1 (所属工资月份, 员工编号) VALUES (?, ?)"_qs.arg(table);
    // The pair is exact text: a month with a leading blank is a pair of its own.
    const QStringList rows[] = {{u"2026-11"_qs, u"10001"_qs},
                                {u"2026-11"_qs, u"10001"_qs},
                                {u"2026-11"_qs, u"10002"_qs},
                                {u"2026-12"_qs, u"10001"_qs},
                                {u" 2026-11"_qs, u"10001"_qs}};
    for (const QStringList &row : rows)
        QVERIFY(run(m_db, insert, {row.at(0), row.at(1)}).isActive());

    QSqlQuery q =
        run(m_db, u"SELECT 所属工资月份, 员工编号 FROM %1 ORDER BY 所属工资月份, 员工编号"_qs.arg(view));
    QStringList pairs;
    while (q.next())
        pairs.append(q.value(0).toString() + u'|' + q.value(1).toString());
    // Five rows give four pairs: 2026-11 with 10001 went in twice and comes out once, while the
    // month with the leading blank stays apart and sorts first.
    QCOMPARE(pairs, QStringList({u" 2026-11|10001"_qs, u"2026-11|10001"_qs, u"2026-11|10002"_qs,
                                 u"2026-12|10001"_qs}));
}

// The table holds the one user admin, so a query finds 1 or 0. The statements themselves say
// nothing about letter case; ignoring it is left to the catalog and its engine.
void TestCatalogSetup::userNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("matches");
    const QString equal = u"SELECT COUNT(*) FROM tblUser WHERE UserName = ?"_qs;
    const QString like = u"SELECT COUNT(*) FROM tblUser WHERE UserName LIKE ?"_qs;
    QTest::newRow("equal, upper case") << equal << u"ADMIN"_qs << 1;
    QTest::newRow("equal, mixed case") << equal << u"aDmIn"_qs << 1;
    QTest::newRow("equal, another name") << equal << u"admin2"_qs << 0;
    QTest::newRow("like, upper-case prefix") << like << u"AD%"_qs << 1;
    QTest::newRow("like, inner part") << like << u"%dMi%"_qs << 1;
    QTest::newRow("like, no match") << like << u"x%"_qs << 0;
    // Here the table and its columns are spelled otherwise too: unquoted names must be found in
    // any letter case. COUNT(PassWord) counts rows whose password is not NULL, and the inserted
    // user has one.
    QTest::newRow("other spellings of the names")
        << u"SELECT COUNT(PassWord) FROM tbluser WHERE USERNAME = ?"_qs << u"Admin"_qs << 1;
}

void TestCatalogSetup::userNamesIgnoreCase()
{
    QFETCH(QString, query);
    QFETCH(QString, value);
    QFETCH(int, matches);
    createSchema();
    QVERIFY(run(m_db, u"INSERT INTO tblUser (UserName, Password) VALUES (?, ?)"_qs, {u"admin"_qs, u"x"_qs})
                .isActive());
    QCOMPARE(scalar(m_db, query, {value}).toInt(), matches);
}

void TestCatalogSetup::amountsKeepFourDecimals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("amount");
    QTest::newRow("salary") << u"工资表"_qs << u"基本工资"_qs << u"1234.5678"_qs;
    QTest::newRow("smallest step") << u"工资表"_qs << u"实发工资"_qs << u"0.0001"_qs;
    QTest::newRow("penalty") << u"员工考勤表"_qs << u"惩罚金额"_qs << u"50.1234"_qs;
    QTest::newRow("large reward") << u"员工奖励表"_qs << u"奖励金额"_qs << u"99999999.9999"_qs;
}

void TestCatalogSetup::amountsKeepFourDecimals()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, amount);
    createSchema();
    // The amount is bound as text, which keeps a rounding on the way in from being blamed on the
    // column.
    QVERIFY(run(m_db, u"INSERT INTO %1 (%2) VALUES (?)"_qs.arg(table, column), {amount}).isActive());
    const QVariant stored = scalar(m_db, u"SELECT %2 FROM %1"_qs.arg(table, column));
    // Written with exactly four decimals, the value must match the input letter for letter. A
    // column of two decimals would turn 1234.5678 into 1234.5700 and 0.0001 into 0.0000.
    QCOMPARE(QString::number(stored.toDouble(), 'f', 4), amount);
}

// One table or view of the program's own is enough for a yes, in whatever letter case it is
// spelled; a table the program does not know does not count.
void TestCatalogSetup::catalogHasTables_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("has");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("an unrelated table") << u"CREATE TABLE notes (x integer)"_qs << false;
    QTest::newRow("one table, another spelling") << u"CREATE TABLE tbluser (x integer)"_qs << true;
    QTest::newRow("one view") << u"CREATE VIEW VIEW1 AS SELECT 1 AS x"_qs << true;
    QTest::newRow("the whole schema") << u"schema"_qs << true;
}

void TestCatalogSetup::catalogHasTables()
{
    QFETCH(QString, statement);
    QFETCH(bool, has);
    // "schema" is a marker for createSchema() and not a statement. The "empty" row runs nothing
    // and leaves the catalog as init() made it.
    if (statement == u"schema")
        createSchema();
    else if (!statement.isEmpty())
        QVERIFY(run(m_db, statement).isActive());
    QCOMPARE(CatalogHasTables(m_db), has);
}

// The set-up runs in one transaction: when a step is refused, no table of the catalog remains.
void TestCatalogSetup::failedSetUpLeavesNothing()
{
    // A table under the name of the view vCf gets in the way of the set-up. It is made outside the
    // set-up's transaction, so it has to survive the rollback.
    QVERIFY(run(m_db, u"CREATE TABLE vCf (x integer)"_qs).isActive());
    try {
        setUp(true);
        QFAIL("the set-up went through although vCf was taken");
    } catch (const DbError &error) {
        QVERIFY2(error.description().contains(u"vCf"_qs, Qt::CaseInsensitive),
                 qPrintable(error.description()));
    }
    // tables() lists tables and no views, and tblUser stands for what the set-up had made. The
    // second check guards the first: a connection that no longer answered would give an empty
    // list, which passes here but fails there.
    QCOMPARE(lowerCased(m_db.tables()).filter(u"tbluser"_qs), QStringList());
    QCOMPARE(lowerCased(m_db.tables()).filter(u"vcf"_qs), QStringList{u"vcf"_qs});
}

// Without the demo data the set-up leaves one user and no employee. The password is stored as a
// hash, and letter case counts in it, unlike in the user name: S3cret is refused.
void TestCatalogSetup::superAdministrator()
{
    setUp(false);
    QSqlQuery q = run(m_db, u"SELECT UserName, Password, UserID, UserLevel FROM tblUser"_qs);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"admin"_qs);
    QVERIFY(IsPasswordHash(q.value(1).toString()));
    QVERIFY(VerifyPassword(u"s3cret"_qs, q.value(1)));
    QVERIFY(!VerifyPassword(u"S3cret"_qs, q.value(1)));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 1);
    QVERIFY(!q.next());
    QCOMPARE(scalar(m_db, u"SELECT COUNT(*) FROM 员工基本信息表"_qs).toInt(), 0);
}

// The demo data hangs together as the windows expect: departments by name, salary records for
// known employees, and the roll-up totals matching the detail records.
void TestCatalogSetup::demoDataIsConsistent()
{
    setUp(true);
    const auto count = [&](const QString &sql) { return scalar(m_db, sql).toInt(); };
    QCOMPARE(count(u"SELECT COUNT(*) FROM 部门表"_qs), 5);
    QCOMPARE(count(u"SELECT COUNT(*) FROM 员工基本信息表"_qs), 20);
    QCOMPARE(count(u"SELECT COUNT(DISTINCT 所属工资月份) FROM 工资表"_qs), 2);
    // Twenty employees over two months make 40 salary records.
    QCOMPARE(count(u"SELECT COUNT(*) FROM 工资表"_qs), 40);
    // An account with a number of another length, or of an employee who does not exist, drops out
    // of the count, so 18 checks the length and the owner along with the quantity.
    QCOMPARE(count(u"SELECT COUNT(*) FROM 员工银行账户表 WHERE LENGTH(银行账号) = 19 AND 员工ID IN (SELECT "
                   u"员工ID FROM "
                   u"员工基本信息表)"_qs),
             18);
    QVERIFY(count(u"SELECT COUNT(*) FROM 员工考勤表"_qs) >= 5);
    QVERIFY(count(u"SELECT COUNT(*) FROM 员工奖励表"_qs) >= 5);

    // Each statement counts the rows that break a rule, so the right answer is 0. In the last two,
    // COALESCE makes the sum 0 for a salary record without details; with a NULL sum the comparison
    // would be unknown and a wrong total there would go uncounted.
    const QStringList noneOf = {
        u"SELECT COUNT(*) FROM 员工基本信息表 WHERE 所属部门ID NOT IN (SELECT 部门名称 FROM 部门表)"_qs,
        u"SELECT COUNT(*) FROM 员工基本信息表 WHERE LENGTH(员工ID) <> 5 OR LENGTH(身份证号) <> 18"_qs,
        u"SELECT COUNT(*) FROM VIEW1 WHERE 所属部门 IS NULL"_qs,
        u"SELECT COUNT(*) FROM vCf c WHERE NOT EXISTS (SELECT 1 FROM 工资表 g "
        u"WHERE g.所属工资月份 = c.所属工资月份 AND g.员工编号 = c.员工编号)"_qs,
        u"SELECT COUNT(*) FROM vJl j WHERE NOT EXISTS (SELECT 1 FROM 工资表 g "
        u"WHERE g.所属工资月份 = j.所属工资月份 AND g.员工编号 = j.员工编号)"_qs,
        u"SELECT COUNT(*) FROM 工资表 g WHERE g.惩罚总额 <> (SELECT COALESCE(SUM(k.惩罚金额), 0) FROM "
        u"员工考勤表 k "
        u"WHERE k.所属工资月份 = g.所属工资月份 AND k.员工编号 = g.员工编号)"_qs,
        u"SELECT COUNT(*) FROM 工资表 g WHERE g.奖励总额 <> (SELECT COALESCE(SUM(r.奖励金额), 0) FROM "
        u"员工奖励表 r "
        u"WHERE r.所属工资月份 = g.所属工资月份 AND r.员工编号 = g.员工编号)"_qs,
    };
    // The QVariant itself is compared, not its toInt(): the invalid value of a refused statement
    // does not equal 0, so a statement that fails to run fails the test.
    for (const QString &sql : noneOf)
        QVERIFY2(scalar(m_db, sql) == 0, qPrintable(sql));
}

// The figures of a row fit together: net is gross less tax, contributions of 19 percent of the
// basic pay, and penalties. That gives 3400 - 75 - 570 = 2755, then 16050 - 1625 - 2280 = 12145,
// and 5650 - 295 - 912 - 100 = 4343. A change to one expected value has to be carried through to
// net.
void TestCatalogSetup::demoSalaryRecords_data()
{
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QString>("month");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("net");
    // 3000 basic pay: 75.00 tax, 60 + 240 + 240 + 30 contributions.
    QTest::newRow("basic 3000") << u"10012"_qs << u"2026-11"_qs << 3400.0 << 75.0 << 2755.0;
    // 12000 basic pay and a 1000 reward: 1625.00 tax on the basic pay alone.
    QTest::newRow("with a reward") << u"10013"_qs << u"2026-11"_qs << 16050.0 << 1625.0 << 12145.0;
    // 4800 basic pay and two 50 penalties: 295.00 tax.
    QTest::newRow("with penalties") << u"10003"_qs << u"2026-11"_qs << 5650.0 << 295.0 << 4343.0;
}

// Salary records computed as the salary window computes them.
void TestCatalogSetup::demoSalaryRecords()
{
    QFETCH(QString, employee);
    QFETCH(QString, month);
    QFETCH(double, gross);
    QFETCH(double, tax);
    QFETCH(double, net);
    setUp(true);
    QSqlQuery q = run(
        m_db,
        u"SELECT 应发工资, 代缴税款, 实发工资, 应扣工资 FROM 工资表 WHERE 员工编号 = ? AND 所属工资月份 = ?"_qs,
        {employee, month});
    QVERIFY(q.next());
    // QCOMPARE allows doubles a tiny relative difference, so binary rounding does not matter here
    // while a cent does.
    QCOMPARE(q.value(0).toDouble(), gross);
    QCOMPARE(q.value(1).toDouble(), tax);
    QCOMPARE(q.value(2).toDouble(), net);
    // 应扣工资 has to stay NULL in these records; a 0 would fail.
    QVERIFY(q.value(3).isNull());
    QVERIFY(!q.next());
}

// Under the usual umask 022 the folders the tool makes are 0700, and the catalog with its side
// files 0600: nobody else on the machine reads a salary or an account.
void TestCatalogSetup::setupToolMakesWhatOnlyItsOwnerReads()
{
    SKIP_WITHOUT_FILE_MODES();
    // What init() made goes away first, so that the folders and the catalog are the tool's own
    // work and no connection of this test holds the database.
    cleanup();
    if (TestEngine() == Engine::PostgreSql)
        QVERIFY_THROWS_NO_EXCEPTION(ResetPostgresCatalog(PostgresCatalog::Absent));
    QTemporaryDir top;
    // Neither "new" nor "settings" exists yet. The tool has to make both, and the mode of both is
    // checked.
    const QString folder = top.filePath(u"new/settings"_qs);
    // The child process inherits the mask. Under 022 a plain folder would come out as 0755 and a
    // plain file as 0644, so 0700 and 0600 show that the tool asks for them. The old mask is put
    // back before the first check, because a failing check returns from the test.
    const int before = SetUmask(022);
    const ToolRun tool =
        runSetupTool(engineArguments(folder) + QStringList{u"--password-stdin"_qs, u"--demo"_qs}, "pw\n");
    SetUmask(before);
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.output));
    QCOMPARE(FileMode(top.filePath(u"new"_qs)), 0700);
    QCOMPARE(FileMode(folder), 0700);
    // On a server the catalog is no file in this folder, so the folder modes are all there is to
    // check.
    if (TestEngine() != Engine::Sqlite)
        return;
    const QString catalog = folder + u"/db_rlgl.sqlite"_qs;
    QCOMPARE(FileMode(catalog), 0600);
    {
        // A connection's side files take the catalog's mode.
        QSqlDatabase db = openConnection(m_connection, catalog, u"db_rlgl"_qs);
        // In WAL mode SQLite keeps the -wal and -shm files beside the catalog, and the UPDATE,
        // which changes no value, makes it write to them. They are checked while the connection is
        // open, since SQLite removes them when the last one closes.
        run(db, u"PRAGMA journal_mode=WAL"_qs);
        run(db, u"UPDATE tblUser SET UserLevel = UserLevel"_qs);
        for (const QString &side : {u"-wal"_qs, u"-shm"_qs})
            QCOMPARE(FileMode(catalog + side), 0600);
    }
    closeConnection(m_connection);
}

// On SQLite the settings folder is enough: the tool's catalog there is db_rlgl.sqlite, the very
// file m_db has open when m_dir is passed. A server is named as host:port together with the login.
QStringList TestCatalogSetup::engineArguments(const QString &settingsDir) const
{
    QStringList arguments = {u"--settings-dir"_qs, settingsDir};
    if (TestEngine() == Engine::Sqlite)
        return arguments + QStringList{u"--engine"_qs, u"sqlite"_qs};
    return arguments + QStringList{u"--engine"_qs, u"postgresql"_qs,
                                   u"--server"_qs, pgHost() + u':' + QString::number(pgPort()),
                                   u"--login"_qs,  u"postgres"_qs};
}

// The tool on a fresh machine: it makes the catalog (and on a server the database) and the
// settings; a second run is refused and changes nothing.
void TestCatalogSetup::setupToolCreatesOnceThenRefuses()
{
    // The tool has to start from nothing, so the connection and folder of init() go, and on
    // PostgreSQL the database itself goes as well.
    cleanup();
    if (TestEngine() == Engine::PostgreSql)
        QVERIFY_THROWS_NO_EXCEPTION(ResetPostgresCatalog(PostgresCatalog::Absent));
    QTemporaryDir settings;
    const QString iniPath = settings.filePath(u"UserDefault.ini"_qs);
    const QStringList arguments =
        engineArguments(settings.path()) + QStringList{u"--password-stdin"_qs, u"--demo"_qs};

    // The password has a blank inside and a line end after it. Verifying "pw 1" further down shows
    // that the line end is cut off and the blank kept.
    const ToolRun first = runSetupTool(arguments, "pw 1\n");
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));

    QFile ini(iniPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray settingsText = ini.readAll();
    ini.close();
    if (TestEngine() == Engine::Sqlite) {
        // The settings name the SQLite catalog by its file name alone, without the folder.
        QVERIFY2(settingsText.contains("SqlEngine=sqlite") &&
                     settingsText.contains("SqlServer=db_rlgl.sqlite"),
                 settingsText.constData());
    } else {
        QVERIFY2(
            settingsText.contains("SqlEngine=postgresql") && settingsText.contains("SqlUser=postgres") &&
                settingsText.contains(("SqlServer=" + pgHost() + u':' + QString::number(pgPort())).toUtf8()),
            settingsText.constData());
    }

    // Collects what a refused second run must leave alone: the users with their hashes, the row
    // counts of four tables, and the settings file byte by byte in hex. It opens a new connection
    // per call and closes it again, so none is open while the tool runs. The inner block ends the
    // query and the handle before the name is removed.
    const auto snapshot = [&] {
        QStringList state;
        {
            QSqlDatabase db =
                openConnection(m_connection, settings.filePath(u"db_rlgl.sqlite"_qs), u"db_rlgl"_qs);
            QSqlQuery q = run(db, u"SELECT UserName, Password FROM tblUser"_qs);
            while (q.next())
                state << q.value(0).toString() << q.value(1).toString();
            for (const char *table : {"员工基本信息表", "工资表", "员工考勤表", "员工奖励表"})
                state << scalar(db, u"SELECT COUNT(*) FROM "_qs + QString::fromUtf8(table)).toString();
        }
        closeConnection(m_connection);
        QFile file(iniPath);
        file.open(QIODevice::ReadOnly);
        return state << QString::fromLatin1(file.readAll().toHex());
    };
    // One user, then the employee and salary counts.
    const QStringList before = snapshot();
    // The places in the list hold for a single user. A second one would push the counts two places
    // on, so 20 at index 2 also shows that there is just one.
    QCOMPARE(before.at(0), u"admin"_qs);
    QVERIFY(IsPasswordHash(before.at(1)));
    QCOMPARE(before.at(2), u"20"_qs);
    QCOMPARE(before.at(3), u"40"_qs);
    QVERIFY(VerifyPassword(u"pw 1"_qs, before.at(1)));

    // Another password this time, so a run that reached the user's row would show as a changed
    // hash in the second snapshot.
    const ToolRun second = runSetupTool(arguments, "other\n");
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.output.contains(u"already"_qs), qPrintable(second.output));
    QCOMPARE(snapshot(), before);
}

// An old catalog is upgraded once, keeping its rows, and the next run finds nothing to do. The
// upgrade asks for nothing and writes no settings.
void TestCatalogSetup::setupToolUpgrades()
{
    // The version-1 script builds the old catalog through m_db, and the administrator is the row
    // whose survival is checked after the upgrade.
    RunScript(m_db, VersionOneScript(TestEngine()));
    AddSuperAdministrator(m_db, u"pw 1"_qs, HashLimits::cheapForTests());
    const QStringList arguments = engineArguments(m_dir->path()) + QStringList{u"--upgrade"_qs};
    const QString current = QString::number(CurrentSchemaVersion());

    // The input is empty, so a run that needed a password could not end with 0.
    const ToolRun first = runSetupTool(arguments, {});
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    // The output is searched in two parts, which leaves open how the tool names the catalog
    // between them.
    QVERIFY2(first.output.contains(u"Upgraded the catalog "_qs) &&
                 first.output.contains(ConsoleText(u" from schema version 1 to "_qs + current + u".\n"_qs)),
             qPrintable(first.output));
    // Read through m_db, a different connection from the tool's, so it sees what the tool has
    // committed.
    QCOMPARE(CatalogSchemaVersion(m_db), CurrentSchemaVersion());
    QVERIFY(VerifyPassword(u"pw 1"_qs,
                           scalar(m_db, u"SELECT Password FROM tblUser WHERE UserName = 'admin'"_qs)));

    const ToolRun second = runSetupTool(arguments, {});
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    QVERIFY2(
        second.output.contains(ConsoleText(u" is at schema version "_qs + current + u" already; nothing to do.\n"_qs)),
        qPrintable(second.output));
    QCOMPARE(CatalogSchemaVersion(m_db), CurrentSchemaVersion());
    QVERIFY(!QFile::exists(m_dir->filePath(u"UserDefault.ini"_qs)));
}

// "said" is the part of the message that gives the reason. For a missing catalog it depends on the
// engine: with SQLite the tool misses the file, with a server the connection fails.
void TestCatalogSetup::setupToolUpgradeRefuses_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing") << u"missing"_qs
                             << (TestEngine() == Engine::Sqlite ? u"There is no catalog file"_qs
                                                                : u"Cannot open the catalog db_rlgl"_qs);
    QTest::newRow("without the program's tables") << u"empty"_qs << u"holds none of the program's tables"_qs;
    QTest::newRow("newer than the tool")
        << u"newer"_qs << u"newer than the version %1 this tool knows"_qs.arg(CurrentSchemaVersion());
}

// A catalog the tool cannot upgrade is refused with exit code 1, and nothing is made or changed.
void TestCatalogSetup::setupToolUpgradeRefuses()
{
    QFETCH(QString, catalog);
    QFETCH(QString, said);
    QStringList arguments = engineArguments(m_dir->path()) + QStringList{u"--upgrade"_qs};
    const int newer = CurrentSchemaVersion() + 1;
    // "empty" needs no branch, as init() has already left a catalog without tables.
    if (catalog == u"missing") {
        if (TestEngine() == Engine::Sqlite) {
            // m_db has db_rlgl.sqlite open, so the missing catalog needs a name of its own.
            arguments += {u"--catalog"_qs, u"missing.sqlite"_qs};
        } else {
            // Closed beforehand, because the database is about to be removed and connections still
            // on it would be cut.
            m_db.close();
            QVERIFY_THROWS_NO_EXCEPTION(ResetPostgresCatalog(PostgresCatalog::Absent));
        }
    } else if (catalog == u"newer") {
        createSchema();
        QVERIFY(run(m_db, u"UPDATE SchemaVersion SET Version = ?"_qs, {newer}).isActive());
    }

    const ToolRun result = runSetupTool(arguments, {});
    QVERIFY2(result.exitCode == 1, qPrintable(result.output));
    QVERIFY2(result.output.contains(said), qPrintable(result.output));
    // What must be unchanged differs by case: no file made for the missing catalog, no table in
    // the empty one, and the higher version number still in the newer one.
    if (catalog == u"missing")
        QVERIFY(!QFile::exists(m_dir->filePath(u"missing.sqlite"_qs)));
    else if (catalog == u"empty")
        QVERIFY(!CatalogHasTables(m_db));
    else
        QCOMPARE(CatalogSchemaVersion(m_db), newer);
    QVERIFY(!QFile::exists(m_dir->filePath(u"UserDefault.ini"_qs)));
}

// Exit code 2 answers a call whose options are wrong; 1 answers options that are right with a
// password that is empty or absent. The rows that expect 2 and read a password are given a good
// one, so the password cannot be the reason for the refusal.
void TestCatalogSetup::setupToolRefusesBadCalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    const QStringList sqlite = {u"--engine"_qs, u"sqlite"_qs, u"--password-stdin"_qs};
    QTest::newRow("no engine") << QStringList{u"--password-stdin"_qs} << QByteArray("pw\n") << 2;
    QTest::newRow("unknown engine") << QStringList{u"--engine"_qs, u"oracle"_qs, u"--password-stdin"_qs}
                                    << QByteArray("pw\n") << 2;
    QTest::newRow("unknown option") << sqlite + QStringList{u"--colour"_qs} << QByteArray("pw\n") << 2;
    // The login is given here, so that its absence, the case of the next row, cannot be what is
    // refused.
    QTest::newRow("catalog file on a server")
        << QStringList{u"--engine"_qs,  u"postgresql"_qs, u"--login"_qs,         u"postgres"_qs,
                       u"--catalog"_qs, u"x"_qs,          u"--password-stdin"_qs}
        << QByteArray("pw\n") << 2;
    QTest::newRow("server without login")
        << QStringList{u"--engine"_qs, u"postgresql"_qs, u"--password-stdin"_qs} << QByteArray("pw\n") << 2;
    QTest::newRow("upgrade with the password option")
        << QStringList{u"--engine"_qs, u"sqlite"_qs, u"--upgrade"_qs, u"--password-stdin"_qs}
        << QByteArray("pw\n") << 2;
    QTest::newRow("upgrade with the demo data")
        << QStringList{u"--engine"_qs, u"sqlite"_qs, u"--upgrade"_qs, u"--demo"_qs} << QByteArray() << 2;
    // A bare line end is an empty password, while no input at all ends before any line; both are
    // refused.
    QTest::newRow("empty password") << sqlite << QByteArray("\n") << 1;
    QTest::newRow("no password") << sqlite << QByteArray() << 1;
}

// A call the tool cannot carry out ends with its exit code and leaves the settings folder empty.
void TestCatalogSetup::setupToolRefusesBadCalls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QTemporaryDir settings;
    const ToolRun result =
        runSetupTool(arguments + QStringList{u"--settings-dir"_qs, settings.path()}, input);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.output));
    QVERIFY(!result.output.isEmpty());
    // Neither a catalog nor a settings file may be left, even where the options were accepted and
    // the password was refused afterwards.
    QCOMPARE(QDir(settings.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCatalogSetup::setupToolHelp()
{
    // Neither an engine nor a folder is given: the help has to work by itself.
    const ToolRun help = runSetupTool({u"--help"_qs}, {});
    QCOMPARE(help.exitCode, 0);
    // The blank after "--login " matters: without it the longer --login-password-file would
    // satisfy the search, and a missing --login would go unnoticed.
    for (const char *option :
         {"--engine", "--settings-dir", "--catalog", "--server", "--login ", "--login-password-file",
          "--odbc-driver", "--demo", "--password-stdin", "--upgrade", "--help"})
        QVERIFY2(help.output.contains(QLatin1String(option)), option);
}

QTEST_GUILESS_MAIN(TestCatalogSetup)
#include "tst_catalog_setup.moc"
