#include "SalaryRecords.h"

#include "DatabaseOperations.h"
#include "DbError.h"
#include "KeyedAmountUpdate.h"
#include "RowCells.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <bitset>
#include <numeric>
#include <tuple>
#include <vector>

void InSalaryWrite(const ConnectionPtr &connection, const std::function<void()> &work)
{
    QSqlDatabase db = connection->database();
    QSqlError failure;
    if (!connection->dialect().beginTableWrite(db, SalaryRecords::Table, failure))
        throw DbError(ErrorDescription(failure));
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const DbError error(ErrorDescription(db.lastError()));
        db.rollback();
        throw error;
    }
}

std::unique_ptr<Recordset> SalaryRecords::openAll(QString &message)
{
    return SelectLargeRecordset(u"select * from 工资表 "_qs, {}, message);
}

namespace SalaryRecords {

namespace C = SalaryColumn;

const QStringList PayColumns = {C::BasicPay,    C::PostAllowance,         C::SeniorityPay,
                                C::RewardTotal, C::PenaltyTotal,          C::GrossPay,
                                C::Tax,         C::MedicalInsurance,      C::PensionInsurance,
                                C::HousingFund, C::UnemploymentInsurance, C::NetPay};
const QStringList ComputedColumns = PayColumns.mid(5);

int payIndex(const QString &column)
{
    // The calculation asks by the names of SalaryColumn, several times a record: their text is
    // shared with PayColumns, so the same characters at the same address answer without comparing.
    for (int i = 0; i < int(PayColumns.size()); ++i)
        if (PayColumns[i].constData() == column.constData() && PayColumns[i].size() == column.size())
            return i;
    return int(PayColumns.indexOf(column));
}

int countOf(const QString &employee, const QString &month, const QVariant &exceptId)
{
    QSqlQuery count =
        RunQuery(OpenConnection(),
                 u"SELECT COUNT(*) FROM [工资表] WHERE 员工编号 = ? AND 所属工资月份 = ? AND ID <> ?"_qs,
                 {employee, month, exceptId.isValid() && !exceptId.isNull() ? exceptId : QVariant(-1)});
    return count.next() ? count.value(0).toInt() : 0;
}

QString payColumns(const QString &alias)
{
    QStringList columns{C::Id, C::EmployeeNumber, C::Month};
    columns << PayColumns;
    for (QString &column : columns)
        column.prepend(alias + u'.');
    return columns.join(u", "_qs);
}

namespace {

QString selectPay()
{
    return u"SELECT "_qs + payColumns(u"g"_qs) + u" FROM [工资表] g "_qs;
}

QList<StoredPay> readPay(QSqlQuery &rows)
{
    QList<StoredPay> records;
    if (rows.size() > 0)
        records.reserve(rows.size());
    while (rows.next())
        records.append(payOfRow(rows));
    return records;
}

QVariantList valuesOf(const QStringList &texts)
{
    return QVariantList(texts.begin(), texts.end());
}

QString placeholders(qsizetype count)
{
    return QStringList(count, u"?"_qs).join(u", "_qs);
}

// By employee, month and key: each employee's records get a run of places, the runs in the order
// of the names (exact text), and then each run of a dozen or so is sorted by itself.
QList<StoredPay> inEmployeeOrder(QList<StoredPay> records)
{
    const QList<StoredPay> &all = records;
    QHash<QString, int> groupOf; // employees numbered by first appearance
    QStringList names;
    std::vector<int> group(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto it = groupOf.constFind(all[i].employee);
        if (it == groupOf.cend()) {
            it = groupOf.insert(all[i].employee, int(names.size()));
            names.append(all[i].employee);
        }
        group[i] = *it;
    }
    std::vector<int> byName(names.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&](int a, int b) { return names[a] < names[b]; });

    std::vector<qsizetype> size(names.size()), next(names.size());
    for (int g : group)
        ++size[g];
    qsizetype at = 0;
    for (int g : byName) {
        next[g] = at;
        at += size[g];
    }
    std::vector<qsizetype> order(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        order[next[group[i]]++] = i;
    const auto byMonthAndKey = [&](qsizetype a, qsizetype b) {
        return std::tie(all[a].month, all[a].id) < std::tie(all[b].month, all[b].id);
    };
    at = 0;
    for (int g : byName) {
        std::sort(order.begin() + at, order.begin() + at + size[g], byMonthAndKey);
        at += size[g];
    }

    QList<StoredPay> sorted;
    sorted.reserve(records.size());
    for (qsizetype i : order)
        sorted.append(std::move(records[i]));
    return sorted;
}

} // namespace

QList<StoredPay> payOfMonths(const ConnectionPtr &connection, const QString &first, const QString &last)
{
    // Put in order here rather than by the engine: a year of every employee then comes from a plain
    // scan, where the engine would first sort every row or fetch them through an index in employee
    // order. Employees compare as exact text, as the records' pairs do.
    QSqlQuery rows = RunQuery(connection, selectPay() + u"WHERE 所属工资月份 >= ? AND 所属工资月份 <= ?"_qs,
                              {first, last});
    return inEmployeeOrder(readPay(rows));
}

StoredPay payOfRow(const QSqlQuery &row)
{
    const RowCells cells(row);
    StoredPay r;
    r.id = row.value(0).toLongLong();
    r.employee = cells.text(1);
    r.month = cells.text(2);
    for (int i = 0; i < int(r.amounts.size()); ++i) {
        r.amounts[i] = cells.amount(3 + i);
        r.readable = r.readable && (r.amounts[i] || cells.isNull(3 + i));
    }
    return r;
}

// Lists of keys and of employees go in chunks well below every engine's limit of parameters.
constexpr qsizetype Chunk = 500;

QList<StoredPay> payOfIds(const ConnectionPtr &connection, const QList<qint64> &ids)
{
    QList<StoredPay> records;
    for (qsizetype first = 0; first < ids.size(); first += Chunk) {
        const QList<qint64> chunk = ids.mid(first, Chunk);
        QSqlQuery rows =
            RunQuery(connection, selectPay() + u"WHERE g.ID IN ("_qs + placeholders(chunk.size()) + u')',
                     QVariantList(chunk.begin(), chunk.end()));
        records << readPay(rows);
    }
    return records;
}

QList<StoredPay> payOfYear(const ConnectionPtr &connection, const QString &year, const QStringList &employees)
{
    // Through the index on (员工编号, 所属工资月份): a year of a few employees is a few short ranges.
    QList<StoredPay> records;
    for (qsizetype first = 0; first < employees.size(); first += Chunk) {
        const QStringList chunk = employees.mid(first, Chunk);
        QSqlQuery rows = RunQuery(connection,
                                  selectPay() + u"WHERE g.员工编号 IN ("_qs + placeholders(chunk.size()) +
                                      u") AND g.所属工资月份 >= ? AND g.所属工资月份 <= ?"_qs,
                                  valuesOf(chunk) << year + u"-01"_qs << year + u"-12"_qs);
        records << readPay(rows);
    }
    return inEmployeeOrder(std::move(records));
}

QHash<QString, PaySums> paySumsOfMonths(const ConnectionPtr &connection, const QStringList &months,
                                        const QString &employee, qint64 exceptId)
{
    if (months.isEmpty())
        return {};
    Q_ASSERT(months.size() <= 12);
    // Added up here rather than by the engine: SQLite keeps amounts as REALs, or as whatever text
    // was stored, and an exact sum there needs a check of every value that costs more than reading
    // the rows; PostgreSQL's sums of numeric cost about as much as reading them. Only the columns
    // summed, and no record made of a row: that is what makes this cheaper than reading the records.
    // A range rather than the list of months, so that the months of every employee are one plain
    // scan.
    QString statement =
        u"SELECT 员工编号, 所属工资月份, 应发工资, 惩罚总额, 医疗保险, 养老保险, 住房公积金, "
        "失业保险, 代缴税款 FROM [工资表] WHERE 所属工资月份 >= ? AND 所属工资月份 <= ? AND ID <> ?"_qs;
    QVariantList values{months.first(), months.last(), exceptId};
    if (!employee.isEmpty()) {
        statement += u" AND 员工编号 = ?"_qs;
        values << employee;
    }
    QSqlQuery rows = RunQuery(connection, statement, values);
    QHash<QString, int> place; // of each month asked for
    for (int m = 0; m < int(months.size()); ++m)
        place.insert(months[m], m);
    struct Adding {
        PaySums sums;
        std::bitset<12> seen; // the months of his records, by place
    };
    QHash<QString, Adding> adding;
    while (rows.next()) {
        const RowCells cells(rows);
        const auto at = place.constFind(cells.text(1));
        if (at == place.cend())
            continue; // within the range, but written in another form
        Adding &own = adding[cells.text(0)];
        const auto value = [&](int i) { return cells.amount(2 + i).value_or(Amount()); };
        own.sums.income += value(0) - value(1);
        own.sums.contributions += value(2) + value(3) + value(4) + value(5);
        own.sums.tax += value(6);
        own.seen.set(size_t(*at));
    }
    QHash<QString, PaySums> sums;
    sums.reserve(adding.size());
    for (auto own = adding.begin(); own != adding.end(); ++own) {
        for (int m = 0; m < int(months.size()); ++m)
            if (own->seen.test(size_t(m)))
                own->sums.months << months[m];
        sums.insert(own.key(), std::move(own->sums));
    }
    return sums;
}

void writePay(const ConnectionPtr &connection, const QList<StoredPay> &records, const QStringList &columns)
{
    if (records.isEmpty() || columns.isEmpty())
        return;
    // In key order by their places: the records themselves are large to move about.
    std::vector<const StoredPay *> inKeyOrder;
    inKeyOrder.reserve(records.size());
    for (const StoredPay &r : records)
        inKeyOrder.push_back(&r);
    std::sort(inKeyOrder.begin(), inKeyOrder.end(),
              [](const StoredPay *a, const StoredPay *b) { return a->id < b->id; });
    std::vector<int> places;
    for (const QString &column : columns)
        places.push_back(payIndex(column));
    KeyedAmountUpdate update(connection->database(), connection->dialect(), Table, C::Id, columns);
    const qsizetype count = qsizetype(inKeyOrder.size());
    for (qsizetype first = 0; first < count; first += update.rowsPerWrite()) {
        const qsizetype end = std::min(count, first + update.rowsPerWrite());
        QVariantList keys;
        keys.reserve(end - first);
        QList<QVariantList> values(columns.size());
        for (qsizetype i = first; i < end; ++i) {
            keys << inKeyOrder[i]->id;
            for (qsizetype c = 0; c < columns.size(); ++c)
                values[c] << Amount::toVariant(inKeyOrder[i]->amounts[places[c]]);
        }
        QSqlError failure;
        if (!update.write(keys, values, failure)) {
            update.finish();
            throw WriteRefused(ErrorDescription(failure), inKeyOrder[first]->id,
                               connection->dialect().isTransactionConflict(failure));
        }
    }
    update.finish();
}

namespace {

QSet<qint64> keysOfMonth(const ConnectionPtr &connection, const QString &month)
{
    QSqlQuery rows = RunQuery(connection, u"SELECT ID FROM [工资表] WHERE 所属工资月份 = ?"_qs, {month});
    QSet<qint64> keys;
    while (rows.next())
        keys.insert(rows.value(0).toLongLong());
    return keys;
}

QSet<QString> textsOf(const ConnectionPtr &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery rows = RunQuery(connection, statement, values);
    QSet<QString> texts;
    while (rows.next())
        texts.insert(rows.value(0).toString());
    return texts;
}

// Each employee's exact total of a detail table's amounts in the month.
QHash<QString, Amount> totalsOf(const ConnectionPtr &connection, const QString &table, const QString &amount,
                                const QString &month)
{
    QSqlQuery rows =
        RunQuery(connection,
                 u"SELECT 员工编号, %1 FROM [%2] WHERE 所属工资月份 = ? GROUP BY 员工编号"_qs.arg(
                     connection->dialect().amountSumInUnits(amount), table),
                 {month});
    QHash<QString, Amount> totals;
    while (rows.next())
        if (!rows.value(1).isNull())
            totals.insert(rows.value(0).toString(), Amount::fromUnits(rows.value(1).toLongLong()));
    return totals;
}

} // namespace

NewMonth createMonth(const ConnectionPtr &connection, const QString &source, const QString &target,
                     const std::function<bool(int, int)> &progress)
{
    const QSet<qint64> before = keysOfMonth(connection, target);
    const QSet<QString> there =
        textsOf(connection,
                u"SELECT DISTINCT 员工编号 FROM [工资表] WHERE 所属工资月份 = ? AND 员工编号 IS NOT NULL"_qs,
                {target});
    const QSet<QString> employed = textsOf(connection, u"SELECT 员工ID FROM [员工基本信息表]"_qs, {});
    const QHash<QString, Amount> rewards = totalsOf(connection, u"员工奖励表"_qs, u"奖励金额"_qs, target);
    const QHash<QString, Amount> penalties = totalsOf(connection, u"员工考勤表"_qs, u"惩罚金额"_qs, target);
    QSqlQuery rows = RunQuery(connection,
                              u"SELECT 员工编号, 员工姓名, 基本工资, 职务津贴, 工龄工资 FROM [工资表] "
                              u"WHERE 所属工资月份 = ? AND 员工编号 IS NOT NULL ORDER BY 员工编号, ID"_qs,
                              {source});
    QList<QVariantList> sourceRows;
    QSet<QString> seen;
    NewMonth made;
    while (rows.next()) {
        const QString employee = rows.value(0).toString();
        if (seen.contains(employee))
            continue; // a second record of his month: the first one is copied
        seen.insert(employee);
        if (there.contains(employee))
            made.alreadyThere << employee;
        else if (!employed.contains(employee))
            made.notEmployed << employee;
        else
            sourceRows.append({employee, rows.value(1), target, rows.value(2), rows.value(3), rows.value(4),
                               rewards.value(employee).toVariant(), penalties.value(employee).toVariant()});
    }
    const int total = int(sourceRows.size());
    for (int i = 0; i < total; ++i) {
        if (progress && i % 50 == 0 && !progress(i, total))
            throw Stopped();
        RunQuery(connection,
                 u"INSERT INTO [工资表] (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, "
                 u"奖励总额, 惩罚总额) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                 sourceRows[i]);
    }
    if (progress && !progress(total, total))
        throw Stopped();
    for (qint64 key : keysOfMonth(connection, target))
        if (!before.contains(key))
            made.created << key;
    std::sort(made.created.begin(), made.created.end());
    return made;
}

} // namespace SalaryRecords
