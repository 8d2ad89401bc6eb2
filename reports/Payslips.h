#pragma once

#include "Amount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Recordset;

// What a payslip shows: one salary record with its month, the employee's number, name and
// department, and every amount column under its caption, in sections.

struct PayslipSection {
    QString caption;     // "应发项目"
    QStringList columns; // the amount columns of 工资表 it shows, by their names, which are the captions
};
// The sections of a slip, inputs with the gross pay first, then the deductions; the net pay stands
// apart, in figures, below them.
const QList<PayslipSection> &PayslipSections();
// Every amount column of a slip: the sections' in order, then 实发工资.
const QStringList &PayslipAmountColumns();

struct Payslip {
    QString month;
    QString employeeNumber;
    QString employeeName;
    QString department;
    QList<std::optional<Amount>> amounts; // by PayslipAmountColumns; NULL stays NULL
    std::optional<Amount> netPay() const { return amounts.value(amounts.size() - 1); }
};

// The slips to write, one at a time, so that a month of thousands costs no more memory than one.
class PayslipSource {
public:
    virtual ~PayslipSource() = default;
    virtual int count() const = 0;
    // Fills the next slip; false after the last.
    virtual bool next(Payslip &slip) = 0;
};

// The salary records of the months, of one department when given, in the order of month and
// employee number (SalaryView::MonthRecords). Throws DbError.
std::unique_ptr<PayslipSource> PayslipsOfMonths(const QStringList &months,
                                                const std::optional<QString> &department);
// The rows of a recordset over VIEW1 (the salary search's), in its order, without moving it; a
// column it lacks is empty on every slip.
std::unique_ptr<PayslipSource> PayslipsOfRecords(const Recordset &records);
