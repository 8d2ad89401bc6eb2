#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The three engines the catalog can live on, chosen by the optional settings key SqlEngine.
enum class Engine { SqlServer, PostgreSql, Sqlite };

// "sqlserver" (or an absent/empty key), "postgresql", "sqlite", in any letter case; nullopt otherwise.
std::optional<Engine> EngineFromSetting(const QString &value);
QString EngineSettingName(Engine engine);
// The Provider a connection string names: SQLOLEDB.1, PostgreSQL, SQLite.
QString ProviderOf(Engine engine);

// A value as it goes into an OLE DB style "key=value;" text: unchanged when plain, otherwise in
// double quotes with inner double quotes doubled, so that ; = { } " or outer blanks keep their place.
QString QuoteConnectionValue(const QString &value);
// The key=value pairs of a connection string; keys lower-cased, values unquoted. Throws DbError on a
// value whose quotes are not closed.
QMap<QString, QString> ParseConnectionString(const QString &text);

// What a Qt driver needs to open a connection.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString driver;       // QODBC, QPSQL or QSQLITE
    QString databaseName; // the catalog, the SQLite file, or the whole ODBC connection string
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    QString connectOptions;
};

// The ODBC driver used for SQL Server unless the settings name another (key SqlOdbcDriver): FreeTDS,
// or on Windows the newest of Microsoft's installed.
QString DefaultSqlServerOdbcDriver();
// The newest of Microsoft's SQL Server drivers among the `installed` ones, "SQL Server" (which
// every Windows has) when there is none newer.
QString ChooseSqlServerOdbcDriver(const QStringList &installed);
// Whether the ODBC driver is FreeTDS, by its name or its library's.
bool IsFreeTdsDriver(const QString &odbcDriver);

// Turns a connection string into driver parameters. Throws DbError for an unknown provider.
ConnectionParams ConnectionParamsFor(const QString &connectString);

// The attributes of an ODBC connection to SQL Server, in order, with their values as they are. The
// server is "host", "host:port", "host,port" or "host\instance" ("(local)" for this machine). To
// FreeTDS a named instance goes as "host\instance" with no port, for the server's browser service
// to tell; otherwise the port given, or 1433. Microsoft's drivers get the server as SQL Server's
// tools take it, "host:port" as "host,port".
QList<std::pair<QString, QString>> SqlServerOdbcAttributes(const QString &odbcDriver, const QString &server,
                                                           const QString &catalog, const QString &user,
                                                           const QString &password);
// Those attributes as an ODBC connection string; every text value in braces, so nothing in a login
// or password can add a key.
QString OdbcConnectionString(const QString &odbcDriver, const QString &server, const QString &catalog,
                             const QString &user, const QString &password);
