#include "CatalogBackup.h"

#include "CatalogSchema.h"
#include "CatalogShape.h"
#include "ChangeHistory.h"
#include "Database.h"
#include "DbError.h"
#include "MonthClosings.h"
#include "SafeFile.h"
#include "SqlitePageCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <algorithm>
#include <atomic>

namespace {

const Dialect &dialectOf(const ConnectionParams &catalog)
{
    return Dialect::of(catalog.engine);
}

QString connectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("karvelin-copy-%1").arg(++counter);
}

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A connection of its own to one file, closed and forgotten when it goes; an empty name is a
// scratch database on disk that SQLite deletes as it closes it.
class FileConnection {
public:
    FileConnection(const ConnectionParams &catalog, const QString &file, const QString &options)
        : m_name(connectionName())
    {
        m_db = QSqlDatabase::addDatabase(catalog.driver, m_name);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(options);
        if (!m_db.open())
            throw DbError(u"无法打开 %1：%2"_qs.arg(file.isEmpty() ? u"临时数据库"_qs : fileName(file),
                                                    ErrorDescription(m_db.lastError())));
    }
    ~FileConnection()
    {
        m_db.close();
        m_db = {};
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// Copies the catalog open on `db` into the opened `file`'s temporary file, which is empty (SQLite
// writes a copy into an empty file as into a new one); false, with `error` set, when that fails.
bool copyInto(const SafeFile &file, const Dialect &dialect, QSqlDatabase &db, QString &error)
{
    QSqlError failure;
    if (dialect.copyCatalog(db, file.temporaryPath(), failure))
        return true;
    error = ErrorDescription(failure);
    return false;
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
    return u"%1-%2.%3"_qs.arg(file.completeBaseName(), day.toString(u"yyyy-MM-dd"_qs), file.suffix());
}

const QString SoleUseRefusal =
    QStringLiteral("数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。");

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
    FileConnection copy(catalog, file, dialect.readOnlyOptions());
    QSqlDatabase &db = copy.db();
    if (const QString fault = dialect.integrityFault(db); !fault.isEmpty())
        throw DbError(u"%1 没有通过完整性检查：%2"_qs.arg(fileName(file), fault));
    for (const QString &table : CoreTables()) {
        try {
            RunQueryOn(db, dialect, u"select count(*) from [%1]"_qs.arg(table), {});
        } catch (const DbError &) {
            throw DbError(u"%1 不是 Karvelin 的数据库（缺少表 %2）。"_qs.arg(fileName(file), table));
        }
    }
    const int version = CatalogSchemaVersion(db);
    if (version > CurrentSchemaVersion())
        throw DbError(u"%1 的结构版本是 %2，比本程序认识的版本 %3 新，不能使用。"_qs.arg(fileName(file))
                          .arg(version)
                          .arg(CurrentSchemaVersion()));
    return version;
}

void BackUpCatalog(const ConnectionParams &catalog, const QString &file, ExistingFile existing)
{
    if (!CopiesCatalogItself(catalog))
        throw DbError(ServerBackupAdvice(catalog));
    // Written beside its place and put there only once it has passed its checks.
    SafeFile copy(file, existing);
    copy.refuseCatalog(catalog.databaseName);
    QString error;
    if (!copy.open(error))
        throw DbError(error);
    int version = 0;
    {
        const ConnectionPtr connection = OpenPrivateConnection(catalog);
        QSqlDatabase db = connection->database();
        version = CatalogSchemaVersion(db);
        if (!copyInto(copy, connection->dialect(), db, error))
            throw DbError(u"备份没有完成：%1"_qs.arg(error));
    }
    if (CheckCatalogCopy(catalog, copy.temporaryPath()) != version)
        throw DbError(u"备份的结构版本与数据库不同，备份无效。"_qs);
    if (!copy.commit(error))
        throw DbError(error);
}

QStringList MonthsReopenedByRestore(const ConnectionParams &catalog, const QString &copy)
{
    if (!CopiesCatalogItself(catalog))
        throw DbError(ServerBackupAdvice(catalog));
    CheckCatalogCopy(catalog, copy);
    const Dialect &dialect = dialectOf(catalog);
    FileConnection source(catalog, copy, dialect.readOnlyOptions());
    const QSet<QString> closedInCopy = MonthClosings::closedIn(source.db(), dialect);
    QStringList reopened;
    for (const QString &month : MonthClosings::closedOn(OpenPrivateConnection(catalog)))
        if (!closedInCopy.contains(month))
            reopened << month;
    reopened.sort();
    return reopened;
}

namespace {

// The copy to restore, taken once into a scratch database: what is checked is what is restored,
// whatever happens to the file meanwhile. It is brought to the program's version by the program's
// own migrations, as the login would, and then has to be exactly what the program's migrations
// make in a new catalog: a trigger dropped or added, a table or view more, is refused, named.
void takeInCopy(const ConnectionParams &catalog, const QString &copy, QSqlDatabase &scratch)
{
    {
        FileConnection source(catalog, copy, dialectOf(catalog).readOnlyOptions());
        if (const QString failure = CopyDatabasePages(source.db(), scratch); !failure.isEmpty())
            throw DbError(u"无法读取 %1：%2"_qs.arg(fileName(copy), failure));
    }
    UpgradeCatalogSchema(scratch, catalog.engine);
    const QStringList differences =
        SchemaDifferences(SqliteSchemaObjects(scratch), ProgramSqliteSchemaObjects());
    if (!differences.isEmpty())
        throw DbError(u"%1 的表、视图或触发器与本程序的数据库不同，不能用来恢复：%2。"_qs.arg(
            fileName(copy), differences.join(u"；"_qs)));
}

// The name the replaced catalog is kept under: its date and time, and a number after them when a
// file of that name is there already, so that no earlier one is ever overwritten (the file is put
// there only where no file is).
QString newKeptName(const QString &target)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + u"-恢复前-"_qs +
                         QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_qs);
    for (int n = 1; n < 1000; ++n) {
        const QString kept = stem + (n == 1 ? QString() : u"-%1"_qs.arg(n)) + u'.' + info.suffix();
        if (!QFileInfo::exists(kept) && !QFileInfo(kept).isSymLink())
            return kept;
    }
    throw DbError(u"无法保留原来的数据库文件 %1，没有恢复。"_qs.arg(fileName(target)));
}

} // namespace

QString RestoreCatalog(const ConnectionParams &catalog, const QString &copy,
                       const std::function<bool(int, int)> &progress)
{
    if (!CopiesCatalogItself(catalog))
        throw DbError(ServerBackupAdvice(catalog));
    const QString target = catalog.databaseName;
    if (sameFile(copy, target))
        throw DbError(u"不能用数据库文件本身恢复。"_qs);
    CheckCatalogCopy(catalog, copy);
    FileConnection scratch(catalog, QString(), QString());
    takeInCopy(catalog, copy, scratch.db());

    // From here to the end the catalog is this connection's alone: no other copy of the program
    // can read or write it, and one that starts meanwhile waits, then finds the restored catalog.
    // The restore is one transaction of the catalog's own; a crash in it leaves a journal that the
    // next connection rolls back.
    const ConnectionPtr connection = OpenPrivateConnection(catalog);
    QSqlDatabase live = connection->database();
    const Dialect &dialect = connection->dialect();
    if (!dialect.takeSoleUse(live))
        throw DbError(SoleUseRefusal);
    for (const QString &sql : {u"BEGIN EXCLUSIVE"_qs, u"COMMIT"_qs, u"PRAGMA synchronous=FULL"_qs})
        RunQueryOn(live, dialect, sql, {});

    const QString kept = newKeptName(target);
    {
        SafeFile file(kept);
        file.refuseCatalog(target);
        QString error;
        if (!file.open(error) || !copyInto(file, dialect, live, error) || !file.commit(error))
            throw DbError(u"无法保留原来的数据库文件 %1，没有恢复：%2"_qs.arg(fileName(target), error));
    }
    auto dropKept = qScopeGuard([&] { QFile::remove(kept); });
    ChangeHistory::recordRestore(scratch.db(), dialect, ProgramUser(), fileName(copy), fileName(kept));
    if (const QString failed = CopyDatabasePages(scratch.db(), live, progress); !failed.isEmpty())
        throw DbError(u"没有恢复，数据库没有改变：%1"_qs.arg(failed));
    dropKept.dismiss();
    return kept;
}

QString DailyBackupFolder(const ConnectionParams &catalog)
{
    return QFileInfo(catalog.databaseName).absolutePath() + u"/备份"_qs;
}

namespace {

// A copy that SQLite wrote whole: its header, and as many pages as the header counts. A file cut
// short, empty, or of something else does not count as the day's copy.
bool looksWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    const auto byte = [&](int at) { return quint64(quint8(header[at])); };
    quint64 pageSize = byte(16) << 8 | byte(17);
    if (pageSize == 1)
        pageSize = 65536;
    const quint64 pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    return pageSize >= 512 && pages > 0 && quint64(file.size()) == pageSize * pages;
}

QRegularExpression dailyPattern(const ConnectionParams &catalog, const QString &after)
{
    const QFileInfo info(catalog.databaseName);
    return QRegularExpression(
        u"^%1-(\\d{4}-\\d{2}-\\d{2})\\.%2%3$"_qs.arg(QRegularExpression::escape(info.completeBaseName()),
                                                     QRegularExpression::escape(info.suffix()), after));
}

// The oldest copies beyond `kept` go, by the days their names give; never the one just taken, which
// with the clock set back would be the oldest.
void pruneDailyCopies(const ConnectionParams &catalog, const QString &taken, int kept)
{
    const QDir folder(DailyBackupFolder(catalog));
    const QRegularExpression daily = dailyPattern(catalog, QString());
    QList<std::pair<QDate, QString>> copies;
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = daily.match(name);
        const QDate day = QDate::fromString(match.captured(1), u"yyyy-MM-dd"_qs);
        if (match.hasMatch() && day.isValid() && folder.filePath(name) != taken)
            copies.append({day, name});
    }
    std::sort(copies.begin(), copies.end());
    while (!copies.isEmpty() && copies.size() > kept - 1)
        QFile::remove(folder.filePath(copies.takeFirst().second));
}

// What killed runs of the daily copy of earlier versions left behind, under names of their own (this
// one's are SafeFile's); only one run at a time gets here.
void removeLeftParts(const ConnectionParams &catalog)
{
    const QDir folder(DailyBackupFolder(catalog));
    const QRegularExpression part = dailyPattern(catalog, u"\\.[0-9a-f]{8}\\.part"_qs);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (part.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
}

} // namespace

bool DailyBackupDue(const ConnectionParams &catalog, const QDate &day)
{
    return CopiesCatalogItself(catalog) &&
           !looksWhole(DailyBackupFolder(catalog) + u'/' + dailyName(catalog, day));
}

QString TakeDailyBackup(const ConnectionParams &catalog, const QDate &day, int kept)
{
    if (!DailyBackupDue(catalog, day))
        return {};
    const QString folder = DailyBackupFolder(catalog);
    // One an earlier version made was open to every local user: it is made private too.
    QString error;
    if (!MakePrivateFolder(folder, error) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw DbError(u"无法建立备份文件夹 %1。"_qs.arg(QDir::toNativeSeparators(folder)));
    // One copy of the program takes the day's copy; another that starts meanwhile leaves it to it.
    QLockFile lock(folder + u"/.daily-backup.lock"_qs);
    lock.setStaleLockTime(0); // held as long as its run lives, however long the copy takes
    if (!lock.tryLock(0) || !DailyBackupDue(catalog, day))
        return {};
    removeLeftParts(catalog);
    const QString file = folder + u'/' + dailyName(catalog, day);
    // A file of the day's name that is there is no whole copy: it is replaced.
    BackUpCatalog(catalog, file, ExistingFile::Replace);
    pruneDailyCopies(catalog, file, kept);
    return file;
}
