#include "Dialects.h"

bool SqliteDialect::prepareConnection(QSqlDatabase &db, QSqlError &failure) const
{
    // WAL lets another copy of the program read while this one writes; NORMAL keeps many
    // single-row commits fast and is still safe against a crash of the program.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // SQLite opens any file lazily: one it cannot read (not a catalog, or read-only in a folder
    // that cannot take its shared-memory file) is a connection that failed, not a failed query that
    // most windows would not show.
    if (pragma.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")))
        return true;
    failure = pragma.lastError();
    return false;
}

void SqliteDialect::prepareSequentialRead(QSqlDatabase &db) const
{
    // Each page is read once: a small cache does, where the default one would fill up to 2 MB.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA cache_size = -256"));
}

bool SqliteDialect::setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const
{
    // A trigger of the catalog's cannot see what belongs to one connection, but a temporary trigger
    // of the connection's own can: it fills in the user of each history row the catalog's triggers
    // write without one. A connection from outside the program has none, and its rows keep no user.
    QSqlQuery query(db);
    for (const QString &sql :
         {u"CREATE TEMP TABLE IF NOT EXISTS karvelin_session (program_user TEXT)"_qs,
          u"DELETE FROM temp.karvelin_session"_qs,
          u"CREATE TEMP TRIGGER IF NOT EXISTS karvelin_history_user AFTER INSERT ON main.修改记录 "
          u"FOR EACH ROW WHEN NEW.用户 IS NULL BEGIN UPDATE 修改记录 SET 用户 = "
          u"(SELECT program_user FROM karvelin_session) WHERE ID = NEW.ID; END"_qs}) {
        if (!query.exec(sql)) {
            failure = query.lastError();
            return false;
        }
    }
    return user.isEmpty() ||
           runWithValue(db, u"INSERT INTO temp.karvelin_session (program_user) VALUES (?)"_qs, user, failure);
}

bool SqliteDialect::beginTableWrite(QSqlDatabase &db, const QString &, QSqlError &failure) const
{
    // IMMEDIATE takes the file's write lock at the start instead of at the first write.
    QSqlQuery begin(db);
    if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    failure = begin.lastError();
    return false;
}

QString SqliteDialect::keyedWriteUpdate(const QString &table, const QString &key, const QStringList &columns,
                                        qsizetype rows) const
{
    // SQLite locks the whole file for a writer anyway, so there is no lock to take first. A list of
    // values names its columns column1, column2, ...
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << QStringLiteral("%1 = v.column%2").arg(columns[i]).arg(i + 2);
    return QStringLiteral("UPDATE %1 SET %3 FROM %4 AS v WHERE %1.%2 = v.column1")
        .arg(table, key, assignments.join(u", "_qs), valuesList(rows, columns.size()));
}

// SQLite keeps an amount with places as a REAL, whose sum picks up binary noise; whole
// ten-thousandths add up exactly in its 64-bit integers.
QString SqliteDialect::amountSumInUnits(const QString &column) const
{
    return QStringLiteral("SUM(CAST(ROUND(%1 * 10000) AS INTEGER))").arg(column);
}

bool SqliteDialect::copyCatalog(QSqlDatabase &db, const QString &file, QSqlError &failure) const
{
    // One read transaction: the copy is the catalog as it stood at one moment, whatever other
    // connections commit meanwhile, and they are not held up.
    QSqlQuery vacuum(db);
    if (vacuum.prepare(QStringLiteral("VACUUM INTO ?"))) {
        vacuum.addBindValue(file);
        if (vacuum.exec())
            return true;
    }
    failure = vacuum.lastError();
    return false;
}

QString SqliteDialect::integrityFault(QSqlDatabase &db) const
{
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")))
        return check.lastError().text();
    // One row "ok" when sound, otherwise a row for each fault found.
    if (!check.next())
        return QStringLiteral("完整性检查没有结果");
    const QString first = check.value(0).toString();
    return first == u"ok" ? QString() : first;
}

bool SqliteDialect::takeSoleUse(QSqlDatabase &db) const
{
    // Leaving WAL mode needs the file to itself: it is refused (and WAL reported back) while any
    // other connection has the catalog open. Exclusive locking keeps it so until this one closes.
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")))
        return false;
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !pragma.next())
        return false;
    return pragma.value(0).toString().compare(u"delete", Qt::CaseInsensitive) == 0;
}

// A REAL that is the nearest double to a number of ten-thousandths reads back as exactly that
// number, as the program reads it; any other value (more places, text, beyond 10^11) is NULL.
QString SqliteDialect::amountInUnits(const QString &column) const
{
    return QStringLiteral("CASE WHEN abs(%1) < 100000000000 AND ROUND(%1 * 10000) / 10000.0 = %1 "
                          "THEN CAST(ROUND(%1 * 10000) AS INTEGER) END")
        .arg(column);
}
