#include "RollUp.h"

#include "Amount.h"
#include "Database.h"
#include "DbError.h"
#include "DetailRecords.h"
#include "KeyedAmountUpdate.h"
#include "PayRecalculation.h"
#include "SalaryRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Every salary record whose pair the view delivers, with its stored total and the exact sum of
// its pair's amounts, in one query: the sums come from the index on (所属工资月份, 员工编号) of the
// detail table, and pairs without a salary record never show up. A closed month's totals stay as
// they were closed.
QString totalsStatement(const RollUpTables &t)
{
    return QStringLiteral(
               "SELECT g.ID, g.%4, (SELECT SUM(d.%3) FROM [%2] d WHERE d.所属工资月份 = g.所属工资月份 "
               "AND d.员工编号 = g.员工编号) FROM [工资表] g JOIN [%1] v "
               "ON v.所属工资月份 = g.所属工资月份 AND v.员工编号 = g.员工编号 WHERE NOT EXISTS "
               "(SELECT 1 FROM [月份结账] c WHERE c.所属工资月份 = g.所属工资月份 AND c.重开时间 IS NULL)")
        .arg(t.view, t.detailTable, t.amountColumn, t.totalColumn);
}

struct NewTotal {
    QVariant id;
    Amount total;
};

// The writes take their locks in one order for every copy of the program; should a transaction
// still be given up to end a deadlock (another program writing the same rows), the roll-up runs
// again.
struct Deadlock : DbError {
    using DbError::DbError;
};

// Writes the first `count` totals inside the open transaction. Returns how many were written before
// a statement failed (all of them when none did); a failure is kept in `error`. A deadlock throws
// Deadlock.
qsizetype writeTotals(const ConnectionPtr &connection, const RollUpTables &tables,
                      const QList<NewTotal> &changes, qsizetype count, std::optional<DbError> &error)
{
    KeyedAmountUpdate update(connection->database(), connection->dialect(), SalaryRecords::Table,
                             SalaryColumn::Id, {tables.totalColumn});
    for (qsizetype first = 0; first < count; first += update.rowsPerWrite()) {
        QVariantList keys, totals;
        for (qsizetype i = first; i < std::min(count, first + update.rowsPerWrite()); ++i) {
            keys.append(changes[i].id);
            totals.append(changes[i].total.toVariant());
        }
        QSqlError failure;
        if (!update.write(keys, {totals}, failure)) {
            update.finish();
            if (connection->dialect().isTransactionConflict(failure))
                throw Deadlock(ErrorDescription(failure));
            error = DbError(ErrorDescription(failure));
            return first;
        }
    }
    update.finish();
    return count;
}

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

// The totals written and the pay of their records recalculated with them, before the commit.
void writeAndRecalculate(const ConnectionPtr &connection, const RollUpTables &tables,
                         const QList<NewTotal> &changes, qsizetype count, std::optional<DbError> &error,
                         qsizetype &written)
{
    written = writeTotals(connection, tables, changes, count, error);
    if (error)
        return;
    QList<qint64> ids;
    for (qsizetype i = 0; i < written; ++i)
        ids.append(changes[i].id.toLongLong());
    PayRecalculation(connection).records(ids);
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

// The salary records whose total differs from the sum of their details, in key order (as the
// writes want them: a server whose rows they lock one by one gets them in that order); `stop` is
// set at a pair whose amounts are all NULL, and the records before it are kept.
QList<NewTotal> changedTotals(const ConnectionPtr &connection, const RollUpTables &tables,
                              std::optional<DbError> &stop)
{
    QList<NewTotal> changes;
    QSqlQuery rows = RunQuery(connection, totalsStatement(tables), {});
    while (rows.next()) {
        const std::optional<Amount> sum = Amount::fromVariant(rows.value(2));
        if (!sum) {
            stop = DbError(QStringLiteral("所属工资月份与员工编号相同的%1全部为空，无法汇总%2。")
                               .arg(tables.amountColumn, tables.totalColumn));
            break;
        }
        const std::optional<Amount> stored = Amount::fromVariant(rows.value(1));
        if (stored != *sum)
            changes.append({rows.value(0), *sum});
    }
    std::sort(changes.begin(), changes.end(),
              [](const NewTotal &a, const NewTotal &b) { return a.id.toLongLong() < b.id.toLongLong(); });
    return changes;
}

int rollUpOnce(const RollUpTables &tables)
{
    ConnectionPtr connection;
    if (!ConnectDatabase(connection))
        return 0;
    // The common case (the reward window's second and third roll-up of one edit) changes nothing:
    // it is seen without a lock and writes nothing at all.
    std::optional<DbError> stop;
    if (changedTotals(connection, tables, stop).isEmpty()) {
        if (stop)
            throw *stop;
        return 0;
    }
    QSqlDatabase db = connection->database();
    beginWrite(connection);
    try {
        // Read again under the lock: another copy may have committed meanwhile.
        stop.reset();
        const QList<NewTotal> changes = changedTotals(connection, tables, stop);
        std::optional<DbError> refused;
        qsizetype written = 0;
        writeAndRecalculate(connection, tables, changes, changes.size(), refused, written);
        if (refused) {
            // A refused update spoils the whole transaction on some engines: the totals before it
            // are written again on their own, so that they stay written as they would statement by
            // statement.
            db.rollback();
            beginWrite(connection);
            std::optional<DbError> again;
            qsizetype rewritten = 0;
            writeAndRecalculate(connection, tables, changes, written, again, rewritten);
        }
        commit(connection);
        if (refused)
            throw *refused;
        if (stop)
            throw *stop;
        return int(written);
    } catch (const DbError &) {
        // A failure before the commit leaves nothing written by this attempt.
        db.rollback();
        throw;
    }
}

} // namespace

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
