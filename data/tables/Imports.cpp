#include "Imports.h"

#include "CatalogTables.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "DetailRecords.h"
#include "EmployeeChecks.h"
#include "Employees.h"
#include "MonthClosings.h"
#include "PayRules.h"
#include "TypedText.h"

#include <QScopeGuard>
#include <QSet>

namespace Imports {

namespace {

const QString Stopped = QStringLiteral("导入已取消。");
const QString EmptyText = QStringLiteral(""); // not null: stored as '', not NULL

const CatalogTable &catalogTable(Table table)
{
    return *FindCatalogTable(tableName(table));
}

void report(const Progress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw DbError(Stopped);
}

// The text a cell gives a column: a workbook's date as the date a date column takes, or the month a
// salary month is; a date column's serial day number as its date.
QString cellText(const QList<SheetCell> &cells, int index, const CatalogColumn &column)
{
    if (index < 0 || index >= cells.size())
        return {};
    const SheetCell &cell = cells.at(index);
    if (column.kind == ColumnKind::Date) {
        if (cell.kind == SheetCell::Kind::Date)
            return cell.text.left(10);
        if (cell.kind == SheetCell::Kind::Number)
            if (const QString date = DateOfSerialNumber(cell.text); !date.isEmpty())
                return date.left(10);
    }
    if (column.name == DetailColumn::Month && cell.kind == SheetCell::Kind::Date)
        return cell.text.left(7);
    return cell.text;
}

// Employee ids and names as the catalog holds them now.
QHash<QString, QString> storedEmployees(const ConnectionPtr &connection)
{
    QHash<QString, QString> names;
    QSqlQuery query = RunQuery(connection, u"select 员工ID, 姓名 from 员工基本信息表"_qs, {});
    while (query.next())
        names.insert(TrimmedBlanks(query.value(0).toString()), query.value(1).toString());
    return names;
}

class RowChecker {
public:
    RowChecker(Table table, QHash<QString, QString> employees, QSet<QString> closedMonths)
        : m_table(table), m_catalog(catalogTable(table)), m_columns(columns(table)),
          m_employees(std::move(employees)), m_closedMonths(std::move(closedMonths))
    {
    }

    CheckedRow check(const SheetRow &row, const ColumnMap &map)
    {
        CheckedRow checked;
        checked.line = row.line;
        for (const QString &name : m_columns) {
            const int index = map.value(name, -1);
            checked.texts.append(cellText(row.cells, index, *m_catalog.column(name)));
            m_mapped.insert(name, index >= 0);
        }
        QString problem = m_table == Table::Employees ? employeeProblem(checked) : recordProblem(checked);
        if (problem.isEmpty())
            problem = valueProblem(checked);
        if (!problem.isEmpty())
            checked.problem = u"第 %1 行：%2"_qs.arg(row.line).arg(problem);
        return checked;
    }

private:
    QString &text(CheckedRow &row, const QString &column) { return row.texts[m_columns.indexOf(column)]; }

    // The employee editor's checks, in its order; then an id stored already or met earlier in the file.
    QString employeeProblem(CheckedRow &row)
    {
        const QString problem =
            FirstEntryProblem({text(row, Employees::IdColumn), text(row, Employees::NameColumn),
                               text(row, Employees::SexColumn), text(row, Employees::IdCardColumn),
                               text(row, Employees::DepartmentColumn)});
        if (!problem.isEmpty())
            return problem;
        // Stored as the editor compares them, so that the id is found again by its five characters.
        QString &id = text(row, Employees::IdColumn);
        id = TrimmedBlanks(id);
        text(row, Employees::SexColumn) = TrimmedBlanks(text(row, Employees::SexColumn));
        if (m_employees.contains(id))
            return u"该员工信息已经存在，重复添加!"_qs;
        if (const int earlier = m_linesOfIds.value(id); earlier > 0)
            return u"员工ID与第 %1 行相同，重复添加!"_qs.arg(earlier);
        m_linesOfIds.insert(id, row.line);
        return {};
    }

    // A record must count toward an employee and a salary month that the roll-ups can find.
    QString recordProblem(CheckedRow &row)
    {
        QString &number = text(row, DetailColumn::EmployeeNumber);
        number = TrimmedBlanks(number);
        if (number.isEmpty())
            return u"员工编号为空； "_qs;
        const auto employee = m_employees.constFind(number);
        if (employee == m_employees.cend())
            return u"员工编号“%1”不是已有员工的员工ID。"_qs.arg(number);
        // As the name pick fills it.
        QString &name = text(row, DetailColumn::EmployeeName);
        if (TrimmedBlanks(name).isEmpty()) {
            name = *employee;
            m_mapped.insert(DetailColumn::EmployeeName, true);
        }
        QString &month = text(row, DetailColumn::Month);
        month = TrimmedBlanks(month);
        if (!IsSalaryMonth(month))
            return MonthFormRefusal();
        if (m_closedMonths.contains(month))
            return MonthClosings::Refusal(month);
        return {};
    }

    // What the columns themselves refuse: a number or date that is none, a text too long.
    QString valueProblem(CheckedRow &row)
    {
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const CatalogColumn &column = *m_catalog.column(m_columns[i]);
            if (!m_mapped.value(column.name)) {
                // The editor writes its empty boxes as empty text; a record's untouched column keeps
                // the database's default.
                row.values.append(m_table == Table::Employees && column.kind == ColumnKind::Text
                                      ? QVariant(EmptyText)
                                      : QVariant());
                continue;
            }
            const TypedValue typed = ValueOfText(row.texts[i], column.kind, column.name);
            if (!typed.accepted())
                return typed.refusal;
            if (const QString refusal = TextWidthRefusal(column, row.texts[i]); !refusal.isEmpty())
                return refusal;
            // An empty cell is empty text, never NULL, as an empty box is.
            row.values.append(column.kind == ColumnKind::Text && row.texts[i].isEmpty() ? QVariant(EmptyText)
                                                                                        : typed.value);
        }
        return {};
    }

    Table m_table;
    const CatalogTable &m_catalog;
    QStringList m_columns;
    QHash<QString, QString> m_employees;
    QSet<QString> m_closedMonths;     // whose records the catalog refuses
    QHash<QString, int> m_linesOfIds; // the ids of the file's rows so far, with their lines
    QHash<QString, bool> m_mapped;    // for the row being checked: the columns it writes
};

} // namespace

QString tableName(Table table)
{
    switch (table) {
    case Table::Employees:
        return Employees::Table;
    case Table::Attendance:
        return AttendanceRecords::Table;
    case Table::Rewards:
        return RewardRecords::Table;
    }
    Q_UNREACHABLE();
    return {};
}

QStringList columns(Table table)
{
    const CatalogTable &known = catalogTable(table);
    QStringList names;
    for (const CatalogColumn &column : known.columns)
        if (!(known.generatedKey && column.name == known.key))
            names.append(column.name);
    return names;
}

ColumnMap mapByHeadings(Table table, const QList<SheetCell> &headings)
{
    ColumnMap map;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        QString heading = headings.at(i).text.trimmed();
        if (heading.endsWith(u':') || heading.endsWith(u'：'))
            heading.chop(1);
        for (const QString &column : columns(table))
            if (!map.contains(column) && heading.compare(column, Qt::CaseInsensitive) == 0)
                map.insert(column, int(i));
    }
    return map;
}

int Check::validCount() const
{
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [](const CheckedRow &r) { return r.problem.isEmpty(); }));
}

Check checkRows(const ConnectionPtr &connection, Table table, const QList<SheetRow> &rows,
                const ColumnMap &map, const Progress &progress)
{
    report(progress, 0, int(rows.size()));
    RowChecker checker(table, storedEmployees(connection),
                       table == Table::Employees ? QSet<QString>() : MonthClosings::closedOn(connection));
    Check check{table, {}};
    check.rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        check.rows.append(checker.check(rows.at(i), map));
        if (i % 64 == 63)
            report(progress, int(i + 1), int(rows.size()));
    }
    report(progress, int(rows.size()), int(rows.size()));
    return check;
}

int writeRows(const ConnectionPtr &connection, const Check &check, const Progress &progress)
{
    const QStringList names = columns(check.table);
    const int total = check.validCount();
    QSqlDatabase db = connection->database();
    if (!db.transaction())
        throw DbError(ErrorDescription(db.lastError()));
    // Freed after the rollback below: a server frees no statement while its failed transaction is open.
    QHash<QStringList, QSqlQuery> inserts;
    auto rollBack = qScopeGuard([&] { db.rollback(); });
    int written = 0;
    for (const CheckedRow &row : check.rows) {
        if (!row.problem.isEmpty())
            continue;
        QStringList used;
        QVariantList values;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (row.values.at(i).isValid()) {
                used.append(names.at(i));
                values.append(row.values.at(i));
            }
        // Rows that write the same columns share one prepared statement: one round trip each.
        auto insert = inserts.find(used);
        if (insert == inserts.end()) {
            const QString statement =
                connection->dialect().statement(u"insert into [%1] (%2) values (%3)"_qs.arg(
                    tableName(check.table), used.join(u", "_qs),
                    QStringList(used.size(), u"?"_qs).join(u", "_qs)));
            insert = inserts.insert(used, QSqlQuery(db));
            insert->setForwardOnly(true);
            if (!insert->prepare(statement))
                throw DbError(ErrorDescription(insert->lastError()));
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            insert->bindValue(int(i), values.at(i));
        if (!insert->exec())
            throw DbError(
                u"第 %1 行没有写入：%2"_qs.arg(row.line).arg(ErrorDescription(insert->lastError())));
        if (++written % 64 == 0)
            report(progress, written, total);
    }
    report(progress, written, total);
    if (!db.commit())
        throw DbError(ErrorDescription(db.lastError()));
    rollBack.dismiss();
    return written;
}

} // namespace Imports
