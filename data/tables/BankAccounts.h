#pragma once

#include "Amount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// 员工银行账户表: each employee's bank account, one per employee id, for the bank's list of salary
// transfers. Deleting an employee leaves his account, as it leaves his salary records.
namespace BankAccounts {

inline const QString Table = QStringLiteral("员工银行账户表");
inline const QString EmployeeColumn = QStringLiteral("员工ID");
inline const QString BankColumn = QStringLiteral("开户银行");
inline const QString AccountColumn = QStringLiteral("银行账号");
// The widths of the columns on every engine.
constexpr int BankLength = 50;
constexpr int AccountLength = 40;

struct Account {
    QString bank;
    QString number;
    friend bool operator==(const Account &, const Account &) = default;
};

// These throw DbError.
// The employee's account; nullopt when he has none.
std::optional<Account> ofEmployee(const QString &employeeId);
// Adds the account or replaces the one the employee has.
void save(const QString &employeeId, const Account &account);
// Removes the employee's account, if any.
void remove(const QString &employeeId);

} // namespace BankAccounts

// The bank's list of one month's salary transfers: each salary record with the employee's name,
// identity card number, account and net pay.
namespace BankList {

struct Line {
    QString employeeNumber;
    QString name;
    QString idCard;
    QString department;
    std::optional<BankAccounts::Account> account; // nullopt: the employee has none
    std::optional<Amount> netPay;
};

// The salary records of the months (one department's when given), in the order of department and
// employee number. Throws DbError.
QList<Line> forMonths(const QStringList &months, const std::optional<QString> &department);

} // namespace BankList
