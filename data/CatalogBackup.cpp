/*
 * Backs up, checks and restores a catalog that lives in a file of its own; for a catalog on a
 * server it only gives advice or throws. A backup and a restore both build their new file beside
 * its destination and rename it into place last, so a step that fails before then leaves the
 * destination as it was. Both rely on the same check of a copy, which opens it read-only and
 * returns its schema version. The daily backup adds a dated name and the removal of old copies.
 * Failures are thrown as DbError with a message for the user.
 */
#include "CatalogBackup.h"

#include "CatalogSchema.h"
#include "Database.h"
#include "DbError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

const Dialect &dialectOf(const ConnectionParams &catalog)
{
    return Dialect::of(catalog.engine);
}

QString connectionName()
{
    // Atomic, so that calls on different threads get different names: addDatabase with a name
    // already in use would replace that connection.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("karvelin-copy-%1").arg(++counter);
}

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Replaces `to` in one step where the system can, so that a file of that name is always whole.
bool moveOver(const QString &from, const QString &to)
{
    // With an error_code the rename reports failure by its return instead of throwing. The paths
    // go in as UTF-16, so Chinese names keep their characters.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

bool sameFile(const QString &a, const QString &b)
{
    // A path that does not exist has an empty canonical path, so a backup file yet to be made
    // differs from an existing catalog. Links to one file compare equal.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The catalog's tables that every version has: a file without them is no catalog of this program.
const QStringList &CoreTables()
{
    static const QStringList tables = {u"tblUser"_qs, u"部门表"_qs,     u"员工基本信息表"_qs,
                                       u"工资表"_qs,  u"员工考勤表"_qs, u"员工奖励表"_qs};
    return tables;
}

QString dailyName(const ConnectionParams &catalog, const QDate &day)
{
    const QFileInfo file(catalog.databaseName);
    // One arg call fills all three places at once, so a "%2" inside the file name is not replaced
    // in turn. "a.b.sqlite" keeps "a.b" before the day.
    return u"%1-%2.%3"_qs.arg(file.completeBaseName(), day.toString(u"yyyy-MM-dd"_qs), file.suffix());
}

} // namespace

bool CopiesCatalogItself(const ConnectionParams &catalog)
{
    return dialectOf(catalog).embedded();
}

QString ServerBackupAdvice(const ConnectionParams &catalog)
{
    if (CopiesCatalogItself(catalog))
        return {};
    return u"数据库在服务器上，由服务器备份和恢复：请用服务器自己的工具 %1。"_qs.arg(
        dialectOf(catalog).serverBackupTool());
}

int CheckCatalogCopy(const ConnectionParams &catalog, const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbError(u"文件不存在：%1"_qs.arg(fileName(file)));
    const Dialect &dialect = dialectOf(catalog);
    const QString name = connectionName();
    // Declared before db, so it runs last: the connection is closed, then the handle is destroyed,
    // and only then may the name be removed.
    const auto remove = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = QSqlDatabase::addDatabase(catalog.driver, name);
    db.setDatabaseName(file);
    db.setConnectOptions(dialect.readOnlyOptions());
    const auto close = qScopeGuard([&] { db.close(); });
    if (!db.open())
        throw DbError(u"无法打开 %1：%2"_qs.arg(fileName(file), ErrorDescription(db.lastError())));
    if (const QString fault = dialect.integrityFault(db); !fault.isEmpty())
        throw DbError(u"%1 没有通过完整性检查：%2"_qs.arg(fileName(file), fault));
    for (const QString &table : CoreTables()) {
        try {
            RunQueryOn(db, dialect, u"select count(*) from [%1]"_qs.arg(table), {});
        } catch (const DbError &) {
            throw DbError(u"%1 不是 Karvelin 的数据库（缺少表 %2）。"_qs.arg(fileName(file), table));
        }
    }
    // An older version passes and is returned to the caller; only one newer than this program
    // knows is refused.
    const int version = CatalogSchemaVersion(db);
    if (version > CurrentSchemaVersion())
        throw DbError(u"%1 的结构版本是 %2，比本程序认识的版本 %3 新，不能使用。"_qs.arg(fileName(file))
                          .arg(version)
                          .arg(CurrentSchemaVersion()));
    return version;
}

void BackUpCatalog(const ConnectionParams &catalog, const QString &file)
{
    if (!CopiesCatalogItself(catalog))
        throw DbError(ServerBackupAdvice(catalog));
    if (sameFile(file, catalog.databaseName))
        throw DbError(u"备份不能写在数据库文件本身上。"_qs);
    // Written beside its place and moved there only once it has passed its checks.
    const QString partial = file + u".part"_qs;
    // Clears what an interrupted run may have left under this name.
    QFile::remove(partial);
    const auto dropPartial = qScopeGuard([&] { QFile::remove(partial); });
    int version = 0;
    {
        // The block lets go of this connection before the copy is opened for its checks.
        const ConnectionPtr connection = OpenPrivateConnection(catalog);
        QSqlDatabase db = connection->database();
        version = CatalogSchemaVersion(db);
        QSqlError failure;
        if (!connection->dialect().copyCatalog(db, partial, failure))
            throw DbError(u"备份没有完成：%1"_qs.arg(ErrorDescription(failure)));
    }
    // The check throws on its own faults; the comparison also refuses a sound file whose version
    // differs from the one read before copying.
    if (CheckCatalogCopy(catalog, partial) != version)
        throw DbError(u"备份的结构版本与数据库不同，备份无效。"_qs);
    if (!moveOver(partial, file))
        throw DbError(u"无法写入 %1。"_qs.arg(fileName(file)));
}

QString RestoreCatalog(const ConnectionParams &catalog, const QString &copy)
{
    if (!CopiesCatalogItself(catalog))
        throw DbError(ServerBackupAdvice(catalog));
    const QString target = catalog.databaseName;
    if (sameFile(copy, target))
        throw DbError(u"不能用数据库文件本身恢复。"_qs);
    CheckCatalogCopy(catalog, copy);

    const QString incoming = target + u".restoring"_qs;
    // QFile::copy does not overwrite, so a leftover file would make the copy below fail.
    QFile::remove(incoming);
    const auto dropIncoming = qScopeGuard([&] { QFile::remove(incoming); });
    {
        // Held alone while the copy is brought beside it: a copy of the program that starts now
        // waits, and finds the restored catalog.
        const ConnectionPtr connection = OpenPrivateConnection(catalog);
        QSqlDatabase db = connection->database();
        if (!connection->dialect().takeSoleUse(db))
            throw DbError(u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs);
        if (!QFile::copy(copy, incoming))
            throw DbError(u"无法把 %1 复制到数据库所在的文件夹。"_qs.arg(fileName(copy)));
    }
    // Nothing of the replaced catalog may be read into the restored one.
    QFile::remove(target + u"-wal"_qs);
    QFile::remove(target + u"-shm"_qs);
    const QFileInfo info(target);
    const QString kept = info.absolutePath() + u'/' +
                         u"%1-恢复前-%2.%3"_qs.arg(
                             info.completeBaseName(),
                             QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_qs), info.suffix());
    // The old catalog is renamed, not deleted, and its new path is returned. Should the second
    // rename fail, the first is undone.
    if (!moveOver(target, kept))
        throw DbError(u"无法保留原来的数据库文件 %1，没有恢复。"_qs.arg(fileName(target)));
    if (!moveOver(incoming, target)) {
        moveOver(kept, target);
        throw DbError(u"无法写入 %1，数据库没有改变。"_qs.arg(fileName(target)));
    }
    return kept;
}

QString DailyBackupFolder(const ConnectionParams &catalog)
{
    return QFileInfo(catalog.databaseName).absolutePath() + u"/备份"_qs;
}

bool DailyBackupDue(const ConnectionParams &catalog, const QDate &day)
{
    // Goes by the file's name alone. A failed backup never gets that name, so the day stays due.
    return CopiesCatalogItself(catalog) &&
           !QFileInfo::exists(DailyBackupFolder(catalog) + u'/' + dailyName(catalog, day));
}

QString TakeDailyBackup(const ConnectionParams &catalog, const QDate &day, int kept)
{
    if (!DailyBackupDue(catalog, day))
        return {};
    const QString folder = DailyBackupFolder(catalog);
    if (!QDir().mkpath(folder))
        throw DbError(u"无法建立备份文件夹 %1。"_qs.arg(QDir::toNativeSeparators(folder)));
    const QString file = folder + u'/' + dailyName(catalog, day);
    BackUpCatalog(catalog, file);

    // The names sort by their dates.
    const QFileInfo info(catalog.databaseName);
    // Names are escaped because a dot or bracket in them would act as a pattern; other files in
    // the folder are left alone.
    const QRegularExpression daily(u"^%1-\\d{4}-\\d{2}-\\d{2}\\.%2$"_qs.arg(
        QRegularExpression::escape(info.completeBaseName()), QRegularExpression::escape(info.suffix())));
    QStringList copies = QDir(folder).entryList(QDir::Files, QDir::Name).filter(daily);
    // The earliest dates go first: with five copies and kept at 3, the first two are removed.
    while (copies.size() > kept)
        QFile::remove(folder + u'/' + copies.takeFirst());
    return file;
}
