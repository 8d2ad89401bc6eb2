#pragma once

#include "Database.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <memory>

// 修改记录: every insert, update and delete of the salary, attendance, reward, employee, department
// and user rows and of the months' closings, whichever copy of the program or statement from
// outside it made it, written by the catalog's triggers in the change's own transaction.
namespace ChangeHistory {

inline const QString Table = QStringLiteral("修改记录");
inline const QString TimeColumn = QStringLiteral("时间");
inline const QString UserColumn = QStringLiteral("用户");
inline const QString TableColumn = QStringLiteral("表名");
inline const QString ActionColumn = QStringLiteral("操作");
inline const QString RowKeyColumn = QStringLiteral("行键");
inline const QString MonthColumn = QStringLiteral("所属工资月份");
inline const QString EmployeeColumn = QStringLiteral("员工编号");
inline const QString OldValuesColumn = QStringLiteral("旧值");
inline const QString NewValuesColumn = QStringLiteral("新值");

// What a restore's row names as its table: the whole catalog.
inline const QString WholeCatalog = QStringLiteral("数据库");

// The tables whose changes are kept, as the history names them.
const QStringList &RecordedTables();
// Every name the history's 表名 takes, for choosing among them: those tables and the whole catalog.
const QStringList &NamedTables();

// What the list is narrowed to; an empty text is no condition. Each is compared exactly.
struct Filter {
    QString table;
    QString month;
    QString employee;
    QString user;
};

// The changes that pass the filter, newest first, their keys read in the background
// (SelectLargeRecordset): nullptr when the query failed (`message` says why) or the connection did
// (its box has been shown).
std::unique_ptr<Recordset> changes(const Filter &filter, QString &message);

// The row that tells of a restore, written into the restored catalog (open on `db`) before it takes
// the place of the one it replaces: who restored it, from which file, and where the replaced one
// was kept. Throws DbError.
void recordRestore(const QSqlDatabase &db, const Dialect &dialect, const QString &user, const QString &copy,
                   const QString &kept);

} // namespace ChangeHistory
