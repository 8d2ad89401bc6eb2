#pragma once

#include "Amount.h"
#include "DbError.h"
#include "Recordset.h"
#include "SalaryColumns.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// 工资表: the salary records, each of one employee and one salary month. A record meets its
// attendance and reward records through the pair (salary month, employee number), compared as
// exact text.
namespace SalaryRecords {

inline const QString Table = QStringLiteral("工资表");

// Every salary record, for the salary window, which adds, changes and deletes through it
// (SelectLargeRecordset, its keys read in the background: nullptr after a failure, which the window
// does not show).
std::unique_ptr<Recordset> openAll(QString &message);

// The number of salary records of an employee and month other than the one with that key (an
// invalid key for none). Throws DbError.
int countOf(const QString &employee, const QString &month, const QVariant &exceptId);

// The pay of a stored record as the recalculation reads and writes it: the amounts by their place
// in PayColumns.
struct StoredPay {
    qint64 id = 0;
    QString employee;
    QString month;
    std::array<std::optional<Amount>, 12> amounts;
    bool readable = true; // false when a stored value is no amount the program can hold
};
// The inputs and then the computed columns; the computed ones are what a recalculation writes.
extern const QStringList PayColumns;
extern const QStringList ComputedColumns;
int payIndex(const QString &column); // -1 for a column not in PayColumns

// The records of the months from `first` to `last` (compared as text), by employee, month and key; the
// records of these keys; and the records of a year of these employees, by employee, month and key. Throw
// DbError.
QList<StoredPay> payOfMonths(const ConnectionPtr &connection, const QString &first, const QString &last);
QList<StoredPay> payOfIds(const ConnectionPtr &connection, const QList<qint64> &ids);
QList<StoredPay> payOfYear(const ConnectionPtr &connection, const QString &year,
                           const QStringList &employees);
// What one employee's stored records of some months add up to, as cumulative withholding counts
// the months before a record: the income (应发工资 less 惩罚总额), the four contributions and the
// tax withheld, each summed over his records as StoredPay reads them (NULL, and a value that is no
// amount the program can hold, count as nothing); and those of the months in which he has a record.
struct PaySums {
    Amount income, contributions, tax;
    QStringList months;
};
// Of every employee with a record in one of these months (salary months of one year, in order,
// matched as exact text), or of one only, by employee number; the record with key `exceptId` left
// out. Throws DbError.
QHash<QString, PaySums> paySumsOfMonths(const ConnectionPtr &connection, const QStringList &months,
                                        const QString &employee = {}, qint64 exceptId = -1);

// The columns of a StoredPay for a statement over the salary table under `alias`, and the record
// of a row that starts with them.
QString payColumns(const QString &alias);
StoredPay payOfRow(const QSqlQuery &row);

// Writes these columns (of PayColumns) of the records, in key order, inside the caller's
// transaction. Throws WriteRefused when a statement fails: the records from `fromId` on may be
// unwritten, and the transaction may be spoilt.
struct WriteRefused : DbError {
    WriteRefused(const QString &description, qint64 fromId, bool conflict)
        : DbError(description), fromId(fromId), conflict(conflict)
    {
    }
    qint64 fromId;
    bool conflict; // the server gave the transaction up (Dialect::isTransactionConflict)
};
void writePay(const ConnectionPtr &connection, const QList<StoredPay> &records, const QStringList &columns);

// A new month's records made from another month's, inside the caller's transaction: for every
// employee with a record in `source` (his first one), a record of `target` with the same name and
// inputs (basic pay, post allowance, seniority pay) and the reward and penalty totals of his
// `target` details (0 without any); the computed columns are left to the recalculation. Employees
// who have a record in `target` already, and numbers no longer in the employee table, are skipped.
// `progress` hears how many of how many are done and stops the work by returning false (it then
// throws Stopped). Throws DbError.
struct NewMonth {
    QList<qint64> created; // the keys of the new records
    QStringList alreadyThere;
    QStringList notEmployed;
};
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};
NewMonth createMonth(const ConnectionPtr &connection, const QString &source, const QString &target,
                     const std::function<bool(int done, int total)> &progress = {});

} // namespace SalaryRecords

// Runs `work` inside a transaction of the connection that holds the salary table's write lock (as
// a roll-up takes it), and commits; a throw rolls everything back and goes on to the caller.
void InSalaryWrite(const ConnectionPtr &connection, const std::function<void()> &work);
