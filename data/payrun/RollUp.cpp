#include "RollUp.h"

#include "Amount.h"
#include "Database.h"
#include "DbError.h"
#include "DetailRecords.h"
#include "Dialect.h"
#include "PayRecalculation.h"
#include "SalaryRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace {

using SalaryRecords::StoredPay;

// The salary records whose total is not the exact sum of their pair's amounts, with what their pay
// is calculated from, in one grouped statement: pairs without a salary record never show up, and
// nothing is read of the records already in line. A record whose total or sum cannot be compared
// exactly comes along for the program to compare (a pair whose amounts are all NULL among them).
// A closed month's totals stay as they were closed. The grouping finds the same pairs as the view
// that delivers them, which by its definition holds every pair of the detail table and no other;
// looking each record up in the view as well took an eighth of the time of a roll-up of 100,000
// changed records on SQLite.
QString changedTotalsStatement(const RollUpTables &t, const Dialect &dialect)
{
    const QString stored = dialect.amountInUnits(u"g."_qs + t.totalColumn);
    return QStringLiteral(
               "SELECT %1, s.units FROM [工资表] g "
               "JOIN (SELECT d.所属工资月份 AS m, d.员工编号 AS e, %3 AS units FROM [%2] d "
               "GROUP BY d.所属工资月份, d.员工编号) s ON s.m = g.所属工资月份 AND s.e = g.员工编号 "
               "WHERE (s.units IS NULL OR %4 IS NULL OR %4 <> s.units) AND NOT EXISTS (SELECT 1 FROM "
               "[月份结账] c WHERE c.所属工资月份 = g.所属工资月份 AND c.重开时间 IS NULL)")
        .arg(SalaryRecords::payColumns(u"g"_qs), t.detailTable,
             dialect.amountSumInUnits(u"d."_qs + t.amountColumn), stored);
}

// The writes take their locks in one order for every copy of the program; should a transaction
// still be given up to end a deadlock (another program writing the same rows), the roll-up runs
// again.
struct Deadlock : DbError {
    using DbError::DbError;
};

// The salary table's write lock, in a transaction of its own: a roll-up reads its sums only once
// it holds it, so that a copy of the program that had to wait writes totals that include what the
// other one committed.
void beginWrite(const ConnectionPtr &connection)
{
    QSqlDatabase db = connection->database();
    QSqlError failure;
    if (connection->dialect().beginTableWrite(db, SalaryRecords::Table, failure))
        return;
    if (connection->dialect().isTransactionConflict(failure))
        throw Deadlock(ErrorDescription(failure));
    throw DbError(ErrorDescription(failure));
}

void commit(const ConnectionPtr &connection)
{
    QSqlDatabase db = connection->database();
    if (!db.commit()) {
        const DbError failure(ErrorDescription(db.lastError()));
        db.rollback();
        throw failure;
    }
}

// The salary records whose total differs from the sum of their details, their new total in place,
// in key order (as the writes want them: a server whose rows they lock one by one gets them in that
// order). A pair whose amounts are all NULL has no sum to write: its records are left out and
// `emptySum` says so; the other pairs still get theirs.
QList<StoredPay> changedTotals(const ConnectionPtr &connection, const RollUpTables &tables,
                               std::optional<DbError> &emptySum, SalaryPairs *emptyPairs = nullptr)
{
    const int total = SalaryRecords::payIndex(tables.totalColumn);
    const int sumColumn = int(SalaryRecords::PayColumns.size()) + 3;
    QList<StoredPay> changes;
    // The view is still asked for, without a row: a catalog whose view is missing or cannot be read
    // fails the roll-up, as it would walking the view.
    RunQuery(connection, u"SELECT 1 FROM [%1] WHERE 1 = 0"_qs.arg(tables.view), {});
    QSqlQuery rows = RunQuery(connection, changedTotalsStatement(tables, connection->dialect()), {});
    if (rows.size() > 0)
        changes.reserve(rows.size());
    while (rows.next()) {
        const QVariant units = rows.value(sumColumn);
        StoredPay record = SalaryRecords::payOfRow(rows);
        if (units.isNull()) {
            emptySum = DbError(QStringLiteral("所属工资月份与员工编号相同的%1全部为空，无法汇总%2。")
                                   .arg(tables.amountColumn, tables.totalColumn));
            if (emptyPairs)
                emptyPairs->insert({record.month, record.employee});
            continue;
        }
        const Amount sum = Amount::fromUnits(units.toLongLong());
        if (record.amounts[total] == sum)
            continue;
        record.amounts[total] = sum;
        changes.append(std::move(record));
    }
    std::sort(changes.begin(), changes.end(),
              [](const StoredPay &a, const StoredPay &b) { return a.id < b.id; });
    return changes;
}

} // namespace

const RollUpTables &PenaltyRollUp()
{
    static const RollUpTables tables{AttendanceRecords::PairsView, AttendanceRecords::Table,
                                     AttendanceRecords::AmountColumn, SalaryColumn::PenaltyTotal};
    return tables;
}

const RollUpTables &RewardRollUp()
{
    static const RollUpTables tables{RewardRecords::PairsView, RewardRecords::Table,
                                     RewardRecords::AmountColumn, SalaryColumn::RewardTotal};
    return tables;
}

namespace {

// The roll-up of the records for which `chosen` holds, in the caller's transaction: their totals
// and the pay that follows from them. Returns the keys of the records changed. A chosen pair whose
// amounts are all NULL keeps its total, or, when `emptyRefused`, fails the roll-up before it writes.
QList<qint64> rollUpChosen(const ConnectionPtr &connection, const RollUpTables &tables,
                           const std::function<bool(const QString &month, const QString &employee)> &chosen,
                           bool emptyRefused)
{
    std::optional<DbError> emptySum;
    SalaryPairs emptyPairs;
    QList<StoredPay> changes = changedTotals(connection, tables, emptySum, &emptyPairs);
    if (emptyRefused && std::any_of(emptyPairs.cbegin(), emptyPairs.cend(),
                                    [&](const auto &pair) { return chosen(pair.first, pair.second); }))
        throw *emptySum;
    changes.removeIf([&](const StoredPay &r) { return !chosen(r.month, r.employee); });
    if (changes.isEmpty())
        return {};
    QList<qint64> changed;
    for (const StoredPay &r : changes)
        changed << r.id;
    changed << PayRecalculation(connection).store(changes, {tables.totalColumn});
    return changed;
}

QList<qint64> unique(QList<qint64> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

QList<qint64> RollUpMonth(const ConnectionPtr &connection, const QString &month)
{
    QList<qint64> changed;
    const auto ofMonth = [&](const QString &m, const QString &) { return m == month; };
    for (const RollUpTables *tables : {&PenaltyRollUp(), &RewardRollUp()})
        changed << rollUpChosen(connection, *tables, ofMonth, false);
    return unique(changed);
}

namespace {

// The commit counter of the engine, empty where it has none.
QVariant commitCounter(const ConnectionPtr &connection)
{
    const QString query = connection->dialect().commitCounterQuery();
    if (query.isEmpty())
        return {};
    QSqlQuery counter = RunQuery(connection, query, {});
    return counter.next() ? counter.value(0) : QVariant();
}

int rollUpOnce(const RollUpTables &tables)
{
    ConnectionPtr connection;
    if (!ConnectDatabase(connection))
        return 0;
    QSqlDatabase db = connection->database();
    // The statement finds the records to change by itself, so that a roll-up that changes nothing
    // (the reward window's second and third of one edit) reads no record and writes nothing. Where
    // the write lock would stop every other writer, that is seen without it; the records read then
    // serve under the lock as well unless another connection committed in between.
    std::optional<DbError> emptySum;
    QList<StoredPay> changes;
    const bool readFirst = connection->dialect().tableWriteLockStopsAllWriters();
    QVariant counter;
    if (readFirst) {
        counter = commitCounter(connection);
        changes = changedTotals(connection, tables, emptySum);
        if (changes.isEmpty()) {
            if (emptySum)
                throw *emptySum;
            return 0;
        }
    }
    beginWrite(connection);
    try {
        if (!readFirst || counter.isNull() || commitCounter(connection) != counter) {
            emptySum.reset();
            changes = changedTotals(connection, tables, emptySum);
        }
        std::optional<DbError> refused;
        if (changes.isEmpty()) {
            commit(connection);
            if (emptySum)
                throw *emptySum;
            return 0;
        }
        PayRecalculation recalculation(connection);
        for (;;) {
            try {
                recalculation.store(changes, {tables.totalColumn});
                break;
            } catch (const SalaryRecords::WriteRefused &failure) {
                if (failure.conflict)
                    throw Deadlock(failure.description());
                // A refused update spoils the whole transaction on some engines: the totals before
                // it are written again on their own, so that they stay written as they would
                // statement by statement, each record's pay with its total.
                const qsizetype before =
                    std::find_if(changes.cbegin(), changes.cend(),
                                 [&](const StoredPay &r) { return r.id >= failure.fromId; }) -
                    changes.cbegin();
                if (before == changes.size())
                    throw;
                if (!refused)
                    refused = DbError(failure.description());
                changes.resize(before);
                db.rollback();
                beginWrite(connection);
            }
        }
        commit(connection);
        if (refused)
            throw *refused;
        if (emptySum)
            throw *emptySum;
        return int(changes.size());
    } catch (const DbError &) {
        // A failure before the commit leaves nothing written by this attempt.
        db.rollback();
        throw;
    }
}

} // namespace

int RollUpPairs(const ConnectionPtr &connection, const RollUpTables &tables, const SalaryPairs &pairs)
{
    if (pairs.isEmpty())
        return 0;
    // Only the pairs written count: a pair elsewhere whose amounts are all NULL is not this write's.
    const auto written = [&](const QString &month, const QString &employee) {
        return pairs.contains({month, employee});
    };
    return int(unique(rollUpChosen(connection, tables, written, true)).size());
}

int RunRollUp(const RollUpTables &tables)
{
    // Given up in a deadlock, the roll-up runs again from the start: the other one has written its
    // totals by then, and the sums read anew are the current ones.
    for (int attempt = 1;; ++attempt) {
        try {
            return rollUpOnce(tables);
        } catch (const Deadlock &) {
            if (attempt == 3)
                throw;
        }
    }
}
