#include "SqlitePageCopy.h"

#include "SystemLibrary.h"

#include <QSqlDriver>
#include <QVariant>

struct sqlite3;
struct sqlite3_backup;

namespace {

// Pages a step copies: a step holds the source's read lock, so it stays short.
constexpr int PagesPerStep = 256;
constexpr int SqliteOk = 0;
constexpr int SqliteDone = 101;

// The functions of the library the driver was loaded with, so that its handles are that library's
// own; the program is not linked with SQLite itself.
struct LibSqlite {
    sqlite3_backup *(*init)(sqlite3 *, const char *, sqlite3 *, const char *) = nullptr;
    int (*step)(sqlite3_backup *, int) = nullptr;
    int (*remaining)(sqlite3_backup *) = nullptr;
    int (*pagecount)(sqlite3_backup *) = nullptr;
    int (*finish)(sqlite3_backup *) = nullptr;
    const char *(*errmsg)(sqlite3 *) = nullptr;
    const char *(*errstr)(int) = nullptr;

    bool complete() const { return init && step && remaining && pagecount && finish && errmsg && errstr; }
};

const LibSqlite &libSqlite()
{
    static const LibSqlite lib = [] {
        LibSqlite found;
        // On Windows SQLite's own name for its DLL, which Qt's driver uses too.
        SystemLibrary library(u"sqlite3"_qs, 0, u"sqlite3"_qs);
        if (!library.loaded())
            return found;
        library.resolve(found.init, "sqlite3_backup_init");
        library.resolve(found.step, "sqlite3_backup_step");
        library.resolve(found.remaining, "sqlite3_backup_remaining");
        library.resolve(found.pagecount, "sqlite3_backup_pagecount");
        library.resolve(found.finish, "sqlite3_backup_finish");
        library.resolve(found.errmsg, "sqlite3_errmsg");
        library.resolve(found.errstr, "sqlite3_errstr");
        return found.complete() ? found : LibSqlite();
    }();
    return lib;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

QString CopyDatabasePages(QSqlDatabase &from, QSqlDatabase &to, const std::function<bool(int, int)> &progress)
{
    const LibSqlite &lib = libSqlite();
    if (!lib.complete())
        return u"找不到 SQLite 的备份接口。"_qs;
    sqlite3 *source = handleOf(from);
    sqlite3 *target = handleOf(to);
    if (!source || !target)
        return u"数据库连接不是 SQLite 的。"_qs;
    if (progress && !progress(0, 0))
        return u"已取消。"_qs;
    sqlite3_backup *copy = lib.init(target, "main", source, "main");
    if (!copy)
        return QString::fromUtf8(lib.errmsg(target));
    int step = SqliteOk;
    bool cancelled = false;
    while (step == SqliteOk) {
        step = lib.step(copy, PagesPerStep);
        const int total = lib.pagecount(copy);
        if (step == SqliteOk || step == SqliteDone)
            cancelled = progress && !progress(total - lib.remaining(copy), total) && step == SqliteOk;
        if (cancelled)
            break;
    }
    // Finishing a copy that is not done rolls the target's transaction back.
    const int finished = lib.finish(copy);
    if (cancelled)
        return u"已取消。"_qs;
    if (step != SqliteDone)
        return QString::fromUtf8(lib.errstr(step));
    if (finished != SqliteOk)
        return QString::fromUtf8(lib.errmsg(target));
    return {};
}
