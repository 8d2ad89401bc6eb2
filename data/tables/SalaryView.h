#pragma once

#include "Database.h"
#include "Recordset.h"
#include "SortOrder.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// VIEW1: every salary record with the employee's number, name and department, for the salary
// search and its export, which show every column under its own name.
namespace SalaryView {

inline const QString View = QStringLiteral("VIEW1");
inline const QString EmployeeNumberColumn = QStringLiteral("员工编号");
inline const QString EmployeeNameColumn = QStringLiteral("员工姓名");
inline const QString DepartmentColumn = QStringLiteral("所属部门");
inline const QString MonthColumn = QStringLiteral("所属工资月份");
// The columns the search matches.
inline const QStringList SearchColumns = {EmployeeNumberColumn, EmployeeNameColumn, DepartmentColumn};

// Both go through SelectLargeRecordset, their keys read in the background: nullptr when the query
// failed (`message` says why) or the connection did (its box has been shown).
// Every row; both in `order` when one is given.
std::unique_ptr<Recordset> all(QString &message, const SortOrder &order = {});
// The rows whose column (one of SearchColumns; nullptr for another) contains the text, which goes
// in as typed, blanks included; % and _ in it are wildcards, every other character stands for itself.
std::unique_ptr<Recordset> search(const QString &column, const QString &text, QString &message,
                                  const SortOrder &order = {});

// The salary months that have records, each once, in calendar order (SortedSalaryMonths). Throws
// DbError.
QStringList months();

// The salary records of some months, of one department when one is given, read one at a time in
// the order of month and employee number, which the index of 工资表 gives without sorting, so that
// thousands of them take no more memory than one. Throws DbError.
class MonthRecords {
public:
    // `columns` are columns of VIEW1; value(i) is the i-th of them.
    MonthRecords(const QStringList &months, const std::optional<QString> &department,
                 const QStringList &columns);
    // How many records the walk will give, counted when it began.
    int count() const { return m_count; }
    // Steps to the next record; false after the last.
    bool next();
    QVariant value(int column) const { return m_rows ? m_rows->value(column) : QVariant(); }

private:
    ConnectionPtr m_connection;
    std::optional<QSqlQuery> m_rows; // none for no month
    int m_count = 0;
};

} // namespace SalaryView
