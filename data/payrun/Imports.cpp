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

} // namespace

// Makes a row's texts and values from the file's cells, as the check takes them and as they are
// written: the same every time for the same row, so that they need not be kept.
class RowTexts {
public:
    RowTexts(Table table, ColumnMap map, QHash<QString, QString> employees)
        : m_table(table), m_catalog(catalogTable(table)), m_columns(columns(table)), m_map(std::move(map)),
          m_employees(std::move(employees))
    {
        for (const QString &name : m_columns)
            m_catalogColumns.append(m_catalog.column(name));
    }

    struct Row {
        QStringList texts;   // per column
        QList<bool> written; // per column: whether the row writes it
    };

    // The texts as the file gives them.
    Row cellTexts(const SheetRow &row) const
    {
        Row made;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const int index = m_map.value(m_columns[i], -1);
            made.texts.append(cellText(row.cells, index, *m_catalogColumns[i]));
            made.written.append(index >= 0);
        }
        return made;
    }

    // The texts as they are written: an employee's id, sex and department as the editor compares
    // them, so that the id is found again by its five characters; a record's employee number and
    // month as the roll-ups find them, and an empty name as the name pick fills it.
    void settle(Row &row) const
    {
        if (m_table == Table::Employees) {
            for (const QString &column :
                 {Employees::IdColumn, Employees::SexColumn, Employees::DepartmentColumn}) {
                QString &text = row.texts[m_columns.indexOf(column)];
                text = TrimmedBlanks(text);
            }
            return;
        }
        QString &number = text(row, DetailColumn::EmployeeNumber);
        number = TrimmedBlanks(number);
        const auto employee = m_employees.constFind(number);
        if (!number.isEmpty() && employee != m_employees.cend())
            if (QString &name = text(row, DetailColumn::EmployeeName); TrimmedBlanks(name).isEmpty()) {
                name = *employee;
                row.written[m_columns.indexOf(DetailColumn::EmployeeName)] = true;
            }
        QString &month = text(row, DetailColumn::Month);
        month = TrimmedBlanks(month);
    }

    Row texts(const SheetRow &row) const
    {
        Row made = cellTexts(row);
        settle(made);
        return made;
    }

    // Per column, the value a row that passed the check writes; an invalid QVariant writes nothing.
    QVariantList values(const Row &row) const
    {
        QVariantList values;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const CatalogColumn &column = *m_catalogColumns[i];
            if (!row.written[i]) {
                // The editor writes its empty boxes as empty text; a record's untouched column keeps
                // the database's default.
                values.append(m_table == Table::Employees && column.kind == ColumnKind::Text
                                  ? QVariant(EmptyText)
                                  : QVariant());
                continue;
            }
            const QString &text = row.texts[i];
            // An empty cell is empty text, never NULL, as an empty box is.
            values.append(column.kind == ColumnKind::Text && text.isEmpty()
                              ? QVariant(EmptyText)
                              : ValueOfText(text, column.kind, column.name).value);
        }
        return values;
    }

    QString &text(Row &row, const QString &column) const { return row.texts[m_columns.indexOf(column)]; }
    Table table() const { return m_table; }
    const QStringList &columnNames() const { return m_columns; }
    const CatalogColumn &column(qsizetype i) const { return *m_catalogColumns[i]; }
    const QHash<QString, QString> &employees() const { return m_employees; }

private:
    Table m_table;
    const CatalogTable &m_catalog;
    QStringList m_columns;
    QList<const CatalogColumn *> m_catalogColumns;
    ColumnMap m_map;
    QHash<QString, QString> m_employees; // ids and names as the catalog held them at the check
};

namespace {

class RowChecker {
public:
    RowChecker(const RowTexts &texts, QSet<QString> departments, QSet<QString> closedMonths)
        : m_texts(texts), m_departments(std::move(departments)), m_closedMonths(std::move(closedMonths))
    {
    }

    // "第 N 行：" and every problem of the row, or nothing.
    QString check(const SheetRow &row)
    {
        RowTexts::Row made = m_texts.cellTexts(row);
        QStringList problems;
        if (m_texts.table() == Table::Employees) {
            // The editor's checks see the entries as typed.
            problems = EntryProblems({text(made, Employees::IdColumn), text(made, Employees::NameColumn),
                                      text(made, Employees::SexColumn), text(made, Employees::IdCardColumn),
                                      text(made, Employees::DepartmentColumn)});
            m_texts.settle(made);
            problems << employeeProblems(made, row.line);
        } else {
            m_texts.settle(made);
            problems = recordProblems(made);
        }
        problems << valueProblems(made);
        if (problems.isEmpty())
            return {};
        return u"第 %1 行：%2"_qs.arg(row.line).arg(problems.join(QString()));
    }

private:
    const QString &text(RowTexts::Row &row, const QString &column) const { return m_texts.text(row, column); }

    // After the employee editor's checks: an id of other characters than digits, an id stored
    // already or met earlier in the file, and a department the catalog does not have.
    QStringList employeeProblems(RowTexts::Row &row, int line)
    {
        QStringList problems;
        const QString &id = text(row, Employees::IdColumn);
        const bool idProblem = id.isEmpty() || id.size() != 5;
        if (!id.isEmpty() && !isPlainDigits(id))
            problems << u"员工ID只能由数字0-9组成； "_qs;
        else if (!idProblem && m_texts.employees().contains(id))
            problems << u"该员工信息已经存在，重复添加!"_qs;
        else if (const int earlier = m_linesOfIds.value(id); !idProblem && earlier > 0)
            problems << u"员工ID与第 %1 行相同，重复添加!"_qs.arg(earlier);
        else if (!idProblem)
            m_linesOfIds.insert(id, line);
        // Filed under a department's name, as the editor's list offers them.
        const QString &department = text(row, Employees::DepartmentColumn);
        if (!department.isEmpty() && !m_departments.contains(department))
            problems << u"所属部门ID“%1”不是部门表里的部门。"_qs.arg(department);
        return problems;
    }

    // A record must count toward an employee and a salary month that the roll-ups can find.
    QStringList recordProblems(RowTexts::Row &row)
    {
        QStringList problems;
        const QString &number = text(row, DetailColumn::EmployeeNumber);
        if (number.isEmpty())
            problems << u"员工编号为空； "_qs;
        else if (!m_texts.employees().contains(number))
            problems << u"员工编号“%1”不是已有员工的员工ID。"_qs.arg(number);
        const QString &month = text(row, DetailColumn::Month);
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
    QStringList valueProblems(const RowTexts::Row &row) const
    {
        QStringList problems;
        for (qsizetype i = 0; i < row.texts.size(); ++i) {
            if (!row.written[i])
                continue;
            const CatalogColumn &column = m_texts.column(i);
            const QString &text = row.texts[i];
            const TypedValue typed = ValueOfText(text, column.kind, column.name);
            if (const QString refusal = valueRefusal(column, text, typed); !refusal.isEmpty())
                problems << refusal;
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

    const RowTexts &m_texts;
    QSet<QString> m_departments;
    QSet<QString> m_closedMonths;     // whose records the catalog refuses
    QHash<QString, int> m_linesOfIds; // the ids of the file's rows so far, with their lines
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

// The columns a row writes.
QStringList writtenColumns(const QStringList &names, const QVariantList &values)
{
    QStringList used;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (values.at(i).isValid())
            used.append(names.at(i));
    return used;
}

// Marks the rows that would write a record the catalog holds already, each stored record matched
// by one line at most, so that a file imported twice is seen whole and a line the file has once
// more than the catalog is not.
void markStored(const ConnectionPtr &connection, Check &check)
{
    const RowTexts &texts = *check.rowTexts;
    const QStringList &names = texts.columnNames();
    const qsizetype monthColumn = names.indexOf(DetailColumn::Month);
    // The rows to compare, grouped by the columns they write and their month.
    QHash<QStringList, QHash<QString, QList<qint32>>> groups;
    for (qsizetype i = 0; i < check.rows.size(); ++i)
        if (!check.rows.hasProblem(i)) {
            const RowTexts::Row row = texts.texts(check.file.at(i));
            groups[writtenColumns(names, texts.values(row))][row.texts.at(monthColumn)].append(qint32(i));
        }
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QStringList &used = group.key();
        QList<ColumnKind> kinds;
        for (const QString &name : used)
            kinds.append(texts.column(names.indexOf(name)).kind);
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
            if (stored.isEmpty())
                continue;
            for (const qint32 i : *month) {
                const QVariantList values = texts.values(texts.texts(check.file.at(i)));
                QStringList key;
                for (qsizetype c = 0; c < names.size(); ++c)
                    if (values.at(c).isValid())
                        key.append(comparable(values.at(c), texts.column(c).kind));
                if (int &left = stored[key]; left > 0) {
                    --left;
                    check.rows.markStored(i);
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

CheckedRow CheckedRows::at(qsizetype i) const
{
    const Row &row = m_rows[size_t(i)];
    CheckedRow checked{row.line, {}, row.stored};
    if (row.hasProblem)
        checked.problem =
            std::lower_bound(m_problems.cbegin(), m_problems.cend(), qint32(i),
                             [](const auto &problem, qint32 index) { return problem.first < index; })
                ->second;
    return checked;
}

void CheckedRows::append(int line, const QString &problem)
{
    if (!problem.isEmpty())
        m_problems.emplace_back(qint32(m_rows.size()), problem);
    m_rows.push_back({line, !problem.isEmpty(), false});
}

void CheckedRows::clear()
{
    m_rows = {};
    m_problems = {};
}

int Check::validCount() const
{
    int valid = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        valid += !rows.hasProblem(i);
    return valid;
}

int Check::storedCount() const
{
    int stored = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        stored += rows.isStored(i);
    return stored;
}

QStringList Check::texts(qsizetype row) const
{
    return rowTexts->texts(file.at(row)).texts;
}

Check checkRows(const ConnectionPtr &connection, Table table, const SheetRows &rows, const ColumnMap &map,
                const Progress &progress)
{
    report(progress, 0, int(rows.size()));
    const QStringList departments =
        table == Table::Employees ? Departments::names(connection) : QStringList();
    Check check{table, {}, rows, std::make_shared<const RowTexts>(table, map, storedEmployees(connection))};
    RowChecker checker(*check.rowTexts, {departments.cbegin(), departments.cend()},
                       table == Table::Employees ? QSet<QString>() : MonthClosings::closedOn(connection));
    check.rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SheetRow row = rows.at(i);
        check.rows.append(row.line, checker.check(row));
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
    const RowTexts &texts = *check.rowTexts;
    const QStringList &names = texts.columnNames();
    const auto writes = [&](qsizetype i) {
        return !check.rows.hasProblem(i) && (alsoStored || !check.rows.isStored(i));
    };
    int total = 0;
    for (qsizetype i = 0; i < check.rows.size(); ++i)
        total += writes(i);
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
    for (qsizetype i = 0; i < check.rows.size(); ++i) {
        if (!writes(i))
            continue;
        const SheetRow fileRow = check.file.at(i);
        const RowTexts::Row row = texts.texts(fileRow);
        const QVariantList rowValues = texts.values(row);
        const QStringList used = writtenColumns(names, rowValues);
        QVariantList values;
        for (const QVariant &value : rowValues)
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
        for (qsizetype c = 0; c < values.size(); ++c)
            insert->bindValue(int(c), values.at(c));
        if (!insert->exec())
            throw DbError(
                u"第 %1 行没有写入：%2"_qs.arg(fileRow.line).arg(ErrorDescription(insert->lastError())));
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
