#pragma once

#include "CatalogTables.h"
#include "Database.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// A recordset's rows read again on a connection of their own, forward only, for work on another
// thread: made on the recordset's thread, used entirely on the other one.
class RecordStream {
public:
    RecordStream() = default;
    QStringList names() const { return m_names; }
    QList<std::optional<ColumnKind>> kinds() const { return m_kinds; }
    // The rows the recordset had when this was made; the stream gives no more than these.
    int count() const { return m_count; }

    // Opens the connection and runs the statement. Throws DbError.
    void start();
    // The next row's values; false after the last one, or after `count` rows. Throws DbError.
    bool next(QList<QVariant> &values);
    // Lets the connection go (also when the stream is destroyed).
    void finish();
    ~RecordStream();
    RecordStream(RecordStream &&other) noexcept;
    RecordStream &operator=(RecordStream &&other) noexcept;

private:
    friend class Recordset;
    ConnectionParams m_params;
    QString m_statement;
    QVariantList m_parameters;
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
    int m_count = 0;
    int m_read = 0;
    QString m_connectionName;
    std::unique_ptr<QSqlQuery> m_query;
};
