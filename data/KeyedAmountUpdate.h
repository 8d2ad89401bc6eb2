#pragma once

#include "Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

// Writes amounts into one column of many rows found by their integer key, inside the caller's
// transaction. A server's locks are taken first, in one order for every writer (PostgreSQL: one
// lock on the table; SQL Server: the rows in key order), so that two writers of many rows wait for
// each other in turn instead of in a circle; then one statement updates the rows. One statement per
// row would cost more than everything else together on a server.
class KeyedAmountUpdate {
public:
    KeyedAmountUpdate(const QSqlDatabase &db, const Dialect &dialect, const QString &table,
                      const QString &key, const QString &column);

    // The most rows one call of write() takes: PostgreSQL gets them as two arrays, the others as a
    // list of values, kept well below every engine's limits (SQL Server: 2100 parameters and 1000
    // rows in a list of values).
    qsizetype rowsPerWrite() const;

    // Locks and writes these rows (keys in ascending order, amounts in the form of Amount); false,
    // with `failure` set, when a statement failed: then nothing of this call is written.
    bool write(const QVariantList &keys, const QVariantList &amounts, QSqlError &failure);

    // Lets go of the statements' results before the caller commits or rolls back.
    void finish();

private:
    bool prepareFor(qsizetype rows, QSqlError &failure);

    Dialect m_dialect;
    QString m_table, m_key, m_column;
    QSqlQuery m_lock, m_update;
    qsizetype m_preparedRows = -1;
    bool m_locks = false;
};
