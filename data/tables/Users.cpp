#include "Users.h"

#include "DatabaseOperations.h"

namespace Users {

std::unique_ptr<Recordset> all(QString &message)
{
    std::unique_ptr<Recordset> users = SelectRecordset(u"Select * from tblUser"_qs, {}, message);
    if (users)
        users->makeWriteOnly(users->fieldIndex(PasswordColumn), PasswordMask);
    return users;
}

std::unique_ptr<Recordset> findForLogin(const QString &name, QString &message)
{
    return SelectRecordset(u"select * from tblUser where UserName = ?"_qs, {name}, message);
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

} // namespace Users
