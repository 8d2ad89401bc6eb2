#pragma once

#include "Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

// Writes amounts into columns of many rows found by their integer key, inside the caller's
// transaction: in batches, each taking the engine's locks first and then updating its rows in one
// statement (the dialect says how). One statement per row would cost more than everything else
// together on a server.
class KeyedAmountUpdate {
public:
    KeyedAmountUpdate(const QSqlDatabase &db, const Dialect &dialect, const QString &table,
                      const QString &key, const QStringList &columns);

    // The most rows one call of write() takes.
    qsizetype rowsPerWrite() const;

    // Locks and writes these rows (keys in ascending order; for each column, in the order given to
    // the constructor, its amounts in the form of Amount); false, with `failure` set, when a
    // statement failed: then nothing of this call is written.
    bool write(const QVariantList &keys, const QList<QVariantList> &columns, QSqlError &failure);

    // Lets go of the statements' results before the caller commits or rolls back.
    void finish();

private:
    bool prepareFor(qsizetype rows, QSqlError &failure);

    const Dialect &m_dialect;
    QString m_table, m_key;
    QStringList m_columns;
    QSqlQuery m_lock, m_update;
    qsizetype m_preparedRows = -1;
    bool m_locks = false;
};
