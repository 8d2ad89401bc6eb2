// What a statement allows is read apart from the recordset's state, in one place.
#include "RecordsetShape.h"

#include <QRegularExpression>

std::optional<StatementShape> ShapeOf(const QString &statement)
{
    // Anchored at both ends: after the one table name only a where, an order by or nothing may
    // follow, so an alias, a comma or a join fails the match. The dot matches newlines, so the
    // tail may run over several lines.
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|"[^"]+"|[^\s,;()\[\]"]+)\s*((?:(?:where|order\s+by)\s.*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    QString table = match.captured(1);
    // The pattern guarantees the closing mark, so one character comes off each end: [Pay Items]
    // gives Pay Items.
    if (table.startsWith(u'[') || table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2);
    return StatementShape{table, match.captured(2).trimmed()};
}

// The result starts with a space, ready to follow a table name: with key id, an empty tail gives "
// ORDER BY [id]", and "order by name desc" gives " order by name desc, [id]".
QString OrderedTail(const QString &tail, const QString &key)
{
    static const QRegularExpression orderBy(QStringLiteral(R"(\border\s+by\s)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral(R"(\s+(asc|desc)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString bracketed = u'[' + key + u']';
    // An order by in a subquery of the where stands before the statement's own, so the last match
    // counts.
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = orderBy.globalMatch(tail); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return (tail.isEmpty() ? QString() : u' ' + tail) + u" ORDER BY "_qs + bracketed;
    // A key already in the order makes it total; named twice, SQL Server refuses the statement.
    for (QString item : tail.mid(last.capturedEnd()).split(u',')) {
        // Trimmed first, since the direction is matched only at the very end: "[ID] desc" becomes
        // [ID], then ID, which equals the key id.
        item = item.trimmed().remove(direction);
        if (item.startsWith(u'[') || item.startsWith(u'"'))
            item = item.mid(1, item.size() - 2);
        if (item.compare(key, Qt::CaseInsensitive) == 0)
            return u' ' + tail;
    }
    return u' ' + tail + u", "_qs + bracketed;
}

ColumnKind KindOfField(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return ColumnKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnKind::Amount;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColumnKind::Date;
    // Types not listed end here, among them booleans and numbers the driver delivers as strings.
    default:
        return ColumnKind::Text;
    }
}

// The query must stand on a row; fetchPage relies on list positions matching the select's columns.
QList<QVariant> RowValues(const QSqlQuery &query, int columns)
{
    QList<QVariant> values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
        values.append(query.value(i));
    return values;
}
