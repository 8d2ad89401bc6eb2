/*
 * Adapts SQL text to one engine by string work alone. An INSERT takes two passes:
 * insertStatement() quotes the columns but leaves the table in brackets, and the caller runs the
 * result through statement(). That pass copies quoted text untouched, so column names keep their
 * letter case on PostgreSQL.
 */
#include "Dialect.h"

QString Dialect::statement(const QString &sql) const
{
    if (m_engine != Engine::PostgreSql)
        return sql;
    QString out;
    out.reserve(sql.size());
    QChar quote; // the quote character of the literal or identifier we are inside, if any
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            // A doubled quote needs no case of its own: in 'it''s' the first one closes the
            // literal and the second reopens it at once.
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
        // A bracket that is never closed is copied as it stands.
        if (close < 0) {
            out += c;
            continue;
        }
        QString name = sql.mid(i + 1, close - i - 1);
        // Folds ASCII letters only: [VIEW1] becomes "view1", while 工资表 is unchanged.
        for (QChar &ch : name)
            if (ch.unicode() < 128)
                ch = ch.toLower();
        out += quoteIdentifier(name);
        // The loop's ++i then steps past the closing bracket.
        i = close;
    }
    return out;
}

QString Dialect::quoteIdentifier(const QString &name) const
{
    if (m_engine == Engine::SqlServer) {
        QString escaped = name;
        // Only the closing bracket would end the name early: a]b becomes [a]]b].
        escaped.replace(u"]"_qs, u"]]"_qs);
        return u'[' + escaped + u']';
    }
    QString escaped = name;
    escaped.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + escaped + u'"';
}

QSql::NumericalPrecisionPolicy Dialect::precision() const
{
    return m_engine == Engine::Sqlite ? QSql::LowPrecisionDouble : QSql::HighPrecision;
}

QString Dialect::likeOperator() const
{
    return m_engine == Engine::PostgreSql ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString Dialect::insertStatement(const QString &table, const QStringList &columns,
                                 const QString &generatedKey) const
{
    // The table goes in brackets: statement() turns them into this engine's quotes.
    QString sql = u"INSERT INTO ["_qs + table + u']';
    // Kept apart from sql because SQL Server's OUTPUT clause stands before VALUES, while RETURNING
    // follows it.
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
    if (generatedKey.isEmpty() || m_engine == Engine::Sqlite)
        return sql + values;
    if (m_engine == Engine::SqlServer)
        return sql + u" OUTPUT INSERTED."_qs + quoteIdentifier(generatedKey) + values;
    return sql + values + u" RETURNING "_qs + quoteIdentifier(generatedKey);
}
