#pragma once

#include "PayMonthEditor.h"
#include "PayRecalculation.h"
#include "SalaryCalculation.h"

#include <QHash>
#include <QSet>

class QPushButton;

// The salary window (form gzxx): the salary records, each with its pay worked out from its inputs.
class SalaryWindow : public PayMonthEditor {
    Q_OBJECT
public:
    explicit SalaryWindow(QWidget *parent = nullptr);

    QPushButton *Command1;
    QPushButton *Command2; // 核算本月
    QPushButton *cmdNewMonth;
    QPushButton *cmdCloseMonth; // closes a month, or reopens a closed one

protected:
    void rowsOpened() override;
    bool acceptsMonth(const QString &month) override;
    bool acceptsEmployee(const QString &employee) override;

private:
    // Asks before a second record of an employee's month; an unknown answer lets it through.
    bool confirmOnlyRecord(const QString &employee, const QString &month);
    // Brings the current record's computed columns into line with its inputs, by the rules of its
    // month.
    void calculate();
    // What the calculation of the current record needs from the catalog, read once per record.
    SalaryContext currentContext();
    // The rules, bases and deductions of every employee, read once for all records: again after the
    // rows are read again or a record is saved, and once the program changed any of them.
    const PayLookups &lookups(const ConnectionPtr &connection);
    void dropLookups();
    // An input the amount type cannot hold stops the calculation, with a message naming the field
    // (once for the record).
    bool inputsCalculable();
    // A saved record's later records of the year, under cumulative withholding, follow it.
    void recalculateLaterRecords(int row);
    // Every record of a month, in one transaction, with progress.
    void recalculateMonth();
    // Nothing of the window pending, as work on whole months needs: false, told why, when an add or
    // an edit is under way or the record shown could not be saved.
    bool savedBeforeMonthWork(const QString &work);
    // A command of MonthCommands, for super administrators; the rows are read again after it.
    void monthWork(bool (*work)(const QString &));
    int column(const QString &name);

    bool m_calculating = false;
    QHash<QString, int> m_columns;            // of the recordset, by name
    QHash<QString, SalaryContext> m_contexts; // by employee, month and key
    std::optional<PayLookups> m_lookups;
    quint64 m_lookupsGeneration = 0;
    QSet<QString> m_told; // the records and fields already named as out of range
};
