#include "Dialects.h"

namespace {

// A PostgreSQL array literal of plain numbers and NULLs, such as {1,NULL,3}.
QString arrayLiteral(const QVariantList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts.append(value.isNull() ? u"NULL"_qs : value.toString());
    return u'{' + texts.join(u',') + u'}';
}

} // namespace

bool PostgreSqlDialect::prepareConnection(QSqlDatabase &db, QSqlError &) const
{
    // The server compiles a statement it guesses to be costly before running it; its guess for the
    // history triggers' join of a statement's old and new rows is far too high, and compiling them
    // took 30 to 70 ms of a write of 10,000 records, more than the join itself. Nothing the program
    // runs is long enough to win it back. A server that has no such setting runs on without it.
    QSqlQuery(db).exec(u"SET jit = off"_qs);
    return true;
}

bool PostgreSqlDialect::setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const
{
    // A setting of the session's own, which the catalog's function karvelin_program_user() reads.
    return runWithValue(db, u"SELECT set_config('karvelin.program_user', ?, false)"_qs, user, failure);
}

QString PostgreSqlDialect::statement(const QString &sql) const
{
    QString out;
    out.reserve(sql.size());
    QChar quote; // the quote character of the literal or identifier we are inside, if any
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        const qsizetype close = c == u'[' ? sql.indexOf(u']', i + 1) : -1;
        if (close < 0) {
            out += c;
            continue;
        }
        QString name = sql.mid(i + 1, close - i - 1);
        for (QChar &ch : name)
            if (ch.unicode() < 128)
                ch = ch.toLower();
        out += quoteIdentifier(name);
        i = close;
    }
    return out;
}

bool PostgreSqlDialect::isTransactionConflict(const QSqlError &error) const
{
    // deadlock_detected, serialization_failure
    const QString code = error.nativeErrorCode();
    return code == u"40P01"_qs || code == u"40001"_qs;
}

QString PostgreSqlDialect::catalogExistsQuery() const
{
    return QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?");
}

QString PostgreSqlDialect::createCatalogStatement(const QString &catalog) const
{
    // template0, because template1 may carry another encoding than the Chinese names need.
    return QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(catalog);
}

QString PostgreSqlDialect::keyAfterValues(const QString &key) const
{
    return u" RETURNING "_qs + quoteIdentifier(key);
}

Dialect::KeyByHand PostgreSqlDialect::keyByHand(const QString &table, const QString &key, bool) const
{
    // The identity's sequence goes on past a key written by hand, and never back. Other writers of
    // the table wait meanwhile, so that none of them draws the next value between the two steps.
    // The names are the program's own; the sequence's name is looked up by them.
    const auto literal = [](QString text) { return u'\'' + text.replace(u'\'', u"''"_qs) + u'\''; };
    return {u"LOCK TABLE ["_qs + table + u"] IN SHARE ROW EXCLUSIVE MODE"_qs,
            QStringLiteral("SELECT setval(q.s, q.k) FROM (SELECT CAST(pg_get_serial_sequence(%1, %2) AS "
                           "REGCLASS) AS s, CAST(? AS BIGINT) AS k) AS q "
                           "WHERE q.k > COALESCE(pg_sequence_last_value(q.s), 0)")
                .arg(literal(quoteIdentifier(table)), literal(key)),
            true,
            {}};
}

QString PostgreSqlDialect::tableWriteLock() const
{
    // A lock of the transaction's named after the table, which every writer of many rows takes, so
    // that they take turns; readers and the windows' single-row writes go on.
    return u"SELECT pg_advisory_xact_lock(CAST(CAST(CAST(? AS REGCLASS) AS OID) AS BIGINT))"_qs;
}

QString PostgreSqlDialect::keyedWriteLock(const QString &, const QString &, qsizetype) const
{
    // Locking each row in key order costs a write per row here, as much as a third of the update:
    // writers of many rows of one table take turns by one lock on the table instead.
    return tableWriteLock();
}

QString PostgreSqlDialect::keyedWriteUpdate(const QString &table, const QString &key,
                                            const QStringList &columns, qsizetype) const
{
    // unnest pairs the arrays up, element by element; "ARRAY", since square brackets name tables here.
    QStringList assignments, arrays, names{u"k"_qs};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        assignments << QStringLiteral("%1 = v.a%2").arg(columns[i]).arg(i);
        arrays << u"CAST(? AS NUMERIC(19,4) ARRAY)"_qs;
        names << QStringLiteral("a%1").arg(i);
    }
    return QStringLiteral(
               "UPDATE %1 SET %3 FROM unnest(CAST(? AS INTEGER ARRAY), %4) AS v(%5) WHERE %1.%2 = v.k")
        .arg(table, key, assignments.join(u", "_qs), arrays.join(u", "_qs), names.join(u", "_qs));
}

void PostgreSqlDialect::bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table,
                                       const QVariantList &keys, const QList<QVariantList> &columns) const
{
    lock.addBindValue(statement(table));
    update.addBindValue(arrayLiteral(keys));
    for (const QVariantList &column : columns)
        update.addBindValue(arrayLiteral(column));
}
