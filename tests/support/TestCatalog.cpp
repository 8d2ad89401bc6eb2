/*
 * Builds and tears down the catalog a test runs on, and gives the test direct SQL access to it.
 * The environment picks the engine: SQLite gets a file in the catalog's own temporary folder,
 * while PostgreSQL tests share one database that is emptied before each use. The constructor
 * prepares the database, opens a named connection, creates the tables and only then writes the
 * settings the program will read. The SQL helpers turn refused statements into DbError, and the
 * destructor removes the connection before the members delete their folders.
 */
#include "TestCatalog.h"

#include "CatalogSetup.h"
#include "Database.h"
#include "DbError.h"
#include "Settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <functional>

namespace {

// Numbers the connection names, since Qt replaces an existing connection when a name is used
// again.
int catalogCounter = 0;

ConnectionParams postgresParams(const QString &database)
{
    ConnectionParams params;
    params.engine = Engine::PostgreSql;
    params.driver = QStringLiteral("QPSQL");
    params.hostName = qEnvironmentVariable("KARVELIN_TEST_PG_HOST");
    params.port = qEnvironmentVariableIntValue("KARVELIN_TEST_PG_PORT");
    params.userName = QStringLiteral("postgres");
    params.databaseName = database;
    params.connectOptions = QStringLiteral("connect_timeout=5");
    return params;
}

// Does the work on a connection of its own to one database of the test server.
void onServer(const QString &database, const std::function<void(QSqlQuery &)> &work)
{
    // The database handle and the query live in the inner block because removeDatabase() needs
    // every user of the connection gone first.
    const QString admin = QStringLiteral("karvelin-test-admin");
    {
        QSqlDatabase db = OpenDatabase(postgresParams(database), admin);
        QSqlQuery q(db);
        work(q);
    }
    QSqlDatabase::removeDatabase(admin);
}

// QSqlQuery reports a refusal only by returning false; this turns it into an exception, so later
// steps do not run on a half-prepared server.
void mustRun(QSqlQuery &q, const QString &statement)
{
    if (!q.exec(statement))
        throw DbError(q.lastError().text());
}

} // namespace

void ResetPostgresCatalog(PostgresCatalog state)
{
    // PostgreSQL cannot drop the database a connection is on, so this step connects to the
    // server's postgres database instead.
    onServer(QStringLiteral("postgres"), [state](QSqlQuery &q) {
        if (state == PostgresCatalog::Absent) {
            mustRun(q, QStringLiteral("DROP DATABASE IF EXISTS db_rlgl WITH (FORCE)"));
            return;
        }
        // CREATE DATABASE has no IF NOT EXISTS, hence the look into pg_database first.
        q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'db_rlgl'"));
        if (!q.next())
            mustRun(q, QStringLiteral("CREATE DATABASE db_rlgl ENCODING 'UTF8' TEMPLATE template0"));
    });
    if (state == PostgresCatalog::Absent)
        return;
    // Emptied where it stands, which is much quicker than making it anew.
    onServer(QStringLiteral("db_rlgl"), [](QSqlQuery &q) {
        q.exec(QStringLiteral("SET client_min_messages = warning"));
        // Dropping the schema with CASCADE takes its tables and views along in any dependency
        // order; it must be made again before a table can be created.
        mustRun(q, QStringLiteral("DROP SCHEMA public CASCADE"));
        mustRun(q, QStringLiteral("CREATE SCHEMA public"));
    });
}

Engine TestEngine()
{
    return qEnvironmentVariable("KARVELIN_TEST_ENGINE") == u"postgresql" ? Engine::PostgreSql
                                                                         : Engine::Sqlite;
}

bool PostgresConfigured()
{
    return qEnvironmentVariableIsSet("KARVELIN_TEST_PG_HOST") &&
           qEnvironmentVariableIsSet("KARVELIN_TEST_PG_PORT");
}

TestCatalog::TestCatalog()
    : m_engine(TestEngine()), m_connectionName(QStringLiteral("karvelin-test-%1").arg(++catalogCounter))
{
    QStandardPaths::setTestModeEnabled(true);
    ConnectionParams params;
    if (m_engine == Engine::Sqlite) {
        const QString file = m_folder.filePath(QStringLiteral("db_rlgl.sqlite"));
        QFile(file).open(QIODevice::WriteOnly); // the data layer never creates a catalog file
        params.engine = Engine::Sqlite;
        params.driver = QStringLiteral("QSQLITE");
        params.databaseName = file;
    } else {
        ResetPostgresCatalog(PostgresCatalog::Empty);
        params = postgresParams(QStringLiteral("db_rlgl"));
    }
    QSqlDatabase database = OpenDatabase(params, m_connectionName);
    CreateCatalogTables(database, m_engine);
    writeSettings();
}

TestCatalog::~TestCatalog()
{
    // The body runs before the members are destroyed, so the SQLite file is closed by the time
    // m_folder deletes it. The false argument keeps the lookup from opening a closed connection
    // again.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString TestCatalog::folder() const
{
    return m_folder.path() + u'/';
}

QSqlDatabase TestCatalog::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// PostgreSQL's driver cannot prepare a statement such as DROP VIEW: one without values runs as it is.
static bool run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty())
        return q.exec(sql);
    // Values are bound by position, so their order must follow the question marks in the
    // statement.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

void TestCatalog::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    if (!run(q, sql, values))
        throw DbError(sql + u": "_qs + q.lastError().text());
}

QVariant TestCatalog::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    if (!run(q, sql, values))
        throw DbError(sql + u": "_qs + q.lastError().text());
    return q.next() ? q.value(0) : QVariant();
}

void TestCatalog::writeSettings() const
{
    WriteIni(QStringLiteral("SqlEngine"), EngineSettingName(m_engine));
    if (m_engine == Engine::Sqlite) {
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("db_rlgl.sqlite"));
        return;
    }
    WriteIni(QStringLiteral("SqlUser"), QStringLiteral("postgres"));
    WriteIni(QStringLiteral("SqlPSW"), QString());
    WriteIni(QStringLiteral("SqlServer"), qEnvironmentVariable("KARVELIN_TEST_PG_HOST") + u':' +
                                              qEnvironmentVariable("KARVELIN_TEST_PG_PORT"));
}
