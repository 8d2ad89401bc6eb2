/*
 * Builds a new catalog: the schema, one administrator account and, on request, demo data, all in
 * the single transaction of SetUpCatalog. For SQLite, CreateEmbeddedCatalog wraps that with making
 * a private file, refusing one that already holds the program's tables, and deleting what it made
 * when a step fails. For a server, CreateCatalogDatabaseIfMissing works on a connection to the
 * server, and the tables are then made on a connection to the new database. The settings that
 * point the program at an embedded catalog are written by a separate call.
 */
#include "CatalogSetup.h"

#include "CatalogSchema.h"
#include "Database.h"
#include "DbError.h"
#include "Dialect.h"
#include "SafeFile.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <stdexcept>

namespace {

// Names that mark a database as holding a catalog; CatalogHasTables takes a single one as enough,
// so a partly filled database counts too.
const QStringList &catalogObjects()
{
    static const QStringList names = {u"tblUser"_qs, u"部门表"_qs,     u"员工基本信息表"_qs,
                                      u"工资表"_qs,  u"员工考勤表"_qs, u"员工奖励表"_qs,
                                      u"vCf"_qs,     u"vJl"_qs,        u"VIEW1"_qs};
    return names;
}

// Statements of this tool's own, such as CREATE DATABASE, run as the schema's statements do.
void execute(QSqlDatabase &db, const QString &statement)
{
    ExecuteScriptStatement(db, statement);
}

} // namespace

void InsertRows(QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    // Two columns a and b give "INSERT INTO t (a, b) VALUES (?, ?)". Table and column names go
    // into the text unquoted and must be valid SQL as they stand; only the values are bound.
    const QString statement =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(u", "), QStringList(columns.size(), u"?"_qs).join(u", "));
    QSqlQuery query(db);
    if (!query.prepare(statement))
        throw DbError(
            QStringLiteral("The database refused \"%1\": %2").arg(statement, query.lastError().text()));
    for (const QVariantList &row : rows) {
        // The statement is prepared once and its places are bound anew for each row, so a row
        // needs one value per column, in the order of `columns`.
        for (qsizetype i = 0; i < row.size(); ++i)
            query.bindValue(int(i), row.at(i));
        if (!query.exec())
            throw DbError(
                QStringLiteral("Adding a row to %1 failed: %2").arg(table, query.lastError().text()));
    }
}

bool CatalogHasTables(const QSqlDatabase &db)
{
    // Qt lists tables and views separately, and a leftover of either kind would clash with the
    // schema scripts.
    const QStringList present = db.tables(QSql::Tables) + db.tables(QSql::Views);
    for (const QString &name : catalogObjects())
        if (present.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

bool CreateCatalogDatabaseIfMissing(QSqlDatabase &server, Engine engine)
{
    const Dialect &dialect = Dialect::of(engine);
    if (dialect.embedded())
        throw DbError(QStringLiteral("An SQLite catalog is a file; there is no server database to create."));
    QSqlQuery exists(server);
    exists.prepare(dialect.catalogExistsQuery());
    exists.addBindValue(CatalogName);
    if (!exists.exec())
        throw DbError(QStringLiteral("Could not look for the database %1: %2")
                          .arg(CatalogName, exists.lastError().text()));
    // A row means the database is there; false tells the caller that nothing was created.
    if (exists.next())
        return false;
    execute(server, dialect.createCatalogStatement(CatalogName));
    return true;
}

void CreateCatalogTables(QSqlDatabase &db, Engine engine)
{
    CreateCatalogSchema(db, engine);
}

void AddSuperAdministrator(QSqlDatabase &db, const QString &password, const HashLimits &limits)
{
    QString hash;
    // Turned into a DbError because CreateEmbeddedCatalog cleans up on that type; a plain
    // runtime_error would pass its handler and leave the new file behind.
    try {
        hash = HashPassword(password, limits);
    } catch (const std::runtime_error &error) {
        throw DbError(
            QStringLiteral("The password could not be hashed: %1").arg(QString::fromUtf8(error.what())));
    }
    // UserID carries the level, as the user administration writes it.
    InsertRows(db, QStringLiteral("tblUser"), {u"UserName"_qs, u"Password"_qs, u"UserID"_qs, u"UserLevel"_qs},
               {{u"admin"_qs, hash, 1, 1}});
}

void SetUpCatalog(QSqlDatabase &db, Engine engine, const QString &adminPassword, bool withDemoData,
                  const HashLimits &limits)
{
    if (!db.transaction())
        throw DbError(QStringLiteral("Could not start a transaction: %1").arg(db.lastError().text()));
    // The order matters: the account goes into tblUser, which the schema scripts have to make
    // first. Any exception, not just DbError, rolls everything back.
    try {
        CreateCatalogTables(db, engine);
        AddSuperAdministrator(db, adminPassword, limits);
        if (withDemoData)
            LoadDemoData(db);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        throw DbError(QStringLiteral("Could not commit the new catalog: %1").arg(reason));
    }
}

void CreateEmbeddedCatalog(const QString &path, const QString &adminPassword, bool withDemoData,
                           const HashLimits &limits)
{
    // Remembered before the file is created, since afterwards it would exist either way. It
    // decides whether a failure may delete the file: one that was there before is kept.
    const bool existed = QFileInfo::exists(path);
    if (!existed) {
        // The data layer opens existing catalog files only. The catalog holds every salary and
        // account, so only its owner may read it; SQLite gives its -wal and -shm files its mode.
        QString error;
        if (!MakePrivateFolder(QFileInfo(path).absolutePath(), error) || !CreatePrivateFile(path, error))
            throw DbError(QStringLiteral("无法建立数据库文件 %1：%2").arg(QDir::toNativeSeparators(path), error));
    }
    const QString connection = QStringLiteral("karvelin-new-catalog");
    try {
        {
            // Lives in a block of its own because Qt wants every QSqlDatabase handle gone before
            // removeDatabase is called on its name.
            QSqlDatabase db = OpenDatabase(
                ConnectionParamsFor(u"Provider=SQLite;Data Source="_qs + QuoteConnectionValue(path)), connection);
            if (CatalogHasTables(db))
                throw DbError(QStringLiteral("数据库文件 %1 里已经有程序的表，没有改动它。")
                                  .arg(QDir::toNativeSeparators(path)));
            SetUpCatalog(db, Engine::Sqlite, adminPassword, withDemoData, limits);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    } catch (const DbError &) {
        // Unwinding has already destroyed `db` here, so the connection can be removed. That comes
        // before the deletion, as Windows does not delete a file that SQLite still holds open.
        QSqlDatabase::removeDatabase(connection);
        if (!existed)
            for (const QString &suffix : {u""_qs, u"-wal"_qs, u"-shm"_qs})
                QFile::remove(path + suffix);
        throw;
    }
}

// True only when both values read back exactly as written, so a failed write shows in the result
// and not as an exception.
bool WriteEmbeddedCatalogSettings(const QString &catalog)
{
    QString folderError; // a folder that cannot be made is told by the check below
    MakePrivateFolder(AppFolder(), folderError);
    WriteIni(u"SqlEngine"_qs, EngineSettingName(Engine::Sqlite));
    WriteIni(u"SqlServer"_qs, catalog);
    // WriteIni loses a failed write silently, as the program wants; here it must be told.
    return ReadIni(u"SqlEngine"_qs) == EngineSettingName(Engine::Sqlite) && ReadIniWhole(u"SqlServer"_qs) == catalog;
}
