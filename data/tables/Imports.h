#pragma once

#include "Database.h"
#include "SheetFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Employees, attendance records and reward records read from a spreadsheet or CSV file: each row
// checked as the table's editor checks a row typed in, and the rows that pass written together.
namespace Imports {

enum class Table { Employees, Attendance, Rewards };
inline const QList<Table> Tables = {Table::Employees, Table::Attendance, Table::Rewards};

// 员工基本信息表, 员工考勤表, 员工奖励表.
QString tableName(Table table);
// The columns an import fills, in the table's order: every column but a key the database generates.
QStringList columns(Table table);

// For each of the table's columns, the column of the file it takes its values from; a column left
// out of the map (or mapped to -1) is not imported.
using ColumnMap = QHash<QString, int>;
// The file's columns whose heading is a column's name, blanks and a trailing colon aside.
ColumnMap mapByHeadings(Table table, const QList<SheetCell> &headings);

// One row of the file as it would be written.
struct CheckedRow {
    int line = 0;        // where the file has it
    QStringList texts;   // per column, the text taken from the file (or looked up)
    QVariantList values; // per column, the value to write; an invalid QVariant writes nothing
    QString problem;     // "第 N 行：" and the editor's message; empty when the row can be written
};

struct Check {
    Table table;
    QList<CheckedRow> rows;
    int validCount() const;
};

// Says how far the work is; false stops it (it then throws DbError).
using Progress = std::function<bool(int done, int total)>;

// Checks the rows (the file's rows after its heading row) as the editors check them: an employee's
// entries and a duplicate id, in the catalog or earlier in the file; a record's known employee
// number, its salary month, amount and date; and what no column can hold. Reads the employees over
// the connection. Throws DbError.
Check checkRows(const ConnectionPtr &connection, Table table, const QList<SheetRow> &rows,
                const ColumnMap &map, const Progress &progress);

// Writes every row that passed, in one transaction: all of them, or none when anything fails (or
// the work is stopped). Returns how many were written. Throws DbError.
int writeRows(const ConnectionPtr &connection, const Check &check, const Progress &progress);

} // namespace Imports
