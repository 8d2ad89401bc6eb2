/*
 * Opens the whole attendance or reward table as a large recordset, with no filter or order of its
 * own.
 */
#include "DetailRecords.h"

#include "DatabaseOperations.h"

std::unique_ptr<Recordset> AttendanceRecords::openAll(QString &message)
{
    return SelectLargeRecordset(u"select * from 员工考勤表 "_qs, {}, message);
}

std::unique_ptr<Recordset> RewardRecords::openAll(QString &message)
{
    return SelectLargeRecordset(u"select * from 员工奖励表 "_qs, {}, message);
}
