#include "ConnectionString.h"

#include "DbError.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace {

// Seconds a connection attempt may take before the operator is told the server is not there.
constexpr int ConnectTimeoutSeconds = 5;
// Milliseconds a SQLite statement waits for another copy of the program to release the file.
constexpr int SqliteBusyTimeoutMs = 5000;

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (QChar c : value)
        if (c == u';' || c == u'=' || c == u'"' || c == u'\'' || c == u'{' || c == u'}')
            return true;
    return false;
}

// The part of a SqlServer setting that names the machine: "(local)" is this machine.
QString machineName(const QString &server)
{
    const QString trimmed = server.trimmed();
    return trimmed.isEmpty() || trimmed.compare(u"(local)", Qt::CaseInsensitive) == 0
               ? QStringLiteral("localhost")
               : trimmed;
}

// "host", "host:port", "(local)"; an IPv6 address goes in brackets when it carries a port.
void splitHostPort(const QString &server, QString &host, int &port)
{
    QString text = machineName(server);
    port = -1;
    const int colon = text.lastIndexOf(u':');
    const bool bracketed = text.startsWith(u'[');
    if (colon > 0 && (bracketed || text.indexOf(u':') == colon)) {
        bool ok = false;
        const int p = text.mid(colon + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            port = p;
            text.truncate(colon);
        }
    }
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    host = text;
}

// A value for an ODBC connection string: always in braces, a closing brace doubled.
QString odbcValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(u"}"_qs, u"}}"_qs);
    return u'{' + escaped + u'}';
}

constexpr int SqlServerDefaultPort = 1433;

// Where a SqlServer setting points a SQL Server connection. Besides "host" and "host:port" it takes
// SQL Server's own forms: "host\instance", a named instance whose port the server's browser
// service tells, and "host,port". A port, however written, wins over an instance name, as it does
// for SQL Server's own clients: it already says where the instance listens.
struct SqlServerAddress {
    QString host;
    QString instance;
    int port = -1;
};

SqlServerAddress sqlServerAddress(const QString &server)
{
    QString text = server.trimmed();
    SqlServerAddress address;
    const qsizetype comma = text.lastIndexOf(u',');
    if (comma > 0) {
        bool ok = false;
        const int p = text.sliced(comma + 1).trimmed().toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            address.port = p;
            text.truncate(comma);
        }
    }
    const qsizetype backslash = text.indexOf(u'\\');
    if (backslash > 0) {
        address.instance = text.sliced(backslash + 1);
        text.truncate(backslash);
    }
    int colonPort = -1;
    splitHostPort(text, address.host, colonPort);
    if (address.port < 0)
        address.port = colonPort;
    if (address.port > 0)
        address.instance.clear();
    else if (address.instance.isEmpty())
        address.port = SqlServerDefaultPort;
    return address;
}

// Values that are never anything but digits and dots go in as they are.
bool plainOdbcKey(const QString &key)
{
    return key == u"PORT" || key == u"TDS_Version" || key == u"ClientCharset";
}

} // namespace

std::optional<Engine> EngineFromSetting(const QString &value)
{
    const QString name = value.trimmed().toLower();
    if (name.isEmpty() || name == u"sqlserver")
        return Engine::SqlServer;
    if (name == u"postgresql")
        return Engine::PostgreSql;
    if (name == u"sqlite")
        return Engine::Sqlite;
    return std::nullopt;
}

QString EngineSettingName(Engine engine)
{
    switch (engine) {
    case Engine::SqlServer:
        return QStringLiteral("sqlserver");
    case Engine::PostgreSql:
        return QStringLiteral("postgresql");
    case Engine::Sqlite:
        return QStringLiteral("sqlite");
    }
    return {};
}

QString ProviderOf(Engine engine)
{
    switch (engine) {
    case Engine::SqlServer:
        return QStringLiteral("SQLOLEDB.1");
    case Engine::PostgreSql:
        return QStringLiteral("PostgreSQL");
    case Engine::Sqlite:
        return QStringLiteral("SQLite");
    }
    return {};
}

QString QuoteConnectionValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString quoted = value;
    quoted.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + quoted + u'"';
}

QMap<QString, QString> ParseConnectionString(const QString &text)
{
    QMap<QString, QString> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=" carries no setting; skip it.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text.at(i) == u' ')
            ++i;
        QString value;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                throw DbError(QStringLiteral("连接字符串有误：引号未闭合"));
            while (i < n && text.at(i) != u';')
                ++i;
        } else {
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(i, end - i);
            i = end;
        }
        if (i < n && text.at(i) == u';')
            ++i;
        if (!key.isEmpty())
            pairs.insert(key, value);
    }
    return pairs;
}

bool IsFreeTdsDriver(const QString &odbcDriver)
{
    return odbcDriver.contains(u"FreeTDS"_qs, Qt::CaseInsensitive) ||
           odbcDriver.contains(u"tdsodbc"_qs, Qt::CaseInsensitive);
}

QString ChooseSqlServerOdbcDriver(const QStringList &installed)
{
    // Microsoft's drivers by age: "ODBC Driver N for SQL Server" (the higher N the newer), then the
    // Native Client, then the driver every Windows has.
    static const QRegularExpression numbered(u"^ODBC Driver (\\d+) for SQL Server$"_qs);
    QString newest;
    int newestVersion = -1;
    for (const QString &driver : installed) {
        const QRegularExpressionMatch match = numbered.match(driver);
        if (match.hasMatch() && match.captured(1).toInt() > newestVersion) {
            newest = driver;
            newestVersion = match.captured(1).toInt();
        }
    }
    if (!newest.isEmpty())
        return newest;
    for (const QString &older : {u"SQL Server Native Client 11.0"_qs, u"SQL Server Native Client 10.0"_qs})
        if (installed.contains(older))
            return older;
    return u"SQL Server"_qs;
}

QList<std::pair<QString, QString>> SqlServerOdbcAttributes(const QString &odbcDriver, const QString &server,
                                                           const QString &catalog, const QString &user,
                                                           const QString &password)
{
    if (!IsFreeTdsDriver(odbcDriver)) {
        // Microsoft's drivers take the server as SQL Server's own tools do ("(local)", "host\instance",
        // "host,port"); only "host:port", which they do not know, becomes "host,port".
        QString text = server.trimmed();
        static const QRegularExpression hostColonPort(u"^([^:,\\\\]+):(\\d{1,5})$"_qs);
        if (const QRegularExpressionMatch match = hostColonPort.match(text); match.hasMatch())
            text = match.captured(1) + u',' + match.captured(2);
        return {{u"DRIVER"_qs, odbcDriver}, {u"SERVER"_qs, text}, {u"DATABASE"_qs, catalog},
                {u"UID"_qs, user},          {u"PWD"_qs, password}};
    }
    const SqlServerAddress address = sqlServerAddress(server);
    QList<std::pair<QString, QString>> attributes = {{u"DRIVER"_qs, odbcDriver}};
    // FreeTDS finds a named instance's port itself when it is given no port.
    if (address.instance.isEmpty())
        attributes << std::pair{u"SERVER"_qs, address.host}
                   << std::pair{u"PORT"_qs, QString::number(address.port)};
    else
        attributes << std::pair{u"SERVER"_qs, address.host + u'\\' + address.instance};
    // FreeTDS honours its login timeout only when the TDS version is named: without it a server
    // that accepts the socket and then stays silent can hold the window for minutes.
    attributes << std::pair{u"DATABASE"_qs, catalog} << std::pair{u"UID"_qs, user}
               << std::pair{u"PWD"_qs, password} << std::pair{u"TDS_Version"_qs, u"7.4"_qs}
               << std::pair{u"ClientCharset"_qs, u"UTF-8"_qs};
    return attributes;
}

QString OdbcConnectionString(const QString &odbcDriver, const QString &server, const QString &catalog,
                             const QString &user, const QString &password)
{
    QString text;
    for (const auto &[key, value] : SqlServerOdbcAttributes(odbcDriver, server, catalog, user, password))
        text += key + u'=' + (plainOdbcKey(key) ? value : odbcValue(value)) + u';';
    return text;
}

ConnectionParams ConnectionParamsFor(const QString &connectString)
{
    const QMap<QString, QString> pairs = ParseConnectionString(connectString);
    const QString provider = pairs.value(u"provider"_qs);
    const QString source = pairs.value(u"data source"_qs);
    const QString catalog = pairs.value(u"initial catalog"_qs, u"db_rlgl"_qs);

    ConnectionParams params;
    params.userName = pairs.value(u"user id"_qs);
    params.password = pairs.value(u"password"_qs);
    if (provider.compare(u"SQLite", Qt::CaseInsensitive) == 0) {
        params.engine = Engine::Sqlite;
        params.driver = QStringLiteral("QSQLITE");
        params.databaseName = source;
        params.userName.clear();
        params.password.clear();
        params.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs);
    } else if (provider.compare(u"PostgreSQL", Qt::CaseInsensitive) == 0) {
        params.engine = Engine::PostgreSql;
        params.driver = QStringLiteral("QPSQL");
        params.databaseName = catalog;
        splitHostPort(source, params.hostName, params.port);
        params.connectOptions = QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds);
    } else if (provider.startsWith(u"SQLOLEDB", Qt::CaseInsensitive)) {
        params.engine = Engine::SqlServer;
        params.driver = QStringLiteral("QODBC");
        const QString odbcDriver = pairs.value(u"odbc driver"_qs, DefaultSqlServerOdbcDriver());
        params.databaseName =
            OdbcConnectionString(odbcDriver, source, catalog, params.userName, params.password);
        params.connectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                    .arg(ConnectTimeoutSeconds);
    } else {
        throw DbError(QStringLiteral("连接字符串有误：未知的数据库提供程序 %1").arg(provider));
    }
    return params;
}

QString DefaultSqlServerOdbcDriver()
{
#ifdef Q_OS_WIN
    // The drivers ODBC lists as installed, as its administrator shows them.
    const QSettings drivers(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"_qs,
                            QSettings::NativeFormat);
    QStringList installed;
    for (const QString &driver : drivers.childKeys())
        if (drivers.value(driver).toString() == u"Installed")
            installed << driver;
    return ChooseSqlServerOdbcDriver(installed);
#else
    return QStringLiteral("FreeTDS");
#endif
}
