/*
 * Runs numbered SQL scripts, compiled in as resources, against a catalog one version at a time. A
 * new catalog starts at script 1 and an existing one at the script after the version it records;
 * both paths go through applyMigration, which reads the recorded version back before the next
 * script may run. CreateCatalogSchema works inside whatever transaction its caller holds, while
 * ApplySchemaMigrations begins, commits and rolls back its own.
 */
#include "CatalogSchema.h"

#include "Database.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// The schema scripts live in a static library, whose resources the linker keeps only when asked.
static void initSchemaResources()
{
    static const bool done = [] {
        // The macro declares a function of the global namespace, so it has to be used outside any
        // namespace; moved into the anonymous one below, it would not link.
        Q_INIT_RESOURCE(schema);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const QString SchemaFolder = QStringLiteral(":/schema");
const QString VersionTable = QStringLiteral("SchemaVersion");

QString engineFolder(Engine engine)
{
    return SchemaFolder + u'/' + EngineSettingName(engine);
}

// The version a migration's file name gives ("002-schema-version.sql": 2), or 0 for any other file.
int migrationNumber(const QString &fileName)
{
    // Exactly three digits count: "012-x.sql" gives 12, while "12-x.sql" and "0012-x.sql" give 0.
    // "000-x.sql" matches but gives 0 as well, so migrationFiles drops it like a stranger.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3})-.+\\.sql$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QStringList migrationFiles(const QString &folder)
{
    initSchemaResources();
    // With three digits and leading zeros, order by name is order by version ("009" before "010").
    // SchemaMigrations counts on that order to find duplicates.
    QStringList files = QDir(folder).entryList({u"*.sql"_qs}, QDir::Files, QDir::Name);
    files.removeIf([](const QString &name) { return migrationNumber(name) == 0; });
    return files;
}

QString readScript(const QString &fileName)
{
    initSchemaResources();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema script %1 is missing from the program.").arg(fileName));
    return QString::fromUtf8(file.readAll());
}

QString firstLineOf(const QString &statement)
{
    return statement.section(u'\n', 0, 0);
}

void applyMigration(QSqlDatabase &db, const SchemaMigration &migration)
{
    // The whole script is split before its first statement runs, so one that ends inside a
    // statement fails before it has changed anything. A refusal halfway leaves the earlier
    // statements to the caller's rollback.
    for (const QString &statement : ScriptStatements(migration.script)) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DbError(
                QStringLiteral("%1 中的语句“%2”被数据库拒绝：%3")
                    .arg(migration.fileName, firstLineOf(statement), ErrorDescription(query.lastError())));
    }
    // Every later step counts on the version the catalog records, so a migration that forgot to
    // record its own is a broken one.
    if (CatalogSchemaVersion(db) != migration.version)
        throw DbError(QStringLiteral("%1 没有把数据库结构的版本记为 %2。")
                          .arg(migration.fileName)
                          .arg(migration.version));
}

const SchemaMigration &migrationTo(const QList<SchemaMigration> &migrations, int version)
{
    // Looked up by number, not by position, so a gap stops the run at the missing step: with
    // scripts 1, 2 and 4, version 3 throws and 4 is not reached.
    for (const SchemaMigration &migration : migrations)
        if (migration.version == version)
            return migration;
    throw DbError(QStringLiteral("本程序缺少升级到数据库结构版本 %1 的脚本。").arg(version));
}

} // namespace

// Gathers lines into `current` and decides after each whether the statement is complete. The
// driver gets one statement per call, so the cuts must not fall on the semicolons inside a
// trigger's or function's body.
QStringList ScriptStatements(const QString &script)
{
    QStringList statements;
    QString current;
    qsizetype dollarQuotes = 0; // PostgreSQL's $$ around a function's body
    bool inBody = false;        // after a line BEGIN: a trigger's or function's body
    for (const QString &line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Dropped before anything is counted, so a ";" or "$$" in a comment line has no effect,
        // inside a body too. A comment after code stays in the text, and a line such as "); --
        // note" does not end its statement.
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"))
            continue;
        current += line + u'\n';
        dollarQuotes += line.count(u"$$"_qs);
        // An odd count means a $$ body is open, and its BEGIN, END; and semicolons are passed
        // over. The closing line, such as "$$ LANGUAGE plpgsql;", makes the count even and goes on
        // to the test for an end.
        if (dollarQuotes % 2 != 0)
            continue;
        if (trimmed.compare(u"BEGIN"_qs, Qt::CaseInsensitive) == 0)
            inBody = true;
        // Within a BEGIN body a line like "UPDATE t SET a = 1;" is kept as part of the statement;
        // only END; alone on its line closes it. No other line inside the body may therefore
        // consist of just END;.
        const bool ends =
            inBody ? trimmed.compare(u"END;"_qs, Qt::CaseInsensitive) == 0 : trimmed.endsWith(u';');
        if (ends) {
            // Trimmed first, because the text ends in the line break added above and the chop
            // would otherwise take that instead of the semicolon. A trigger's last line thus
            // becomes "END".
            current = current.trimmed();
            current.chop(1);
            statements.append(current);
            current.clear();
            dollarQuotes = 0;
            inBody = false;
        }
    }
    // Text left over means a missing last semicolon, or a $$ or BEGIN body that was not closed.
    if (!current.trimmed().isEmpty())
        throw DbError(QStringLiteral("The schema script ends inside a statement: %1").arg(current.trimmed()));
    return statements;
}

void ExecuteScriptStatement(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DbError(QStringLiteral("The database refused \"%1\": %2")
                          .arg(firstLineOf(statement), query.lastError().text()));
}

void RunScript(QSqlDatabase &db, const QString &fileName)
{
    for (const QString &statement : ScriptStatements(readScript(fileName)))
        ExecuteScriptStatement(db, statement);
}

void CreateCatalogSchema(QSqlDatabase &db, Engine engine)
{
    const QList<SchemaMigration> migrations = SchemaMigrations(engine);
    for (int version = 1; version <= CurrentSchemaVersion(); ++version)
        applyMigration(db, migrationTo(migrations, version));
}

int CurrentSchemaVersion()
{
    // Over every engine's folder: an engine that lacks a migration the others have is then refused
    // at its upgrade instead of taking its catalogs for current.
    static const int current = [] {
        int highest = 1;
        initSchemaResources();
        for (const QString &engine : QDir(SchemaFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &file : migrationFiles(SchemaFolder + u'/' + engine))
                highest = std::max(highest, migrationNumber(file));
        return highest;
    }();
    return current;
}

int CatalogSchemaVersion(const QSqlDatabase &db)
{
    // Case is ignored because engines report names differently: PostgreSQL folds an unquoted
    // SchemaVersion to lower case. The answer 1 for a missing table also lets the first migration
    // pass applyMigration's check without recording a version.
    if (!db.tables(QSql::Tables).contains(VersionTable, Qt::CaseInsensitive))
        return 1;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT Version FROM "_qs + VersionTable))
        throw DbError(ErrorDescription(query.lastError()));
    QList<int> versions;
    while (query.next()) {
        bool isNumber = false;
        const int version = query.value(0).toInt(&isNumber);
        // An unusable value is kept as 0 rather than skipped, so that it still counts as a row in
        // the test below.
        versions.append(isNumber && version >= 1 ? version : 0);
    }
    // No row, two rows or a bad value are all refused: a guessed version would run the wrong
    // migrations.
    if (versions.size() != 1 || versions.first() == 0)
        throw DbError(QStringLiteral("数据库结构的版本表 SchemaVersion 应当正好有一行有效的版本号。"));
    return versions.first();
}

QList<SchemaMigration> SchemaMigrations(Engine engine)
{
    const QString folder = engineFolder(engine);
    QList<SchemaMigration> migrations;
    for (const QString &file : migrationFiles(folder)) {
        const int version = migrationNumber(file);
        // Comparing with the last one is enough, since the files come sorted and "003-a.sql" and
        // "003-b.sql" are neighbours.
        if (!migrations.isEmpty() && migrations.last().version == version)
            throw DbError(QStringLiteral("本程序有两个升级到数据库结构版本 %1 的脚本。").arg(version));
        migrations.append({version, file, readScript(folder + u'/' + file)});
    }
    return migrations;
}

SchemaUpgrade UpgradeCatalogSchema(QSqlDatabase &db, Engine engine)
{
    return ApplySchemaMigrations(db, SchemaMigrations(engine), CurrentSchemaVersion());
}

SchemaUpgrade ApplySchemaMigrations(QSqlDatabase &db, const QList<SchemaMigration> &migrations, int target)
{
    if (!db.transaction())
        throw DbError(QStringLiteral("无法开始事务：%1").arg(ErrorDescription(db.lastError())));
    SchemaUpgrade upgrade{};
    try {
        // Read inside the transaction, so that what is applied fits what is there.
        upgrade = {CatalogSchemaVersion(db), target};
        if (upgrade.from > target)
            throw DbError(QStringLiteral("数据库结构的版本 %1 比本程序认识的版本 %2 新，不能升级。")
                              .arg(upgrade.from)
                              .arg(target));
        // From version 3 to target 5 this applies 4, then 5. With from equal to target the loop
        // does not run and the transaction commits without a change.
        for (int version = upgrade.from + 1; version <= target; ++version)
            applyMigration(db, migrationTo(migrations, version));
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // Taken before the rollback, which may replace the connection's last error.
        const QString reason = ErrorDescription(db.lastError());
        db.rollback();
        throw DbError(QStringLiteral("无法提交数据库结构的升级：%1").arg(reason));
    }
    return upgrade;
}

int ProgramCatalogSchemaVersion()
{
    const ConnectionPtr connection = OpenConnection();
    connection->checkBeforeStatement();
    return CatalogSchemaVersion(connection->database());
}

SchemaUpgrade UpgradeProgramCatalog()
{
    const ConnectionPtr connection = OpenConnection();
    connection->checkBeforeStatement();
    QSqlDatabase db = connection->database();
    try {
        return UpgradeCatalogSchema(db, connection->engine());
    } catch (const DbError &) {
        // Whatever state the failure left the link in, it is not handed to the next window.
        connection->markBroken();
        throw;
    }
}
