#pragma once

#include "Database.h"
#include "SheetFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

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

// What the check found of one row of the file.
struct CheckedRow {
    int line = 0;    // where the file has it
    QString problem; // "第 N 行：" and every message of the checks it fails; empty when it can be written
    // It can be written, and a stored record has the same value in every column it writes (each
    // stored record stands for one line of the file only): most likely a file imported before.
    bool stored = false;
};

// The checked rows, a few bytes each and a message for those with problems only, so that a file of
// a million rows is checked, shown and written in little more memory than its rows take.
class CheckedRows {
public:
    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    CheckedRow at(qsizetype i) const;
    // The row, or an empty one past the end.
    CheckedRow value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : CheckedRow(); }
    bool hasProblem(qsizetype i) const { return m_rows[size_t(i)].hasProblem; }
    bool isStored(qsizetype i) const { return m_rows[size_t(i)].stored; }

    class const_iterator {
    public:
        const_iterator(const CheckedRows *rows, qsizetype i) : m_rows(rows), m_i(i) {}
        CheckedRow operator*() const { return m_rows->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const CheckedRows *m_rows;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void reserve(qsizetype rows) { m_rows.reserve(size_t(rows)); }
    void append(int line, const QString &problem);
    void markStored(qsizetype i) { m_rows[size_t(i)].stored = true; }
    void clear();

private:
    struct Row {
        qint32 line;
        bool hasProblem;
        bool stored;
    };
    std::vector<Row> m_rows;
    std::vector<std::pair<qint32, QString>> m_problems; // by the index of their row, in order
};

class RowTexts;

struct Check {
    Table table = Table::Employees;
    CheckedRows rows;
    int validCount() const;  // the rows that can be written, those stored already among them
    int storedCount() const; // of those, the ones stored already
    // Per column, the text the row takes from the file (or looked up), as the check saw it.
    QStringList texts(qsizetype row) const;

    // The file's rows and what makes their texts, kept so that each row's texts and values are
    // made again when they are shown or written instead of being held for every row.
    SheetRows file;
    std::shared_ptr<const RowTexts> rowTexts;
};

// Says how far the work is; false stops it (it then throws DbError).
using Progress = std::function<bool(int done, int total)>;

// Checks the rows (the file's rows after its heading row) as the editors check them: an employee's
// entries, an id of plain digits, a duplicate id, in the catalog or earlier in the file, and a
// department that exists; a record's known employee number, its salary month, amount and date; and
// what the catalog cannot hold exactly (a NUL, an amount beyond the range or with more places,
// a date or month no picker shows, a text too long). Every problem of a row is named. Records that
// are stored already are marked. Reads the catalog over the connection. Throws DbError.
Check checkRows(const ConnectionPtr &connection, Table table, const SheetRows &rows, const ColumnMap &map,
                const Progress &progress);

struct Written {
    int rows = 0;
    int salaryRecords = 0; // whose totals and pay the attendance or reward records changed
};

// Writes every row that passed (the ones stored already only when `alsoStored`), in one
// transaction: all of them, or none when anything fails (or the work is stopped). Attendance and
// reward records are rolled up in the same transaction into the salary records of their months and
// employees, whose pay is recalculated, as the windows' roll-ups do. Throws DbError.
Written writeRows(const ConnectionPtr &connection, const Check &check, bool alsoStored,
                  const Progress &progress);

} // namespace Imports
