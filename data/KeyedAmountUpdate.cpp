#include "KeyedAmountUpdate.h"

namespace {

// A PostgreSQL array literal of plain numbers, such as {1,2,3}.
QString arrayLiteral(const QVariantList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts.append(value.toString());
    return u'{' + texts.join(u',') + u'}';
}

} // namespace

KeyedAmountUpdate::KeyedAmountUpdate(const QSqlDatabase &db, const Dialect &dialect, const QString &table,
                                     const QString &key, const QString &column)
    : m_dialect(dialect), m_table(u'[' + table + u']'), m_key(key), m_column(column), m_lock(db), m_update(db)
{
}

qsizetype KeyedAmountUpdate::rowsPerWrite() const
{
    return m_dialect.engine() == Engine::PostgreSql ? 50000 : 500;
}

bool KeyedAmountUpdate::prepareFor(qsizetype rows, QSqlError &failure)
{
    // PostgreSQL's statements take arrays of any length, so one preparation serves every call.
    if (m_dialect.engine() == Engine::PostgreSql)
        rows = 0;
    if (rows == m_preparedRows)
        return true;
    QString lock, update;
    const QString keys = QStringList(rows, u"?"_qs).join(u", "_qs);
    const QString values = u"(VALUES "_qs + QStringList(rows, u"(?, ?)"_qs).join(u", "_qs) + u')';
    switch (m_dialect.engine()) {
    case Engine::Sqlite: // locks the whole file for a writer anyway; a list of values names its
                         // columns column1, column2
        update = QStringLiteral("UPDATE %1 SET %3 = v.column2 FROM %4 AS v WHERE %1.%2 = v.column1")
                     .arg(m_table, m_key, m_column, values);
        break;
    case Engine::PostgreSql:
        // Locking each row in key order costs a write per row here, as much as a third of the
        // update: writers of many rows of one table take turns by one lock on the table instead.
        lock = u"SELECT pg_advisory_xact_lock(CAST(CAST(CAST(? AS REGCLASS) AS OID) AS BIGINT))"_qs;
        // unnest pairs the two arrays up, element by element; "ARRAY", since square brackets name
        // tables here.
        update = QStringLiteral("UPDATE %1 SET %3 = v.amount FROM unnest(CAST(? AS INTEGER ARRAY), "
                                "CAST(? AS NUMERIC(19,4) ARRAY)) AS v(k, amount) WHERE %1.%2 = v.k")
                     .arg(m_table, m_key, m_column);
        break;
    case Engine::SqlServer:
        lock = QStringLiteral("SELECT %2 FROM %1 WITH (UPDLOCK, ROWLOCK) WHERE %2 IN (%3) ORDER BY %2")
                   .arg(m_table, m_key, keys);
        update = QStringLiteral("UPDATE %1 SET %3 = v.amount FROM %1 JOIN %4 AS v(k, amount) ON %1.%2 = v.k")
                     .arg(m_table, m_key, m_column, values);
        break;
    }
    m_preparedRows = -1;
    m_locks = !lock.isEmpty();
    if (m_locks && !m_lock.prepare(m_dialect.statement(lock))) {
        failure = m_lock.lastError();
        return false;
    }
    if (!m_update.prepare(m_dialect.statement(update))) {
        failure = m_update.lastError();
        return false;
    }
    m_preparedRows = rows;
    return true;
}

bool KeyedAmountUpdate::write(const QVariantList &keys, const QVariantList &amounts, QSqlError &failure)
{
    if (keys.isEmpty())
        return true;
    if (!prepareFor(keys.size(), failure))
        return false;
    switch (m_dialect.engine()) {
    case Engine::PostgreSql:
        m_lock.addBindValue(m_dialect.statement(m_table));
        m_update.addBindValue(arrayLiteral(keys));
        m_update.addBindValue(arrayLiteral(amounts));
        break;
    case Engine::SqlServer:
        for (const QVariant &key : keys)
            m_lock.addBindValue(key);
        [[fallthrough]];
    case Engine::Sqlite:
        for (qsizetype i = 0; i < keys.size(); ++i) {
            m_update.addBindValue(keys[i]);
            m_update.addBindValue(amounts[i]);
        }
        break;
    }
    if (m_locks && !m_lock.exec()) {
        failure = m_lock.lastError();
        return false;
    }
    if (!m_update.exec()) {
        failure = m_update.lastError();
        return false;
    }
    return true;
}

void KeyedAmountUpdate::finish()
{
    m_lock.finish();
    m_update.finish();
}
