#include "Users.h"

#include "DatabaseOperations.h"

namespace Users {

std::unique_ptr<Recordset> all(QString &message)
{
    return SelectRecordset(u"Select * from tblUser"_qs, {}, message);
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

bool levelReadsSalaries(const QVariant &level)
{
    bool number = false;
    const int value = level.toInt(&number);
    return number && value >= 1 && value <= 3;
}

} // namespace Users
