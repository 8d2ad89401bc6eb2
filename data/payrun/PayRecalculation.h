#pragma once

#include "Database.h"
#include "PayInputs.h"
#include "PayRules.h"
#include "SalaryCalculation.h"
#include "SalaryRecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <stdexcept>

// What the calculation reads of the catalog besides the salary records: the rule sets, the
// employees' own bases and deductions, and the months closed. Read once, it serves any number of
// records.
struct PayLookups {
    QList<PayRules> rules;
    QHash<QString, QList<ContributionBases::Base>> bases;
    QHash<QString, QList<AdditionalDeductions::Deduction>> deductions;
    QSet<QString> closed; // when they were read
    // Of every employee, or of one only. Throws DbError.
    static PayLookups read(const ConnectionPtr &connection, const QString &onlyEmployee = {});
};

// Keeps the stored pay of salary records in line with their inputs and the rules of their month:
// whatever writes an input column (a roll-up, a recalculation of a month) has the computed
// columns recalculated in the same transaction, on the same connection. Under cumulative
// withholding a record's tax depends on the employee's earlier records of the year, so a record
// recalculated there takes his later records of the year along, in month order. Records of closed
// months are left as they are.
class PayRecalculation {
public:
    // Reads the rule sets and the employees' own bases and deductions (of one employee only, when
    // the work is his alone). Throws DbError.
    explicit PayRecalculation(ConnectionPtr connection, const QString &onlyEmployee = {});
    // With what was read already.
    PayRecalculation(ConnectionPtr connection, PayLookups lookups);

    // The records of these keys (and the later ones they take along). Returns the keys of the
    // records whose computed columns changed. Throws DbError.
    QList<qint64> records(const QList<qint64> &ids);

    // Stores these records, whose `inputs` columns were changed here and are not written yet: those
    // columns, with the computed columns recalculated from them in the same writes, and the later
    // records they take along. Returns the keys of the records whose computed columns changed.
    // Throws SalaryRecords::WriteRefused when a write fails, DbError otherwise.
    QList<qint64> store(const QList<SalaryRecords::StoredPay> &records, const QStringList &inputs);

    // Every record of a month (and the later ones they take along). `progress` hears how many of how
    // many employees are done and stops the work by returning false: then Cancelled is thrown and
    // nothing has been written. A closed month is refused (DbError). Throws DbError.
    // A record of the month with an empty input cannot be calculated: its computed columns are
    // written NULL, so that no pay or tax of its earlier inputs stays to count as withheld, and it is
    // listed with the inputs it lacks.
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    struct NotCalculated {
        qint64 id = 0;
        QString employee;
        QStringList missing; // the empty input columns
    };
    struct MonthResult {
        QList<qint64> changed; // the records whose computed columns changed
        QList<NotCalculated> notCalculated;
    };
    MonthResult month(const QString &month, const std::function<bool(int done, int total)> &progress = {});

    // What the calculation of one record needs from the catalog: the rules of its month, the
    // employee's own base, and his stored records of the year before that month (the record with
    // key `exceptId` left out). Throws DbError.
    SalaryContext contextFor(const QString &employee, const QString &month, const QVariant &exceptId);

private:
    using Records = QList<SalaryRecords::StoredPay>;
    // Recalculates `records` of one employee (in month and key order, every one of each year that
    // has a chosen one): those for which `chosen` holds, and under cumulative withholding every later
    // one of the same year. `earlier` is what the year held before the first of the records, when
    // they do not start with its first month. Returns the ones whose computed columns changed.
    // With `notCalculated`, a chosen record with an empty input has its computed columns cleared
    // and is listed there.
    Records recalculate(Records records, const std::function<bool(const SalaryRecords::StoredPay &)> &chosen,
                        const YearToDate &earlier = {}, QList<NotCalculated> *notCalculated = nullptr);
    // The year so far of an employee from what his earlier months add up to.
    YearToDate yearSoFar(const QString &employee, const QHash<QString, SalaryRecords::PaySums> &sums) const;
    // `records` recalculated with the stored records of their years that the rules make them depend
    // on or take along; returns those whose computed columns changed, `records` among them as given.
    Records recalculateWithYears(const Records &records);
    SalaryContext contextOf(const QString &employee, const QString &month, const PayRules &rules) const;
    // Recalculates one record with the year so far before it; whether its computed columns changed.
    bool calculateRecord(SalaryRecords::StoredPay &record, const PayRules &rules,
                         const YearToDate &before) const;
    // Clears the computed columns of a record with an empty input; the inputs it lacks, or none when
    // it has them all (and is left as it was).
    QStringList clearUncalculable(SalaryRecords::StoredPay &record) const;
    // Whether a month is written yyyy-MM, and its rules: looked up once a month and kept, since a
    // year of records asks at every record. The reference lasts until the next look-up.
    struct MonthRules {
        bool salaryMonth = false;
        PayRules rules;
        // Cumulative withholding holds in this month or a later one of its year: a record of the
        // month then depends on the year's earlier records, or the later ones on it.
        bool yearCounts = false;
    };
    const MonthRules &rulesOf(const QString &month);

    ConnectionPtr m_connection;
    PayLookups m_lookups;
    QHash<QString, MonthRules> m_months;
};
