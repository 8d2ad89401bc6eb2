#pragma once

#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// 部门表: the departments. Its first three columns are read and written by position (code, name,
// head); the name is what an employee is filed under, and departments are told apart by it.
namespace Departments {

inline const QString Table = QStringLiteral("部门表");
inline const QString CodeColumn = QStringLiteral("部门编号");
inline const QString NameColumn = QStringLiteral("部门名称");
inline const QString HeadColumn = QStringLiteral("部门主管");
// Code, name and head, by position.
constexpr int EditedColumns = 3;

// Every department in code order, through SelectRecordset: nullptr when the query failed
// (`message` says why) or the connection did (its box has been shown).
std::unique_ptr<Recordset> inCodeOrder(QString &message);

// Every department name once, in code order, for lists to choose from. Throws DbError.
QStringList names();
// The same over a connection of the caller's.
QStringList names(const ConnectionPtr &connection);

// The department window's own rows; these throw DbError.
// The rows of one department name.
std::unique_ptr<Recordset> openByName(const QVariant &name);
// The rows of one department code.
std::unique_ptr<Recordset> openByCode(const QString &code);
// Every row, to add a new one to.
std::unique_ptr<Recordset> openForAdding();
// Deletes every row of that department name.
void deleteByName(const QVariant &name);

} // namespace Departments
