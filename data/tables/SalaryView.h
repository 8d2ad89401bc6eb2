#pragma once

#include "Recordset.h"
#include "SortOrder.h"

#include <QString>
#include <QStringList>
#include <memory>

// VIEW1: every salary record with the employee's number, name and department, for the salary
// search and its export, which show every column under its own name.
namespace SalaryView {

inline const QString View = QStringLiteral("VIEW1");
inline const QString EmployeeNumberColumn = QStringLiteral("员工编号");
inline const QString EmployeeNameColumn = QStringLiteral("员工姓名");
inline const QString DepartmentColumn = QStringLiteral("所属部门");
// The columns the search matches.
inline const QStringList SearchColumns = {EmployeeNumberColumn, EmployeeNameColumn, DepartmentColumn};

// Both go through SelectLargeRecordset, their keys read in the background: nullptr when the query
// failed (`message` says why) or the connection did (its box has been shown).
// Every row; both in `order` when one is given.
std::unique_ptr<Recordset> all(QString &message, const SortOrder &order = {});
// The rows whose column (one of SearchColumns; nullptr for another) contains the text, which goes
// in as typed, blanks and wildcards included.
std::unique_ptr<Recordset> search(const QString &column, const QString &text, QString &message,
                                  const SortOrder &order = {});

} // namespace SalaryView
