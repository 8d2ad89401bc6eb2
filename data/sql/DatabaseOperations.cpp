/*
 * Runs SQL texts with bound values and turns the outcome into a recordset, a message or plain
 * text. The SELECT path gets its connection from ConnectDatabase, so a failed connection gives
 * nullptr and leaves the message alone; ExecuteSQL uses OpenConnection, whose DbError ends up in
 * the message. SelectScalar and LookupField build on the SELECT path and drop its message.
 * RunStatement catches nothing, so a refused statement reaches its caller as DbError.
 */
#include "DatabaseOperations.h"

#include "Amount.h"
#include "DateText.h"
#include "DbError.h"

namespace {

// Statements are split at single blanks only; tabs and line breaks stay inside the words.
std::optional<QString> firstWord(const QString &statement)
{
    if (statement.isEmpty())
        return std::nullopt;
    // "DELETE FROM t" gives "DELETE"; a text without a blank comes back whole.
    return statement.section(u' ', 0, 0);
}

const QString EmptyStatement = QStringLiteral("下标越界：语句为空");

} // namespace

QString TrimmedBlanks(const QString &text)
{
    // For "  a b " begin stops at 2 and end at 5, so mid(2, 3) gives "a b". A text of blanks alone
    // ends with begin equal to end and gives empty text.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void RunStatement(const QString &statement, const QVariantList &parameters)
{
    ConnectionPtr connection;
    if (!ConnectDatabase(connection))
        return;
    RunQuery(connection, statement, parameters);
}

namespace {

std::unique_ptr<Recordset> selectRecordset(const QString &statement, const QVariantList &parameters,
                                           QString &message, Recordset::Reading reading)
{
    try {
        const std::optional<QString> word = firstWord(statement);
        if (!word)
            throw DbError(EmptyStatement);
        // The word is upper-cased before it is looked for inside the text, so LookupField's
        // "Select" passes, while "UPDATE" is turned away before a connection is opened.
        if (!QStringLiteral("SELECT").contains(word->toUpper(), Qt::CaseSensitive)) {
            message = u"SQL语句有误："_qs + statement;
            return nullptr;
        }
        ConnectionPtr connection;
        if (!ConnectDatabase(connection))
            return nullptr;
        std::unique_ptr<Recordset> rs =
            Recordset::open(connection, TrimmedBlanks(statement), parameters, reading);
        if (reading == Recordset::Reading::AtOnce)
            message = u"查询到"_qs + QString::number(rs->RecordCount()) + u" 条记录! "_qs;
        return rs;
    } catch (const DbError &error) {
        // An empty statement arrives here too, so its text gets the same prefix as a database
        // error.
        message = u"查询错误: "_qs + error.description();
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Recordset> SelectRecordset(const QString &statement, const QVariantList &parameters,
                                           QString &message)
{
    return selectRecordset(statement, parameters, message, Recordset::Reading::AtOnce);
}

std::unique_ptr<Recordset> SelectLargeRecordset(const QString &statement, const QVariantList &parameters,
                                                QString &message)
{
    return selectRecordset(statement, parameters, message, Recordset::Reading::InBackground);
}

QString SelectScalar(const QString &statement, const QVariantList &parameters)
{
    QString message;
    std::unique_ptr<Recordset> rs = SelectRecordset(statement, parameters, message);
    // A refused statement, a failed connection and a query error all arrive as a null recordset;
    // the two counts make sure that there is a first row and column to read.
    if (!rs || rs->RecordCount() == 0 || rs->fieldCount() == 0)
        return {};
    return FieldText(rs->value(0), rs->fieldKind(0));
}

QString LookupField(const QString &field, const QString &table, const QString &condition,
                    const QVariantList &parameters)
{
    return SelectScalar(u"Select "_qs + field + u" From ["_qs + table + u"] Where "_qs + condition,
                        parameters);
}

std::unique_ptr<Recordset> ExecuteSQL(const QString &statement, const QVariantList &parameters,
                                      QString &message)
{
    try {
        const std::optional<QString> word = firstWord(statement);
        if (!word)
            throw DbError(EmptyStatement);
        ConnectionPtr connection = OpenConnection();
        if (QStringLiteral("INSERT,DELETE,UPDATE").contains(word->toUpper(), Qt::CaseSensitive)) {
            RunQuery(connection, statement, parameters);
            // The word is reported as it was written, not upper-cased: "update t ..." gives
            // "update query successful".
            message = *word + u" query successful"_qs;
            return nullptr;
        }
        std::unique_ptr<Recordset> rs = Recordset::open(connection, TrimmedBlanks(statement), parameters);
        message = u"查询到"_qs + QString::number(rs->RecordCount()) + u" 条记录 "_qs;
        return rs;
    } catch (const DbError &error) {
        message = u"查询错误: "_qs + error.description();
        return nullptr;
    }
}

QString FieldText(const QVariant &value, std::optional<ColumnKind> kind)
{
    if (value.isNull())
        return {};
    // An amount or date that cannot be converted falls through to the plain text at the end
    // instead of becoming empty.
    if (kind == ColumnKind::Amount) {
        if (const std::optional<Amount> amount = Amount::fromVariant(value))
            return amount->toString();
    } else if (kind == ColumnKind::Date) {
        if (const std::optional<QDate> date = DateFromVariant(value))
            return DateText(*date);
    } else if (!kind) {
        // Without a column kind, the type the driver gave the value decides, and only here can a
        // time of day be formatted.
        if (value.metaType().id() == QMetaType::QDate)
            return DateText(value.toDate());
        if (value.metaType().id() == QMetaType::QDateTime)
            return DateTimeText(value.toDateTime());
    }
    // A value the column's kind does not explain (a driver's odd form) is shown as it came.
    return value.toString();
}
