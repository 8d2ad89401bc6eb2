#include "SalaryRecords.h"

#include "DatabaseOperations.h"

std::unique_ptr<Recordset> SalaryRecords::openAll(QString &message)
{
    return SelectLargeRecordset(u"select * from 工资表 "_qs, {}, message);
}
