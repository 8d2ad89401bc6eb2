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

// A REAL that is the nearest double to a number of ten-thousandths reads back as exactly that
// number, as the program reads it; any other value (more places, text, beyond 10^11) is NULL.
QString SqliteDialect::amountInUnits(const QString &column) const
{
    return QStringLiteral("CASE WHEN abs(%1) < 100000000000 AND ROUND(%1 * 10000) / 10000.0 = %1 "
                          "THEN CAST(ROUND(%1 * 10000) AS INTEGER) END")
        .arg(column);
}
