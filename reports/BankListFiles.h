#pragma once

#include "BankAccounts.h"
#include "OutputFile.h"

#include <QString>

// The bank's list of salary transfers as a file for the bank's portal: the employees with an account
// and a net pay, numbered, with their count and total; then, apart, the employees the list cannot
// pay, with the reason, so that none is left out unseen.
struct BankListTable {
    QString company;
    QStringList months;
    std::optional<QString> department;
    QList<BankList::Line> paid;   // an account and a net pay
    QList<BankList::Line> unpaid; // no account, or no net pay
    Amount paidTotal;

    static BankListTable of(const QString &company, const QStringList &months,
                            const std::optional<QString> &department, const QList<BankList::Line> &lines);
    QString title() const;
};

// Why the list cannot pay an employee.
QString UnpaidReason(const BankList::Line &line);
// The captions of the list and of the employees apart.
QStringList BankListCaptions();
QStringList UnpaidCaptions();
inline const QString UnpaidHeading = QStringLiteral("以下员工未列入代发：");

enum class CsvEncoding { Utf8WithBom, Gbk };

// CSV lines ending in CR LF. With GBK, a text that GBK cannot hold fails the whole file, naming it.
OutputResult WriteBankListCsv(const BankListTable &table, const OutputTarget &target, CsvEncoding encoding);
// The same rows as a workbook, the total a SUM formula.
OutputResult WriteBankListWorkbook(const BankListTable &table, const OutputTarget &target);
