#pragma once

#include "Database.h"

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

// The roll-up of the attendance and reward windows: for every (salary month, employee number) pair
// that the window's view delivers, the exact sum of the pair's detail amounts, written into the
// matching total of every salary record of the pair, whose pay is recalculated in the same
// transaction. Pairs without a salary record are skipped; salary records of pairs the view no
// longer delivers, and those of closed months, are not touched.
struct RollUpTables {
    QString view;         // vCf / vJl
    QString detailTable;  // 员工考勤表 / 员工奖励表
    QString amountColumn; // 惩罚金额 / 奖励金额
    QString totalColumn;  // 惩罚总额 / 奖励总额
};

const RollUpTables &PenaltyRollUp();
const RollUpTables &RewardRollUp();

// Both roll-ups for the salary records of one month only, on a connection whose transaction holds
// the salary table's write lock already, so that they commit with what the caller writes after
// them: the month's work starts from every penalty and reward entered for it. A pair whose amounts
// are all NULL keeps its total (the window's roll-up names it). Throws DbError. Returns the keys of
// the salary records changed.
QList<qint64> RollUpMonth(const ConnectionPtr &connection, const QString &month);

// Runs the roll-up. A failed connection has shown its message and writes nothing. Any other error
// (an unreadable view, a pair whose amounts are all NULL, a refused update) throws DbError; the
// totals written before it stay written (those of every other pair, when the amounts of a pair are
// all NULL), and no salary record is left half-way. Returns the number of salary records whose
// total changed.
int RunRollUp(const RollUpTables &tables);

// The (salary month, employee number) pairs whose salary records a write of detail records touched.
using SalaryPairs = QSet<std::pair<QString, QString>>;

// The same roll-up for these pairs only, on a connection whose transaction holds the salary table's
// write lock already (Dialect::beginTableWrite), so that it commits or rolls back together with the
// detail records written before it. Throws DbError and writes nothing of its own then (the caller's
// rollback undoes the rest). Returns the number of salary records changed: those whose total changed
// and those whose pay their totals changed.
int RollUpPairs(const ConnectionPtr &connection, const RollUpTables &tables, const SalaryPairs &pairs);
