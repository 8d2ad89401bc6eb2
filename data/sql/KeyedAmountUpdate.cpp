/*
 * Keeps one lock statement and one update statement prepared and runs them in that order for each
 * batch of keys. write() has prepareFor() fit both to the batch's row count, lets the dialect bind
 * the values and then executes them. Both queries are made on the caller's connection, so the
 * caller's transaction covers them.
 */
#include "KeyedAmountUpdate.h"

KeyedAmountUpdate::KeyedAmountUpdate(const QSqlDatabase &db, const Dialect &dialect, const QString &table,
                                     const QString &key, const QStringList &columns)
    : m_dialect(dialect), m_table(u'[' + table + u']'), m_key(key), m_columns(columns), m_lock(db),
      m_update(db)
{
}

qsizetype KeyedAmountUpdate::rowsPerWrite() const
{
    return m_dialect.keyedWriteRows(m_columns.size());
}

bool KeyedAmountUpdate::prepareFor(qsizetype rows, QSqlError &failure)
{
    // Where the dialect's text fits any count, 0 stands for every size, so batches of 500 and then
    // 20 rows share one preparation.
    if (m_dialect.keyedWriteTakesAnyCount())
        rows = 0;
    if (rows == m_preparedRows)
        return true;
    const QString lock = m_dialect.keyedWriteLock(m_table, m_key, rows);
    const QString update = m_dialect.keyedWriteUpdate(m_table, m_key, m_columns, rows);
    // Stays -1 until both statements are prepared, so after a failure halfway the next call
    // prepares again.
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

bool KeyedAmountUpdate::write(const QVariantList &keys, const QList<QVariantList> &columns,
                              QSqlError &failure)
{
    if (keys.isEmpty())
        return true;
    if (!prepareFor(keys.size(), failure))
        return false;
    m_dialect.bindKeyedWrite(m_lock, m_update, m_table, keys, columns);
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
