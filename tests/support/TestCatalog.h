#pragma once

#include "ConnectionString.h"
#include "SettingsFolder.h"

#include <QSqlDatabase>
#include <QString>

// The engine a database test runs on: KARVELIN_TEST_ENGINE=sqlite (default) or postgresql. The
// PostgreSQL server comes from KARVELIN_TEST_PG_HOST and KARVELIN_TEST_PG_PORT (login postgres);
// the test command sets them, and then a PostgreSQL test fails instead of skipping.
Engine TestEngine();
bool PostgresConfigured();

// What a test finds of the shared PostgreSQL catalog db_rlgl.
enum class PostgresCatalog {
    Empty,  // there, without a table or view: emptied, or made the first time
    Absent, // gone, for a test of what creates it; connections still on it are cut
};
// Leaves the shared catalog so; throws DbError when the server refuses.
void ResetPostgresCatalog(PostgresCatalog state);

// A fresh, empty catalog (all tables and views, no rows) on the engine under test, and a settings
// folder whose UserDefault.ini points at it. The data layer's AppFolder is pointed there too, and
// the per-user folders of Qt go to a test location, so nothing touches the real home.
class TestCatalog {
public:
    TestCatalog();
    ~TestCatalog();

    Engine engine() const { return m_engine; }
    QString folder() const; // the settings folder, with a trailing "/"
    // A connection of the test's own, for arranging rows and checking them.
    QSqlDatabase db() const;
    // Runs a statement with bound values on db(); fails the test (throws) when it is refused.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Settings for the engine under test, written to the settings file (SqlEngine, SqlServer, ...).
    void writeSettings() const;

private:
    Engine m_engine;
    SettingsFolder m_folder;
    // Window places and the export folder start afresh with each catalog.
    UserSettingsStore m_userSettings;
    QString m_connectionName;
};

// In initTestCase(): skips the whole program when its engine is not configured here.
#define KARVELIN_REQUIRE_ENGINE()                                                                            \
    do {                                                                                                     \
        if (TestEngine() == Engine::PostgreSql && !PostgresConfigured())                                     \
            QSKIP("PostgreSQL is not configured (KARVELIN_TEST_PG_HOST); run the tests via scripts/test");   \
    } while (false)
