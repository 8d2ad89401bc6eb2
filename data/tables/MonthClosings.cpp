/*
 * Keeps a month closed for as long as the table holds a row for it whose 重开时间 is NULL. Closing
 * inserts such a row and reopening fills in its remaining columns, so closing the month again adds
 * another row. Both check the current state inside InSalaryWrite, where a DbError rolls the
 * transaction back, and both move the pay lookups' count on only after the commit.
 */
#include "MonthClosings.h"

#include "DbError.h"
#include "PayInputs.h"
#include "PayRules.h"
#include "SalaryRecords.h"

#include <QDateTime>
#include <QRegularExpression>

namespace MonthClosings {

namespace {

// The triggers' words, after the month they name; SQLite's come inside a JSON path error.
const QString TriggerWords = QStringLiteral("已结账，不能修改。");

const QString ClosedMonths = QStringLiteral("SELECT 所属工资月份 FROM [月份结账] WHERE 重开时间 IS NULL");

QSet<QString> monthsOf(QSqlQuery &rows)
{
    QSet<QString> months;
    while (rows.next())
        months.insert(rows.value(0).toString());
    return months;
}

} // namespace

QString Refusal(const QString &month)
{
    return month + u' ' + TriggerWords;
}

// The month must follow the start of the text, a blank or a colon: "x: 2026-11 已结账，不能修改。" gives
// 2026-11, whatever `month` says.
QString RefusalOf(const QString &description, const QString &month)
{
    if (!description.contains(TriggerWords))
        return {};
    static const QRegularExpression named(u"(?:^|[\\s:])(\\d{4}-\\d{2}) 已结账，不能修改。"_qs);
    const QRegularExpressionMatch match = named.match(description);
    return Refusal(match.hasMatch() ? match.captured(1) : month);
}

QSet<QString> closedOn(const ConnectionPtr &connection)
{
    QSqlQuery rows = RunQuery(connection, ClosedMonths, {});
    return monthsOf(rows);
}

QSet<QString> closedIn(const QSqlDatabase &db, const Dialect &dialect)
{
    // A query on a missing table would throw, so its absence is answered first.
    if (!db.tables().contains(Table))
        return {};
    QSqlQuery rows = RunQueryOn(db, dialect, ClosedMonths, {});
    return monthsOf(rows);
}

QSet<QString> closed()
{
    return closedOn(OpenConnection());
}

void close(const QString &month)
{
    // Months are compared as exact text, so a closing stored as 2026-1 would never match records
    // of 2026-01.
    if (!IsSalaryMonth(month))
        throw DbError(MonthFormRefusal());
    const ConnectionPtr connection = OpenConnection();
    // Under the salary table's write lock, as roll-ups and recalculations take it: none of them is
    // half-way through the month when it closes.
    InSalaryWrite(connection, [&] {
        if (closedOn(connection).contains(month))
            throw DbError(u"%1 已经结账。"_qs.arg(month));
        RunQuery(connection, u"INSERT INTO [月份结账] (所属工资月份, 结账人) VALUES (?, ?)"_qs,
                 {month, ProgramUser()});
    });
    NotePayLookupsChanged();
}

void reopen(const QString &month, const QString &reason)
{
    if (reason.trimmed().isEmpty())
        throw DbError(u"请填写重新开账的原因。"_qs);
    const ConnectionPtr connection = OpenConnection();
    InSalaryWrite(connection, [&] {
        if (!closedOn(connection).contains(month))
            throw DbError(u"%1 没有结账。"_qs.arg(month));
        // The NULL condition leaves the month's earlier, already reopened rows with their own
        // time, user and reason.
        RunQuery(connection,
                 u"UPDATE [月份结账] SET 重开时间 = ?, 重开人 = ?, 重开原因 = ? "
                 u"WHERE 所属工资月份 = ? AND 重开时间 IS NULL"_qs,
                 {QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_qs), ProgramUser(),
                  reason.trimmed(), month});
    });
    NotePayLookupsChanged();
}

} // namespace MonthClosings
