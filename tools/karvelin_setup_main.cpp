// karvelin-setup: creates the catalog db_rlgl on SQLite, PostgreSQL or SQL Server, adds the first
// super administrator, optionally loads the demo data, and writes UserDefault.ini for the program;
// or upgrades an existing catalog to the schema version it knows.

#include "CatalogSchema.h"
#include "CatalogSetup.h"
#include "ConnectionString.h"
#include "ConsoleInput.h"
#include "Database.h"
#include "DbError.h"
#include "Dialect.h"
#include "SafeFile.h"
#include "SecretProtection.h"
#include "Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// main returns these as the process's exit code and the help text documents them, so the numbers
// must stay.
enum ExitCode { Success = 0, Failed = 1, BadUsage = 2 };

// A failure that ends the run with a message and an exit code.
struct Stop {
    ExitCode code;
    // Empty when --help was asked for, which ends the run through Stop with Success and prints no
    // error.
    QString message;
};

// A relative name: sqliteCatalogPath puts it into the settings folder, not into the working
// directory.
const QString DefaultCatalogFile = QStringLiteral("db_rlgl.sqlite");
const QString DefaultServer = QStringLiteral("(local)");

// parseOptions fills either catalog or the server fields, never both, because it refuses options
// that the chosen engine does not use. The fields of the other side stay empty.
struct SetupOptions {
    Engine engine = Engine::Sqlite;
    QString settingsDir; // empty: the program's own settings folder
    QString catalog;     // SQLite: as given, relative to the settings folder
    QString server;
    QString login;
    // The path of the file, not the password; empty means that the login has no password.
    QString loginPasswordFile;
    QString odbcDriver;
    bool demo = false;
    bool passwordStdin = false;
    bool upgrade = false;
};

// Flushing each text at once keeps progress and error lines in order when both streams go to the
// same place.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The command line, checked; throws Stop with BadUsage for anything it cannot take.
SetupOptions parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the Karvelin catalog db_rlgl, adds the super administrator \"admin\" (level 1) and\n"
        "writes UserDefault.ini into the settings folder. A catalog that already holds the program's\n"
        "tables is left as it is.\n"
        "\n"
        "With --upgrade it upgrades an existing catalog instead, with the same engine, settings and\n"
        "server options: every migration from the catalog's schema version to the one this tool knows\n"
        "runs in one transaction, keeping every row. It asks no password and writes no settings.\n"
        "\n"
        "The server password (--login-password-file) is stored protected for the user who runs this\n"
        "tool; run it as the user who will run the program.\n"
        "\n"
        "Example: echo secret | karvelin-setup --engine sqlite --settings-dir DIR --demo --password-stdin\n"
        "Exit codes: 0 done, 1 refused or failed (nothing is left half made), 2 bad usage."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption engine(
        u"engine"_qs, u"The database engine: sqlite, postgresql or sqlserver (required)."_qs, u"ENGINE"_qs);
    const QCommandLineOption settingsDir(
        u"settings-dir"_qs, u"The folder that gets UserDefault.ini (default: the program's folder)."_qs,
        u"DIR"_qs);
    const QCommandLineOption catalog(
        u"catalog"_qs,
        u"SQLite: the catalog file, relative to the settings folder unless absolute "
        u"(default: db_rlgl.sqlite)."_qs,
        u"FILE"_qs);
    const QCommandLineOption server(u"server"_qs,
                                    u"PostgreSQL, SQL Server: the server's machine, optionally HOST:PORT "
                                    u"(default: (local), this machine)."_qs,
                                    u"HOST[:PORT]"_qs);
    const QCommandLineOption login(
        u"login"_qs, u"PostgreSQL, SQL Server: the server login (required there)."_qs, u"USER"_qs);
    const QCommandLineOption loginPasswordFile(
        u"login-password-file"_qs,
        u"PostgreSQL, SQL Server: a file whose first line is the login's password (default: no password)."_qs,
        u"FILE"_qs);
    const QCommandLineOption odbcDriver(u"odbc-driver"_qs,
                                        u"SQL Server: the ODBC driver's name (default: "_qs +
                                            DefaultSqlServerOdbcDriver() + u")."_qs,
                                        u"NAME"_qs);
    const QCommandLineOption demo(
        u"demo"_qs, u"Also load a small demo data set: departments, 20 employees, 18 bank accounts, two "
                    u"months of salary, attendance and reward records."_qs);
    const QCommandLineOption passwordStdin(
        u"password-stdin"_qs, u"Read admin's password from the first line of standard input instead "
                              u"of asking twice on the terminal."_qs);
    const QCommandLineOption upgrade(u"upgrade"_qs,
                                     u"Upgrade the existing catalog to the schema version this tool knows, "
                                     u"keeping every row, instead of creating one."_qs);
    parser.addOptions({engine, settingsDir, catalog, server, login, loginPasswordFile, odbcDriver, demo,
                       passwordStdin, upgrade});

    // parse() leaves the error to the caller instead of ending the program as process() would, so
    // bad usage reaches main as a Stop with exit code 2.
    if (!parser.parse(arguments))
        throw Stop{BadUsage, parser.errorText()};
    // Handled before the check for --engine, so --help needs no other option.
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        throw Stop{Success, {}};
    }
    if (!parser.positionalArguments().isEmpty())
        throw Stop{BadUsage, u"Unexpected argument: "_qs + parser.positionalArguments().first()};
    if (!parser.isSet(engine))
        throw Stop{BadUsage, u"--engine is required (sqlite, postgresql or sqlserver)."_qs};
    const std::optional<Engine> chosen = EngineFromSetting(parser.value(engine));
    // A blank value is refused on its own, whatever engine EngineFromSetting would make of it: the
    // command line has to name one.
    if (parser.value(engine).trimmed().isEmpty() || !chosen)
        throw Stop{BadUsage, u"Unknown engine \""_qs + parser.value(engine) +
                                 u"\"; use sqlite, postgresql or sqlserver."_qs};

    SetupOptions options;
    options.engine = *chosen;
    options.settingsDir = parser.value(settingsDir);
    options.demo = parser.isSet(demo);
    options.passwordStdin = parser.isSet(passwordStdin);
    options.upgrade = parser.isSet(upgrade);
    // An upgrade adds no user and no data.
    for (const QCommandLineOption &creationOnly : {demo, passwordStdin})
        if (options.upgrade && parser.isSet(creationOnly))
            throw Stop{BadUsage,
                       u"--"_qs + creationOnly.names().first() + u" does not go with --upgrade."_qs};

    // Stops the run when an option was given that the engine has no use for, instead of ignoring
    // it. With --engine sqlite --server db1, sqlite is true, so applies is false for --server and
    // the message reads "--server applies to the server engines only."
    const auto refuseFor = [&](const QCommandLineOption &option, bool applies, const QString &engines) {
        if (parser.isSet(option) && !applies)
            throw Stop{BadUsage,
                       u"--"_qs + option.names().first() + u" applies to "_qs + engines + u" only."_qs};
    };
    const bool sqlite = Dialect::of(options.engine).embedded();
    refuseFor(catalog, sqlite, u"--engine sqlite"_qs);
    refuseFor(server, !sqlite, u"the server engines"_qs);
    refuseFor(login, !sqlite, u"the server engines"_qs);
    refuseFor(loginPasswordFile, !sqlite, u"the server engines"_qs);
    // Narrower than the tests above: PostgreSQL is a server engine too, but the option is refused
    // there because only an engine that uses an ODBC driver may take it.
    refuseFor(odbcDriver, Dialect::of(options.engine).usesOdbcDriver(), u"--engine sqlserver"_qs);

    if (sqlite) {
        options.catalog = parser.isSet(catalog) ? parser.value(catalog) : DefaultCatalogFile;
        // The default name is never blank, so this catches only a --catalog that was given without
        // a usable name.
        if (options.catalog.trimmed().isEmpty())
            throw Stop{BadUsage, u"--catalog needs a file name."_qs};
    } else {
        options.server = parser.isSet(server) ? parser.value(server) : DefaultServer;
        options.login = parser.value(login);
        // value() gives empty text for an option that was not set, so one test covers both a
        // missing and an empty --login.
        if (options.login.isEmpty())
            throw Stop{BadUsage, u"--login is required for the server engines."_qs};
        options.loginPasswordFile = parser.value(loginPasswordFile);
        options.odbcDriver = parser.value(odbcDriver);
    }
    return options;
}

// admin's password: the first line of standard input, or typed twice on the terminal.
QString readAdminPassword(bool fromStandardInput)
{
    std::optional<QString> password;
    if (fromStandardInput) {
        // Input from a pipe is read once and not compared with a second line, as there is no
        // typing to confirm.
        password = ReadStandardInputLine();
        if (!password)
            throw Stop{Failed, u"No password on standard input."_qs};
    } else {
        // Hidden reading needs a terminal whose echo can be switched off. Without one the run
        // stops and points to --password-stdin, before any prompt is shown.
        if (!StandardInputIsTerminal())
            throw Stop{BadUsage, u"Standard input is not a terminal; pass --password-stdin to read admin's "
                                 u"password from it."_qs};
        password = ReadHiddenLine(u"Password for admin: "_qs);
        const std::optional<QString> again = ReadHiddenLine(u"The same password again: "_qs);
        // Both prompts are shown before either answer is examined. End of input at either of them
        // gives an empty optional, which differs from an empty line.
        if (!password || !again)
            throw Stop{Failed, u"No password was typed; nothing was changed."_qs};
        if (*password != *again)
            throw Stop{Failed, u"The two passwords differ; nothing was changed."_qs};
    }
    // Holds for both sources. A blank first line from a pipe is a value, not the end of input, so
    // it passes the test above and is caught here.
    if (password->isEmpty())
        throw Stop{Failed, u"admin's password must not be empty; nothing was changed."_qs};
    return *password;
}

QString readLoginPassword(const QString &path)
{
    // No file was named, which is also the case for SQLite. The empty result later tells run()
    // that there is no password to protect.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Stop{Failed, u"Cannot read the password file "_qs + path + u": "_qs + file.errorString()};
    // Only the first line counts. The loop takes off line ends alone, so "abc \r\n" gives "abc "
    // with its space, which belongs to the password. An empty file gives the same result as naming
    // no file.
    QString line = QString::fromLocal8Bit(file.readLine());
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// Does more than return a path: SetAppFolder redirects the settings functions used later. run()
// therefore calls it before anything asks for the settings file.
QString settingsFolder(const SetupOptions &options)
{
    if (!options.settingsDir.isEmpty())
        SetAppFolder(QDir(options.settingsDir).absolutePath());
    return AppFolder();
}

// The folder and a relative name are joined without adding a separator, so the folder must end in
// one: "/data/k/" and "db_rlgl.sqlite" give "/data/k/db_rlgl.sqlite". An absolute name is taken as
// it is, and cleanPath resolves any ".." inside it.
QString sqliteCatalogPath(const SetupOptions &options, const QString &folder)
{
    // As the system writes paths, for the messages that name it.
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir::isRelativePath(options.catalog) ? folder + options.catalog : options.catalog));
}

// The path is quoted because a file name may contain characters, such as a semicolon, that
// separate the parts of a connection string.
QString sqliteConnectString(const QString &path)
{
    return u"Provider=SQLite;Data Source="_qs + QuoteConnectionValue(path);
}

// The login, password, server and driver come from the user and are quoted. The database is
// inserted as it is, so callers must pass only names fixed by the program: CatalogName, or the
// engine's own serverDatabase().
QString serverConnectString(const SetupOptions &options, const QString &password, const QString &database)
{
    QString text = u"Provider="_qs + ProviderOf(options.engine) + u";User ID="_qs +
                   QuoteConnectionValue(options.login) + u";Password="_qs + QuoteConnectionValue(password) +
                   u";Initial Catalog="_qs + database + u";Data Source="_qs +
                   QuoteConnectionValue(options.server);
    // Left out when the user named no driver, so that the choice falls to the code that reads the
    // string.
    if (!options.odbcDriver.isEmpty())
        text += u";ODBC Driver="_qs + QuoteConnectionValue(options.odbcDriver);
    return text;
}

// A connection of this tool's own, closed and unregistered when it goes.
class ScopedConnection {
public:
    // The name is the key under which Qt registers the connection, and the destructor needs it
    // again to remove that entry.
    ScopedConnection(const QString &connectString, const QString &name)
        : m_name(name), m_db(OpenDatabase(ConnectionParamsFor(connectString), name))
    {
    }
    ~ScopedConnection()
    {
        // The order matters. removeDatabase expects that no QSqlDatabase object still refers to
        // the connection, so the member is first closed and then replaced by an empty one. For the
        // same reason a copy taken from db() must not outlive this object.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Every ScopedConnection in this tool uses this one name, so two of them must never be alive at
// once. The inner blocks below end one connection before the next is opened.
const QString CatalogConnection = QStringLiteral("karvelin-setup");

void refuseExistingCatalog(const QSqlDatabase &db, const QString &where)
{
    if (CatalogHasTables(db))
        throw Stop{Failed, u"The catalog "_qs + where +
                               u" already holds the program's tables; nothing was changed."_qs};
}

void setUpSqlite(const SetupOptions &options, const QString &path, const QString &adminPassword)
{
    // A file that is not there is not opened, since opening it with SQLite would create it. An
    // existing one is only examined here, and the block closes that connection before
    // CreateEmbeddedCatalog works on the same path. A file without the program's tables goes on to
    // creation.
    if (QFileInfo::exists(path)) {
        ScopedConnection catalog(sqliteConnectString(path), CatalogConnection);
        refuseExistingCatalog(catalog.db(), path);
    }
    CreateEmbeddedCatalog(path, adminPassword, options.demo);
}

void setUpServer(const SetupOptions &options, const QString &loginPassword, const QString &adminPassword)
{
    // The catalog may not exist yet, so the first connection goes to a database that the server
    // already has, and the catalog is created from there.
    const QString serverDatabase = Dialect::of(options.engine).serverDatabase();
    // Set inside the block but needed after it, when the connection to the server's own database
    // is closed and its name is free for the catalog's connection.
    bool created = false;
    {
        ScopedConnection server(serverConnectString(options, loginPassword, serverDatabase),
                                CatalogConnection);
        created = CreateCatalogDatabaseIfMissing(server.db(), options.engine);
    }
    ScopedConnection catalog(serverConnectString(options, loginPassword, CatalogName), CatalogConnection);
    // A database that this run has just created needs no look for old tables. One that was there
    // before is refused if it holds any, and is filled if it holds none.
    if (!created)
        refuseExistingCatalog(catalog.db(), CatalogName + u" on "_qs + options.server);
    SetUpCatalog(catalog.db(), options.engine, adminPassword, options.demo);
}

// Upgrades the catalog that is there; a missing one is not made.
void upgradeCatalog(const SetupOptions &options, const QString &loginPassword, const QString &where)
{
    QString connectString;
    if (Dialect::of(options.engine).embedded()) {
        // Opening a path that does not exist would make SQLite create an empty file, so this is
        // tested first. isFile() also turns away a folder of that name.
        if (!QFileInfo(where).isFile())
            throw Stop{Failed,
                       u"There is no catalog file "_qs + where + u" to upgrade; nothing was changed."_qs};
        connectString = sqliteConnectString(where);
    } else {
        connectString = serverConnectString(options, loginPassword, CatalogName);
    }
    // ScopedConnection can be neither copied nor moved. The optional lets emplace build it inside
    // the try block and keeps it alive for the rest of the function.
    std::optional<ScopedConnection> catalog;
    try {
        catalog.emplace(connectString, CatalogConnection);
    } catch (const DbError &error) {
        throw Stop{Failed,
                   u"Cannot open the catalog "_qs + where + u" to upgrade it: "_qs + error.description()};
    }
    QSqlDatabase &db = catalog->db();
    // Asked before the version is read, so that an empty catalog gets the advice to create it and
    // not a statement about versions.
    if (!CatalogHasTables(db))
        throw Stop{Failed, u"The catalog "_qs + where +
                               u" holds none of the program's tables; create it without --upgrade."_qs};
    const int found = CatalogSchemaVersion(db);
    const int known = CurrentSchemaVersion();
    // Only a newer catalog is refused. If the tool knows version 5, a catalog at 6 stops here, one
    // at 3 is upgraded, and one at 5 goes through the call below and is reported as having nothing
    // to do.
    if (found > known)
        throw Stop{Failed, QStringLiteral("The catalog %1 is at schema version %2, newer than the version %3 "
                                          "this tool knows; use a newer karvelin-setup. Nothing was changed.")
                               .arg(where, QString::number(found), QString::number(known))};
    // Declared outside the try block because the closing message needs the result. The try block
    // turns a DbError into a message that names the catalog and both versions.
    SchemaUpgrade upgrade{};
    try {
        upgrade = UpgradeCatalogSchema(db, options.engine);
    } catch (const DbError &error) {
        throw Stop{Failed,
                   QStringLiteral("Could not upgrade the catalog %1 from schema version %2 to %3; "
                                  "nothing was changed: %4")
                       .arg(where, QString::number(found), QString::number(known), error.description())};
    }
    // The message takes its versions from the upgrade's own result, not from the values read
    // before it.
    if (upgrade.from == upgrade.to)
        print(stdout, QStringLiteral("The catalog %1 is at schema version %2 already; nothing to do.\n")
                          .arg(where, QString::number(upgrade.to)));
    else
        print(stdout, QStringLiteral("Upgraded the catalog %1 from schema version %2 to %3.\n")
                          .arg(where, QString::number(upgrade.from), QString::number(upgrade.to)));
}

void writeSettings(const SetupOptions &options, const QString &folder,
                   const std::optional<QString> &protectedPassword)
{
    bool written = false;
    if (Dialect::of(options.engine).embedded()) {
        // Stores the name as the user gave it, not the resolved path. A relative catalog thus
        // stays relative to the settings folder, and the two can be moved together.
        written = WriteEmbeddedCatalogSettings(options.catalog);
    } else {
        QString folderError; // a folder that cannot be made is told by the check below
        MakePrivateFolder(folder, folderError);
        WriteIni(u"SqlEngine"_qs, EngineSettingName(options.engine));
        WriteIni(u"SqlServer"_qs, options.server);
        WriteIni(u"SqlUser"_qs, options.login);
        // The protected form is written, never the password as read from the file. Without a
        // password the value is empty, which also replaces one left by an earlier run.
        WriteIni(u"SqlPSW"_qs, protectedPassword.value_or(QString()));
        if (!options.odbcDriver.isEmpty())
            WriteIni(u"SqlOdbcDriver"_qs, options.odbcDriver);
        // WriteIni loses a failed write silently, as the program wants; here it must be told.
        written = ReadIni(u"SqlEngine"_qs) == EngineSettingName(options.engine);
    }
    // The catalog has been created by this time and is not taken back, so the message says that it
    // is ready and that only the settings are at fault.
    if (!written)
        throw Stop{Failed, u"The catalog is ready, but the settings file "_qs +
                               QDir::toNativeSeparators(SettingsFilePath()) + u" could not be written."_qs};
}

int run(const QStringList &arguments)
{
    const SetupOptions options = parseOptions(arguments);
    // Called before the paths are worked out, because it also sets the folder in which the
    // settings file is looked for.
    const QString folder = settingsFolder(options);

    // Everything that can be refused is asked before the catalog is touched.
    const QString loginPassword = readLoginPassword(options.loginPasswordFile);
    // For SQLite this is a real path, which is opened later; for a server it is only wording for
    // messages, such as "db_rlgl on (local)" if CatalogName is db_rlgl. Code that treats it as a
    // file must first check that the engine is embedded.
    const QString where = Dialect::of(options.engine).embedded() ? sqliteCatalogPath(options, folder)
                                                                 : CatalogName + u" on "_qs + options.server;
    // An upgrade leaves before the steps that protect the server password and ask for admin's, as
    // it stores no settings and adds no user.
    if (options.upgrade) {
        upgradeCatalog(options, loginPassword, where);
        return Success;
    }
    // Stays without a value when the login has no password; writeSettings then writes empty text.
    std::optional<QString> protectedPassword;
    if (!loginPassword.isEmpty()) {
        // Done before the catalog is created, so that a password which cannot be stored stops the
        // run while nothing has been changed yet.
        protectedPassword = ProtectSecret(loginPassword);
        if (!protectedPassword)
            throw Stop{Failed,
                       u"The server password cannot be protected for this user (no key in the per-user "
                       u"configuration folder); nothing was changed."_qs};
    }
    // The last question to the user: by now the options, the password file and the protection have
    // passed their checks, so nobody types a password for a run that those would have refused.
    const QString adminPassword = readAdminPassword(options.passwordStdin);

    if (Dialect::of(options.engine).embedded())
        setUpSqlite(options, where, adminPassword);
    else
        setUpServer(options, loginPassword, adminPassword);
    // Written after the catalog is complete. If the setup throws, no settings are left that point
    // to a catalog which was not finished.
    writeSettings(options, folder, protectedPassword);

    print(stdout, u"Created the catalog "_qs + where +
                      (options.demo ? u" with the demo data"_qs : QString()) +
                      u"; the super administrator is admin.\nSettings: "_qs +
                      QDir::toNativeSeparators(SettingsFilePath()) + u'\n');
    return Success;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"karvelin-setup"_qs);
    try {
        return run(QCoreApplication::arguments());
    } catch (const Stop &stop) {
        // Asking for help arrives here with an empty message and prints nothing more. The hint to
        // try --help follows only mistakes in the command line.
        if (!stop.message.isEmpty())
            print(stderr, u"karvelin-setup: "_qs + stop.message + u'\n' +
                              (stop.code == BadUsage ? u"Try karvelin-setup --help.\n"_qs : QString()));
        return stop.code;
    } catch (const DbError &error) {
        // A DbError that no earlier step turned into a Stop, for example from connecting to the
        // server, ends here with its own description and exit code 1.
        print(stderr, u"karvelin-setup: "_qs + error.description() + u'\n');
        return Failed;
    } catch (const std::exception &error) {
        print(stderr, u"karvelin-setup: "_qs + QString::fromLocal8Bit(error.what()) + u'\n');
        return Failed;
    }
}
