#include "Imports.h"

#include "CatalogTables.h"
#include "DatabaseOperations.h"
#include "DateText.h"
#include "DbError.h"
#include "Departments.h"
#include "DetailRecords.h"
#include "EmployeeChecks.h"
#include "Employees.h"
#include "MonthClosings.h"
#include "PayRules.h"
#include "RollUp.h"
#include "SalaryMonths.h"
#include "SalaryRecords.h"
#include "TypedText.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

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

bool isPlainDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The places a decimal text gives, trailing zeros aside ("1.2300" has two).
qsizetype placesOf(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    qsizetype end = text.size();
    while (end > point + 1 && text.at(end - 1) == u'0')
        --end;
    return end - point - 1;
}

// An amount that every engine gives back as it was written, or the refusal naming the column.
QString amountRefusal(const QString &text, const QString &column)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const Amount largest = Amount::fromUnits(Amount::StoredWholesLimit * Amount::UnitsPerWhole - 1);
    // A number beyond the type itself ("1e30") has no amount to compare, only its approximation.
    const std::optional<Amount> amount = Amount::parse(trimmed);
    bool isNumber = false;
    const double approximate = trimmed.toDouble(&isNumber);
    if (amount ? *amount > largest || *amount < -largest
               : isNumber && std::fabs(approximate) >= double(Amount::StoredWholesLimit))
        return ValueRefusal(column, text,
                            u"金额超出范围（%1 至 %2）。"_qs.arg((-largest).toString(), largest.toString()));
    if (const TypedValue typed = ValueOfText(text, ColumnKind::Amount, column); !typed.accepted())
        return typed.refusal;
    // Parsing rounds what lies beyond the fourth place; the file's value would not be the one stored.
    if (placesOf(trimmed) > Amount::Places)
        return ValueRefusal(column, text, u"金额最多有 %1 位小数。"_qs.arg(Amount::Places));
    return {};
}

QString pickableMonthRefusal(const QString &month)
{
    if (const std::optional<QDate> first = SalaryMonthDate(month); first && IsPickableDate(*first))
        return {};
    return ValueRefusal(DetailColumn::Month, month,
                        u"月份必须在 %1 至 %2 之间。"_qs.arg(SalaryMonthKey(FirstPickableDate),
                                                             SalaryMonthKey(LastPickableDate)));
}

class RowChecker {
public:
    RowChecker(Table table, QHash<QString, QString> employees, QSet<QString> departments,
               QSet<QString> closedMonths)
        : m_table(table), m_catalog(catalogTable(table)), m_columns(columns(table)),
          m_employees(std::move(employees)), m_departments(std::move(departments)),
          m_closedMonths(std::move(closedMonths))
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
        QStringList problems =
            m_table == Table::Employees ? employeeProblems(checked) : recordProblems(checked);
        problems << valueProblems(checked);
        if (!problems.isEmpty())
            checked.problem = u"第 %1 行：%2"_qs.arg(row.line).arg(problems.join(QString()));
        return checked;
    }

private:
    QString &text(CheckedRow &row, const QString &column) { return row.texts[m_columns.indexOf(column)]; }

    // The employee editor's checks, in its order; then an id of other characters than digits, an id
    // stored already or met earlier in the file, and a department the catalog does not have.
    QStringList employeeProblems(CheckedRow &row)
    {
        QStringList problems =
            EntryProblems({text(row, Employees::IdColumn), text(row, Employees::NameColumn),
                           text(row, Employees::SexColumn), text(row, Employees::IdCardColumn),
                           text(row, Employees::DepartmentColumn)});
        // Stored as the editor compares them, so that the id is found again by its five characters.
        QString &id = text(row, Employees::IdColumn);
        id = TrimmedBlanks(id);
        text(row, Employees::SexColumn) = TrimmedBlanks(text(row, Employees::SexColumn));
        const bool idProblem = id.isEmpty() || id.size() != 5;
        if (!id.isEmpty() && !isPlainDigits(id))
            problems << u"员工ID只能由数字0-9组成； "_qs;
        else if (!idProblem && m_employees.contains(id))
            problems << u"该员工信息已经存在，重复添加!"_qs;
        else if (const int earlier = m_linesOfIds.value(id); !idProblem && earlier > 0)
            problems << u"员工ID与第 %1 行相同，重复添加!"_qs.arg(earlier);
        else if (!idProblem)
            m_linesOfIds.insert(id, row.line);
        // Filed under a department's name, as the editor's list offers them.
        QString &department = text(row, Employees::DepartmentColumn);
        department = TrimmedBlanks(department);
        if (!department.isEmpty() && !m_departments.contains(department))
            problems << u"所属部门ID“%1”不是部门表里的部门。"_qs.arg(department);
        return problems;
    }

    // A record must count toward an employee and a salary month that the roll-ups can find.
    QStringList recordProblems(CheckedRow &row)
    {
        QStringList problems;
        QString &number = text(row, DetailColumn::EmployeeNumber);
        number = TrimmedBlanks(number);
        const auto employee = m_employees.constFind(number);
        if (number.isEmpty())
            problems << u"员工编号为空； "_qs;
        else if (employee == m_employees.cend())
            problems << u"员工编号“%1”不是已有员工的员工ID。"_qs.arg(number);
        else if (QString &name = text(row, DetailColumn::EmployeeName); TrimmedBlanks(name).isEmpty()) {
            // As the name pick fills it.
            name = *employee;
            m_mapped.insert(DetailColumn::EmployeeName, true);
        }
        QString &month = text(row, DetailColumn::Month);
        month = TrimmedBlanks(month);
        if (!IsSalaryMonth(month))
            problems << MonthFormRefusal();
        else if (const QString refusal = pickableMonthRefusal(month); !refusal.isEmpty())
            problems << refusal;
        else if (m_closedMonths.contains(month))
            problems << MonthClosings::Refusal(month);
        return problems;
    }

    // What the columns themselves refuse: a number or date that is none, or that the catalog would
    // not give back as it stands; a NUL; a text too long.
    QStringList valueProblems(CheckedRow &row)
    {
        QStringList problems;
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
            const QString &text = row.texts[i];
            const TypedValue typed = ValueOfText(text, column.kind, column.name);
            row.values.append(typed.value);
            if (const QString refusal = valueRefusal(column, text, typed); !refusal.isEmpty())
                problems << refusal;
            // An empty cell is empty text, never NULL, as an empty box is.
            else if (column.kind == ColumnKind::Text && text.isEmpty())
                row.values.last() = QVariant(EmptyText);
        }
        return problems;
    }

    static QString valueRefusal(const CatalogColumn &column, const QString &text, const TypedValue &typed)
    {
        if (column.kind == ColumnKind::Amount)
            return amountRefusal(text, column.name);
        if (!typed.accepted())
            return typed.refusal;
        if (column.kind == ColumnKind::Text && text.contains(QChar(0)))
            return u"“%1”不能含有空字符（NUL）。"_qs.arg(column.name);
        if (column.kind == ColumnKind::Date && !typed.value.isNull() && !IsPickableDate(typed.value.toDate()))
            return ValueRefusal(column.name, text,
                                u"日期必须在 %1 至 %2 之间。"_qs.arg(DateText(FirstPickableDate),
                                                                     DateText(LastPickableDate)));
        return TextWidthRefusal(column, text);
    }

    Table m_table;
    const CatalogTable &m_catalog;
    QStringList m_columns;
    QHash<QString, QString> m_employees;
    QSet<QString> m_departments;
    QSet<QString> m_closedMonths;     // whose records the catalog refuses
    QHash<QString, int> m_linesOfIds; // the ids of the file's rows so far, with their lines
    QHash<QString, bool> m_mapped;    // for the row being checked: the columns it writes
};

// A value as the catalog gives it back, comparable with the one the import would write.
QString comparable(const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return u"N"_qs;
    switch (kind) {
    case ColumnKind::Amount:
        if (const std::optional<Amount> amount = Amount::fromVariant(value))
            return u"A"_qs + QString::number(amount->units());
        break;
    case ColumnKind::Date:
        if (const std::optional<QDate> date = DateFromVariant(value))
            return u"D"_qs + DateText(*date);
        break;
    case ColumnKind::Integer:
    case ColumnKind::Text:
        break;
    }
    return u"V"_qs + value.toString();
}

// The columns a checked row writes.
QStringList writtenColumns(const QStringList &names, const CheckedRow &row)
{
    QStringList used;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (row.values.at(i).isValid())
            used.append(names.at(i));
    return used;
}

// Marks the rows that would write a record the catalog holds already, each stored record matched
// by one line at most, so that a file imported twice is seen whole and a line the file has once
// more than the catalog is not.
void markStored(const ConnectionPtr &connection, Check &check)
{
    const QStringList names = columns(check.table);
    const CatalogTable &catalog = catalogTable(check.table);
    // The rows to compare, grouped by the columns they write and their month.
    QHash<QStringList, QHash<QString, QList<CheckedRow *>>> groups;
    for (CheckedRow &row : check.rows)
        if (row.problem.isEmpty())
            groups[writtenColumns(names, row)][row.texts.at(names.indexOf(DetailColumn::Month))].append(&row);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QStringList &used = group.key();
        QList<ColumnKind> kinds;
        for (const QString &name : used)
            kinds.append(catalog.column(name)->kind);
        const QString statement =
            u"select %1 from [%2] where 所属工资月份 = ?"_qs.arg(used.join(u", "_qs), tableName(check.table));
        for (auto month = group->cbegin(); month != group->cend(); ++month) {
            QHash<QStringList, int> stored;
            QSqlQuery query = RunQuery(connection, statement, {month.key()});
            while (query.next()) {
                QStringList key;
                for (int c = 0; c < used.size(); ++c)
                    key.append(comparable(query.value(c), kinds[c]));
                ++stored[key];
            }
            for (CheckedRow *row : *month) {
                QStringList key;
                for (qsizetype i = 0; i < names.size(); ++i)
                    if (row->values.at(i).isValid())
                        key.append(comparable(row->values.at(i), catalog.column(names[i])->kind));
                if (int &left = stored[key]; left > 0) {
                    --left;
                    row->stored = true;
                }
            }
        }
    }
}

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

int Check::storedCount() const
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const CheckedRow &r) { return r.stored; }));
}

Check checkRows(const ConnectionPtr &connection, Table table, const SheetRows &rows,
                const ColumnMap &map, const Progress &progress)
{
    report(progress, 0, int(rows.size()));
    const QStringList departments =
        table == Table::Employees ? Departments::names(connection) : QStringList();
    RowChecker checker(table, storedEmployees(connection), {departments.cbegin(), departments.cend()},
                       table == Table::Employees ? QSet<QString>() : MonthClosings::closedOn(connection));
    Check check{table, {}};
    check.rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        check.rows.append(checker.check(rows.at(i), map));
        if (i % 64 == 63)
            report(progress, int(i + 1), int(rows.size()));
    }
    if (table != Table::Employees)
        markStored(connection, check);
    report(progress, int(rows.size()), int(rows.size()));
    return check;
}

Written writeRows(const ConnectionPtr &connection, const Check &check, bool alsoStored,
                  const Progress &progress)
{
    const QStringList names = columns(check.table);
    const auto writes = [&](const CheckedRow &row) {
        return row.problem.isEmpty() && (alsoStored || !row.stored);
    };
    const int total = int(std::count_if(check.rows.cbegin(), check.rows.cend(), writes));
    const RollUpTables *rollUp = check.table == Table::Attendance ? &PenaltyRollUp()
                                 : check.table == Table::Rewards  ? &RewardRollUp()
                                                                  : nullptr;
    QSqlDatabase db = connection->database();
    // Records that roll up take the salary table's write lock first, as every roll-up does, so
    // that one waiting for this import sums what it wrote.
    QSqlError failure;
    if (rollUp ? !connection->dialect().beginTableWrite(db, SalaryRecords::Table, failure)
               : !db.transaction())
        throw DbError(ErrorDescription(rollUp ? failure : db.lastError()));
    // Freed after the rollback below: a server frees no statement while its failed transaction is open.
    QHash<QStringList, QSqlQuery> inserts;
    auto rollBack = qScopeGuard([&] { db.rollback(); });
    Written written;
    SalaryPairs pairs;
    const qsizetype month = names.indexOf(DetailColumn::Month);
    const qsizetype employee = names.indexOf(DetailColumn::EmployeeNumber);
    for (const CheckedRow &row : check.rows) {
        if (!writes(row))
            continue;
        const QStringList used = writtenColumns(names, row);
        QVariantList values;
        for (const QVariant &value : row.values)
            if (value.isValid())
                values.append(value);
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
        if (rollUp)
            pairs.insert({row.texts.at(month), row.texts.at(employee)});
        if (++written.rows % 64 == 0)
            report(progress, written.rows, total);
    }
    report(progress, written.rows, total);
    if (rollUp)
        written.salaryRecords = RollUpPairs(connection, *rollUp, pairs);
    if (!db.commit())
        throw DbError(ErrorDescription(db.lastError()));
    rollBack.dismiss();
    return written;
}

} // namespace Imports
