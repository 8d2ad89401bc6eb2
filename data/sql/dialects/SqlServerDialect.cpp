#include "Dialects.h"

QString SqlServerDialect::quoteIdentifier(const QString &name) const
{
    QString escaped = name;
    escaped.replace(u"]"_qs, u"]]"_qs);
    return u'[' + escaped + u']';
}

bool SqlServerDialect::setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const
{
    // The session's context, which the catalog's function dbo.karvelin_program_user() reads.
    return runWithValue(db, u"EXEC sp_set_session_context @key = N'karvelin_user', @value = ?"_qs,
                        user.isEmpty() ? QVariant() : QVariant(user), failure);
}

bool SqlServerDialect::isTransactionConflict(const QSqlError &error) const
{
    // 1205: chosen as the deadlock victim; 3960: a snapshot's update conflict. ODBC may report
    // several native codes at once.
    const QStringList codes = error.nativeErrorCode().split(u';', Qt::SkipEmptyParts);
    return codes.contains(u"1205"_qs) || codes.contains(u"3960"_qs);
}

QString SqlServerDialect::catalogExistsQuery() const
{
    return QStringLiteral("SELECT 1 FROM sys.databases WHERE name = ?");
}

QString SqlServerDialect::createCatalogStatement(const QString &catalog) const
{
    // A case-insensitive catalog: tblUser and tbluser, Password and PassWord are the same names.
    return QStringLiteral("CREATE DATABASE %1 COLLATE Chinese_PRC_CI_AS").arg(catalog);
}

QString SqlServerDialect::plainLikePattern(const QString &pattern) const
{
    QString plain = pattern;
    return plain.replace(u"["_qs, u"[[]"_qs);
}

QString SqlServerDialect::tableWriteLock() const
{
    // An application lock of the transaction's, named after the table: writers of many rows take turns.
    return u"EXEC sp_getapplock @Resource = ?, @LockMode = 'Exclusive', @LockOwner = 'Transaction'"_qs;
}

QString SqlServerDialect::keyBeforeValues(const QString &key) const
{
    return u" OUTPUT INSERTED."_qs + quoteIdentifier(key);
}

Dialect::KeyByHand SqlServerDialect::keyByHand(const QString &table, const QString &, bool inserting) const
{
    if (!inserting)
        return {};
    // An explicit value goes into an identity column only while IDENTITY_INSERT is on, which is a
    // setting of the session: it is turned off again whatever became of the insert, or the pooled
    // connection's next insert into the table would have to give a key. A value beyond the
    // identity's current one moves it on by itself.
    const QString off = u"SET IDENTITY_INSERT ["_qs + table + u"] OFF"_qs;
    return {u"SET IDENTITY_INSERT ["_qs + table + u"] ON"_qs, off, false, off};
}

QString SqlServerDialect::keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const
{
    // The rows in key order, as every writer takes them.
    return QStringLiteral("SELECT %2 FROM %1 WITH (UPDLOCK, ROWLOCK) WHERE %2 IN (%3) ORDER BY %2")
        .arg(table, key, QStringList(rows, u"?"_qs).join(u", "_qs));
}

QString SqlServerDialect::keyedWriteUpdate(const QString &table, const QString &key,
                                           const QStringList &columns, qsizetype rows) const
{
    QStringList assignments, names{u"k"_qs};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        assignments << QStringLiteral("%1 = v.a%2").arg(columns[i]).arg(i);
        names << QStringLiteral("a%1").arg(i);
    }
    return QStringLiteral("UPDATE %1 SET %3 FROM %1 JOIN %4 AS v(%5) ON %1.%2 = v.k")
        .arg(table, key, assignments.join(u", "_qs), valuesList(rows, columns.size()), names.join(u", "_qs));
}

void SqlServerDialect::bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table,
                                      const QVariantList &keys, const QList<QVariantList> &columns) const
{
    for (const QVariant &key : keys)
        lock.addBindValue(key);
    Dialect::bindKeyedWrite(lock, update, table, keys, columns);
}
