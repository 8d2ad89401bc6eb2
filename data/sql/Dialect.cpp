#include "Dialect.h"

bool Dialect::prepareConnection(QSqlDatabase &, QSqlError &) const
{
    return true;
}

bool Dialect::runWithValue(QSqlDatabase &db, const QString &sql, const QVariant &value, QSqlError &failure)
{
    QSqlQuery query(db);
    query.prepare(sql);
    query.addBindValue(value);
    if (query.exec())
        return true;
    failure = query.lastError();
    return false;
}

bool Dialect::beginTableWrite(QSqlDatabase &db, const QString &table, QSqlError &failure) const
{
    if (!db.transaction()) {
        failure = db.lastError();
        return false;
    }
    const QString lock = tableWriteLock();
    if (lock.isEmpty())
        return true;
    QSqlQuery query(db);
    query.prepare(statement(lock));
    query.addBindValue(tableLockName(table));
    if (query.exec())
        return true;
    failure = query.lastError();
    db.rollback();
    return false;
}

QString Dialect::quoteIdentifier(const QString &name) const
{
    QString escaped = name;
    escaped.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + escaped + u'"';
}

Dialect::Like Dialect::likeCondition(const QString &column, const QString &pattern) const
{
    return {u'[' + column + u"] "_qs + likeOperator() + u" ?"_qs + likeWithoutEscape(),
            plainLikePattern(pattern)};
}

QString Dialect::amountSumInUnits(const QString &column) const
{
    // Exact decimals add up exactly and the product has no places left to cut; as decimal rather
    // than SQL Server's money, the product stays in range for any sum a bigint can count.
    return QStringLiteral("CAST(SUM(CAST(%1 AS decimal(19,4))) * 10000 AS bigint)").arg(column);
}

QString Dialect::amountInUnits(const QString &column) const
{
    // The engines with exact decimals store the four places and nothing more.
    return QStringLiteral("CAST(CAST(%1 AS decimal(19,4)) * 10000 AS bigint)").arg(column);
}

QString Dialect::insertStatement(const QString &table, const QStringList &columns,
                                 const QString &generatedKey) const
{
    // The table goes in brackets: statement() turns them into this engine's quotes.
    QString sql = u"INSERT INTO ["_qs + table + u']';
    QString values;
    if (!columns.isEmpty()) {
        QStringList quoted;
        for (const QString &c : columns)
            quoted << quoteIdentifier(c);
        sql += u" ("_qs + quoted.join(u", "_qs) + u')';
        values = u" VALUES ("_qs + QStringList(columns.size(), u"?"_qs).join(u", "_qs) + u')';
    } else {
        values = u" DEFAULT VALUES"_qs;
    }
    if (generatedKey.isEmpty())
        return sql + values;
    return sql + keyBeforeValues(generatedKey) + values + keyAfterValues(generatedKey);
}

Dialect::KeyByHand Dialect::keyByHand(const QString &, const QString &, bool) const
{
    return {};
}

QString Dialect::keyedWriteLock(const QString &, const QString &, qsizetype) const
{
    return {};
}

void Dialect::bindKeyedWrite(QSqlQuery &, QSqlQuery &update, const QString &, const QVariantList &keys,
                             const QList<QVariantList> &columns) const
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        update.addBindValue(keys[i]);
        for (const QVariantList &column : columns)
            update.addBindValue(column[i]);
    }
}

QString Dialect::valuesList(qsizetype rows, qsizetype columns)
{
    const QString row = u'(' + QStringList(columns + 1, u"?"_qs).join(u", "_qs) + u')';
    return u"(VALUES "_qs + QStringList(rows, row).join(u", "_qs) + u')';
}

// A catalog on a server is copied by the server's own tool (serverBackupTool()).
bool Dialect::copyCatalog(QSqlDatabase &, const QString &, QSqlError &failure) const
{
    failure = QSqlError(QString(), QStringLiteral("这种数据库由服务器备份：%1").arg(serverBackupTool()));
    return false;
}

QString Dialect::integrityFault(QSqlDatabase &) const
{
    return {};
}

bool Dialect::takeSoleUse(QSqlDatabase &) const
{
    return false;
}
