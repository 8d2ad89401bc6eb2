#include "Database.h"

#include "ConnectionInteraction.h"
#include "DbError.h"
#include "SecretProtection.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>

namespace {

// Idle connections kept per connection string; more than this are closed when released.
constexpr int MaxIdlePerString = 8;

// The names of the idle connections, per connection string.
QHash<QString, QStringList> &idlePool()
{
    static QHash<QString, QStringList> pool;
    return pool;
}

// The program user, and what each connection last told its catalog of it, by connection name;
// private connections come and go on other threads.
QMutex programUserLock;
QString programUser;
QHash<QString, QString> toldUsers;

// Tells the catalog who works on the connection, unless it was told already. A catalog that cannot
// take it is one older than the history, which the login reports; it is asked again next time.
void tellProgramUser(const QString &name, Engine engine)
{
    const QString user = ProgramUser();
    {
        const QMutexLocker lock(&programUserLock);
        const auto told = toldUsers.constFind(name);
        if (told != toldUsers.cend() && *told == user)
            return;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlError failure;
    const bool accepted = Dialect::of(engine).setProgramUser(db, user, failure);
    const QMutexLocker lock(&programUserLock);
    if (accepted)
        toldUsers.insert(name, user);
    else
        toldUsers.remove(name);
}

void closeConnection(const QString &name)
{
    {
        const QMutexLocker lock(&programUserLock);
        toldUsers.remove(name);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void closeIdleConnections()
{
    for (const QStringList &names : std::as_const(idlePool()))
        for (const QString &name : names)
            closeConnection(name);
    idlePool().clear();
}

QString nextConnectionName()
{
    static quint64 counter = 0;
    if (counter == 0)
        qAddPostRoutine(closeIdleConnections); // drivers must go before the application does
    return QStringLiteral("karvelin-%1").arg(++counter);
}

// A server connection is checked with a round trip before it is reused, however briefly it was idle:
// a server that went away is then reported at the next call, with the connection message, rather
// than as a failed query that most windows do not show.
bool stillUsable(const QSqlDatabase &db, const ConnectionParams &params)
{
    if (!db.isOpen())
        return false;
    if (Dialect::of(params.engine).embedded())
        return QFileInfo(params.databaseName).isFile(); // a deleted catalog is reported, not used
    QSqlQuery ping(db);
    return ping.exec(QStringLiteral("SELECT 1"));
}

QString MissingCatalogText(const QString &file)
{
    return QStringLiteral("数据库文件不存在：%1").arg(file);
}

// The SQLite file as a URI that never creates the file: a missing catalog is an error, not a new
// empty one.
QString sqliteUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}

QString connectionStringFor(Engine engine, const QString &user, const QString &password,
                            const QString &server, const QString &odbcDriver)
{
    QString text = u"Provider="_qs + ProviderOf(engine) + u";Persist Security Info=False;User ID="_qs +
                   QuoteConnectionValue(user) + u";Password="_qs + QuoteConnectionValue(password) +
                   u";Initial Catalog=db_rlgl;Data Source="_qs + QuoteConnectionValue(server);
    if (Dialect::of(engine).usesOdbcDriver() && !odbcDriver.isEmpty())
        text += u";ODBC Driver="_qs + QuoteConnectionValue(odbcDriver);
    return text;
}

// The parameters of a connection string never change; every database call asks for them again.
const ConnectionParams &ParamsOf(const QString &connectString)
{
    static QHash<QString, ConnectionParams> known;
    auto it = known.constFind(connectString);
    if (it == known.constEnd()) {
        if (known.size() > 64)
            known.clear();
        it = known.insert(connectString, ConnectionParamsFor(connectString));
    }
    return *it;
}

} // namespace

Connection::Connection(QString connectionName, QString connectString, Engine engine)
    : m_name(std::move(connectionName)), m_connectString(std::move(connectString)), m_engine(engine)
{
}

Connection::Connection(QString connectionName, const ConnectionParams &params)
    : m_name(std::move(connectionName)), m_engine(params.engine), m_ownParams(params)
{
}

Connection::~Connection()
{
    if (m_ownParams) {
        closeConnection(m_name);
        return;
    }
    QStringList &idle = idlePool()[m_connectString];
    if (m_broken || idle.size() >= MaxIdlePerString || !database().isOpen()) {
        closeConnection(m_name);
        return;
    }
    idle.append(m_name);
}

ConnectionParams Connection::params() const
{
    return ParamsOf(m_connectString);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::checkBeforeStatement()
{
    if (dialect().embedded()) {
        // SQLite goes on writing into a catalog file that was deleted under it, and the change would
        // be lost without a word.
        const QString file = m_ownParams ? m_ownParams->databaseName : ParamsOf(m_connectString).databaseName;
        if (!QFileInfo(file).isFile()) {
            markBroken();
            throw DbError(MissingCatalogText(file));
        }
        return;
    }
    QSqlDatabase db = database();
    if (!m_broken && db.isOpen())
        return;
    db.close();
    if (!db.open())
        throw DbError(ErrorDescription(db.lastError()));
    m_broken = false;
    // A new session knows nothing of the old one's settings.
    {
        const QMutexLocker lock(&programUserLock);
        toldUsers.remove(m_name);
    }
    tellProgramUser(m_name, m_engine);
}

namespace {

bool execute(QSqlQuery &query, const Dialect &dialect, const QString &statement,
             const QVariantList &parameters)
{
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(dialect.precision());
    // A statement without values runs as it is: nothing to bind, and PostgreSQL's driver could
    // not prepare every kind of statement.
    if (parameters.isEmpty())
        return query.exec(dialect.statement(statement));
    bool ok = query.prepare(dialect.statement(statement));
    for (const QVariant &value : parameters)
        query.addBindValue(value);
    return ok && query.exec();
}

} // namespace

QSqlQuery RunQuery(const ConnectionPtr &connection, const QString &statement, const QVariantList &parameters)
{
    connection->checkBeforeStatement();
    QSqlDatabase db = connection->database();
    QSqlQuery query(db);
    if (execute(query, connection->dialect(), statement, parameters))
        return query;
    const QSqlError error = query.lastError();
    if (!connection->dialect().embedded()) {
        QSqlQuery ping(db);
        if (error.type() == QSqlError::ConnectionError || !ping.exec(QStringLiteral("SELECT 1")))
            connection->markBroken();
    }
    throw DbError(ErrorDescription(error));
}

QSqlQuery RunQueryOn(const QSqlDatabase &db, const Dialect &dialect, const QString &statement,
                     const QVariantList &parameters)
{
    QSqlQuery query(db);
    if (!execute(query, dialect, statement, parameters))
        throw DbError(ErrorDescription(query.lastError()));
    return query;
}

namespace {

// The catalog's triggers refuse in words for the user, which the engines wrap: SQLite's RAISE takes
// a fixed text only, so a refusal that names a value (the closed month) comes as a JSON path error
// whose path is the words after a space; PostgreSQL puts its severity before the words of a RAISE
// (state P0001) and the trigger's place after them. The words are what the user reads.
QString unwrappedRefusal(const QString &database)
{
    static const QRegularExpression sqlite(u"^JSON path error near ' (.+)'$"_qs,
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression postgresql(u"^ERROR:\\s+([^\\n]+)\\n(?:.*\\n)?\\(P0001\\)$"_qs,
                                               QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpression *wrapped : {&sqlite, &postgresql})
        if (const QRegularExpressionMatch match = wrapped->match(database); match.hasMatch())
            return match.captured(1).trimmed();
    return database;
}

} // namespace

QString ErrorDescription(const QSqlError &error)
{
    const QString database = unwrappedRefusal(error.databaseText().trimmed());
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver.isEmpty() ? QStringLiteral("未知的数据库错误") : driver;
    return database;
}

QSqlDatabase OpenDatabase(const ConnectionParams &params, const QString &connectionName)
{
    QString description;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(params.driver, connectionName);
        const Dialect &dialect = Dialect::of(params.engine);
        if (dialect.embedded()) {
            if (!QFileInfo(params.databaseName).isFile()) {
                description = MissingCatalogText(params.databaseName);
            } else {
                db.setDatabaseName(sqliteUri(params.databaseName));
                db.setConnectOptions(params.connectOptions + u";QSQLITE_OPEN_URI"_qs);
            }
        } else {
            db.setDatabaseName(params.databaseName);
            db.setHostName(params.hostName);
            db.setPort(params.port);
            db.setUserName(params.userName);
            db.setPassword(params.password);
            db.setConnectOptions(params.connectOptions);
        }
        if (description.isEmpty() && !db.open())
            description = ErrorDescription(db.lastError());
        if (description.isEmpty()) {
            QSqlError failure;
            if (!dialect.prepareConnection(db, failure))
                description = ErrorDescription(failure);
        }
        if (description.isEmpty())
            return db;
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw DbError(description);
}

void CloseIdleConnections()
{
    closeIdleConnections();
}

ConnectionPtr OpenConnectionTo(const QString &connectString)
{
    const ConnectionParams &params = ParamsOf(connectString);
    QStringList &idle = idlePool()[connectString];
    while (!idle.isEmpty()) {
        const QString candidate = idle.takeLast();
        if (stillUsable(QSqlDatabase::database(candidate, false), params)) {
            tellProgramUser(candidate, params.engine);
            return std::make_shared<Connection>(candidate, connectString, params.engine);
        }
        closeConnection(candidate);
    }
    const QString name = nextConnectionName();
    OpenDatabase(params, name);
    tellProgramUser(name, params.engine);
    return std::make_shared<Connection>(name, connectString, params.engine);
}

ConnectionParams ProgramConnectionParams()
{
    return ParamsOf(BuildConnectString());
}

ConnectionPtr OpenPrivateConnection(const ConnectionParams &params)
{
    // Counted apart from the pool's names, and atomically: these are opened on other threads.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("karvelin-own-%1").arg(++counter);
    OpenDatabase(params, name);
    tellProgramUser(name, params.engine);
    return std::make_shared<Connection>(name, params);
}

void SetProgramUser(const QString &user)
{
    const QMutexLocker lock(&programUserLock);
    programUser = user;
}

QString ProgramUser()
{
    const QMutexLocker lock(&programUserLock);
    return programUser;
}

namespace {

// The connection string of the settings as last read. Every database operation asks for it, and the
// same settings give the same text, as long as it came from reading them alone: a stored password
// is unlocked afresh each time (a key that went missing is then reported), and a prompt or a
// rewrite of the file leaves nothing here.
struct KnownConnectString {
    SettingsSnapshot settings;
    QString text;
};

std::optional<KnownConnectString> &knownConnectString()
{
    thread_local std::optional<KnownConnectString> known; // each thread that reads the settings has its own
    return known;
}

QString rememberedConnectString(const SettingsSnapshot &settings, QString text)
{
    knownConnectString() = KnownConnectString{settings, text};
    return text;
}

} // namespace

namespace {

QString embeddedCatalogPath(const SettingsSnapshot &settings)
{
    // The catalog's path is read whole: a path cut at the settings reader's limit would name
    // another file.
    QString path = settings.whole(QStringLiteral("SqlServer"));
    if (QDir::isRelativePath(path))
        path = AppFolder() + path;
    return QDir::cleanPath(path);
}

} // namespace

QString EmbeddedCatalogPath()
{
    const SettingsSnapshot settings;
    const std::optional<Engine> engine = EngineFromSetting(settings.value(QStringLiteral("SqlEngine")));
    return engine && Dialect::of(*engine).embedded() ? embeddedCatalogPath(settings) : QString();
}

QString BuildConnectString()
{
    const SettingsSnapshot settings;
    if (const auto &known = knownConnectString(); known && known->settings == settings)
        return known->text;
    const std::optional<Engine> engine = EngineFromSetting(settings.value(QStringLiteral("SqlEngine")));
    if (!engine)
        throw DbError(
            QStringLiteral("设置 SqlEngine 有误：%1").arg(settings.value(QStringLiteral("SqlEngine"))));

    if (Dialect::of(*engine).embedded())
        return rememberedConnectString(settings, u"Provider=SQLite;Data Source="_qs +
                                                     QuoteConnectionValue(embeddedCatalogPath(settings)));

    QString user = settings.value(QStringLiteral("SqlUser"));
    QString server = settings.value(QStringLiteral("SqlServer"));
    QString password;
    const QString storedPassword = settings.whole(QStringLiteral("SqlPSW"));
    if (IsProtectedSecret(storedPassword)) {
        const std::optional<QString> plain = UnprotectSecret(storedPassword);
        // Another user's or machine's protected password is left as it is: overwriting it would
        // lose it for the user it belongs to.
        if (!plain)
            throw DbError(QStringLiteral("无法解开已保存的数据库密码"));
        password = *plain;
    } else if (!storedPassword.isEmpty()) {
        password = settings.value(QStringLiteral("SqlPSW"));
        if (const std::optional<QString> protectedText = ProtectSecret(password))
            WriteIni(QStringLiteral("SqlPSW"), *protectedText);
    }

    if (user.isEmpty()) {
        ConnectionInteraction &interaction = ConnectionInteraction::current();
        ConnectionInteraction::ServerLogin login = interaction.askServerLogin();
        user = std::move(login.user);
        password = std::move(login.password);
        server = std::move(login.server);
        // Never in the clear: when no key can be had, the password is not kept, and neither is the
        // login, so that the prompts come back instead of every later connection failing without it.
        const std::optional<QString> protectedPassword =
            password.isEmpty() ? std::optional<QString>(QString()) : ProtectSecret(password);
        if (!protectedPassword)
            interaction.passwordNotKept(SecretKeyPath());
        WriteIni(QStringLiteral("SqlUser"), protectedPassword ? user : QString());
        WriteIni(QStringLiteral("SqlPSW"), protectedPassword.value_or(QString()));
        WriteIni(QStringLiteral("SqlServer"), server);
    }
    QString text =
        connectionStringFor(*engine, user, password, server, settings.value(QStringLiteral("SqlOdbcDriver")));
    if (storedPassword.isEmpty() && !settings.value(QStringLiteral("SqlUser")).isEmpty())
        return rememberedConnectString(settings, std::move(text));
    return text;
}

bool ConnectDatabase(ConnectionPtr &connection)
{
    connection.reset();
    try {
        connection = OpenConnectionTo(BuildConnectString());
        return true;
    } catch (const std::exception &) {
        // Every failure, a bad setting included, is told the operator alike.
        ConnectionInteraction::current().connectionFailed();
        return false;
    }
}

ConnectionPtr OpenConnection()
{
    return OpenConnectionTo(ConnectString());
}

QString ConnectString()
{
    return BuildConnectString();
}
