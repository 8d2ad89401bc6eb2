/*
 * Looks up accounts in tblUser, binding user names as parameters. Most lookups report failure
 * through an empty result and the message, while quietLevelOf runs its query directly and swallows
 * the errors.
 */
#include "Users.h"

#include "DatabaseOperations.h"

#include <QSqlQuery>

namespace Users {

std::unique_ptr<Recordset> all(QString &message)
{
    std::unique_ptr<Recordset> users = SelectRecordset(u"Select * from tblUser"_qs, {}, message);
    // The mask goes on before the caller gets the recordset, so the grid never holds a stored
    // password.
    if (users)
        users->makeWriteOnly(users->fieldIndex(PasswordColumn), PasswordMask);
    return users;
}

std::unique_ptr<Recordset> findForLogin(const QString &name, QString &message)
{
    return SelectRecordset(u"select * from tblUser where UserName = ?"_qs, {name}, message);
}

std::optional<int> quietLevelOf(const QString &name)
{
    try {
        QSqlQuery rows =
            RunQuery(OpenConnection(), u"select UserLevel from tblUser where UserName = ?"_qs, {name});
        QList<int> levels;
        while (rows.next())
            levels << rows.value(0).toInt();
        // Two rows for one name give no level, rather than the first row's.
        return levels.size() == 1 ? std::optional(levels.first()) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<bool> nameTaken(const QString &name, QString &message)
{
    const std::unique_ptr<Recordset> count =
        SelectRecordset(u"select count(*) from tblUser where UserName = ?"_qs, {name}, message);
    // A count query yields exactly one row, so anything else means the lookup failed, not that the
    // name is free.
    if (!count || count->RecordCount() != 1)
        return std::nullopt;
    return count->value(0).toLongLong() > 0;
}

std::unique_ptr<Recordset> findByName(const QString &name, QString &message)
{
    return SelectRecordset(u"Select * from tblUser Where UserName=?"_qs, {name}, message);
}

std::unique_ptr<Recordset> superAdministrators(QString &message)
{
    return SelectRecordset(u"Select * from tblUser Where UserLevel=1"_qs, {}, message);
}

std::unique_ptr<Recordset> findForPasswordChange(const QString &name, QString &message)
{
    return ExecuteSQL(u"select * from tblUser where UserName = ?"_qs, {name}, message);
}

bool levelReadsSalaries(const QVariant &level)
{
    bool number = false;
    const int value = level.toInt(&number);
    // Text that is no number leaves the flag false; 0 and 4 fail the range.
    return number && value >= 1 && value <= 3;
}

} // namespace Users
