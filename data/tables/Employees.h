#pragma once

#include "Recordset.h"
#include "SortOrder.h"

#include <QString>
#include <QStringList>
#include <memory>

// 员工基本信息表: the employees' basic records. Column 0 is the employee id, which the employee list
// takes by position; the department column holds a department's name, not its code.
namespace Employees {

inline const QString Table = QStringLiteral("员工基本信息表");
inline const QString IdColumn = QStringLiteral("员工ID");
inline const QString NameColumn = QStringLiteral("姓名");
inline const QString SexColumn = QStringLiteral("性别");
inline const QString BirthDateColumn = QStringLiteral("出生日期");
inline const QString NativePlaceColumn = QStringLiteral("籍贯");
inline const QString IdCardColumn = QStringLiteral("身份证号");
inline const QString PoliticalStatusColumn = QStringLiteral("政治面貌");
inline const QString DepartmentColumn = QStringLiteral("所属部门ID");
inline const QString JoinedDepartmentColumn = QStringLiteral("进入部门日期");
inline const QString EducationColumn = QStringLiteral("学历");
inline const QString PhoneColumn = QStringLiteral("电话");
inline const QString AddressColumn = QStringLiteral("地址");

// The columns the employee list searches, in the order it offers them.
inline const QStringList SearchColumns = {DepartmentColumn, IdColumn, NameColumn};

// The employees whose column (one of SearchColumns) matches the LIKE pattern, as given (% and _
// are wildcards, every other character stands for itself), in id order, their keys read in the
// background. nullptr for another column, a failed query (the list has no message of its own for
// it) or a failed connection, whose box has been shown.
// Given an order, the rows come in that order instead, then by id.
std::unique_ptr<Recordset> search(const QString &column, const QString &pattern, const SortOrder &order = {});

// These go through SelectRecordset: nullptr when the query failed (`message` says why) or the
// connection did (its box has been shown).
// Every row, to add a new employee to.
std::unique_ptr<Recordset> openForAdding(QString &message);
// The rows of one employee id.
std::unique_ptr<Recordset> findById(const QString &id, QString &message);
// Every employee's name, in the order the server returns them.
std::unique_ptr<Recordset> names(QString &message);

// The id of the first employee the server returns with that name, as text; empty for none or on
// any failure (LookupField).
QString idOfName(const QString &name);

} // namespace Employees
