#include "TestCatalog.h"

#include "CatalogSetup.h"
#include "Database.h"
#include "DbError.h"
#include "Settings.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <stdexcept>

namespace {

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

// Empties the shared PostgreSQL catalog db_rlgl (creating it the first time).
void resetPostgresCatalog()
{
    const QString admin = QStringLiteral("karvelin-test-admin");
    {
        QSqlDatabase db = OpenDatabase(postgresParams(QStringLiteral("postgres")), admin);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'db_rlgl'"));
        if (!q.next() &&
            !q.exec(QStringLiteral("CREATE DATABASE db_rlgl ENCODING 'UTF8' TEMPLATE template0")))
            throw DbError(q.lastError().text());
    }
    QSqlDatabase::removeDatabase(admin);
    {
        QSqlDatabase db = OpenDatabase(postgresParams(QStringLiteral("db_rlgl")), admin);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages = warning"));
        if (!q.exec(QStringLiteral("DROP SCHEMA public CASCADE")) ||
            !q.exec(QStringLiteral("CREATE SCHEMA public")))
            throw DbError(q.lastError().text());
    }
    QSqlDatabase::removeDatabase(admin);
}

} // namespace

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
    : m_engine(TestEngine()), m_dir(std::make_unique<QTemporaryDir>()),
      m_connectionName(QStringLiteral("karvelin-test-%1").arg(++catalogCounter))
{
    QStandardPaths::setTestModeEnabled(true);
    // The per-user settings store too: window places and the export folder start afresh each time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_dir->filePath(QStringLiteral("user")));
    SetAppFolder(m_dir->path());
    ConnectionParams params;
    if (m_engine == Engine::Sqlite) {
        const QString file = m_dir->filePath(QStringLiteral("db_rlgl.sqlite"));
        QFile(file).open(QIODevice::WriteOnly); // the data layer never creates a catalog file
        params.engine = Engine::Sqlite;
        params.driver = QStringLiteral("QSQLITE");
        params.databaseName = file;
    } else {
        resetPostgresCatalog();
        params = postgresParams(QStringLiteral("db_rlgl"));
    }
    QSqlDatabase database = OpenDatabase(params, m_connectionName);
    CreateCatalogTables(database, m_engine);
    writeSettings();
}

TestCatalog::~TestCatalog()
{
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    SetAppFolder(QString());
}

QString TestCatalog::folder() const
{
    return m_dir->path() + u'/';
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
