/*
 * Recomputes the amounts of stored salary records and writes back the ones that changed. The
 * constructor loads rules, contribution bases and additional deductions once, and the later
 * calculations share them. records() and month() both gather an employee's records year by year
 * and hand them to recalculate(), which walks the months in order while adding up the year so far;
 * the collected changes are then written in one call at the end. contextFor() builds the same kind
 * of year-to-date figures for one month without calculating. InSalaryWrite() stands apart: it runs
 * a caller's work inside a transaction begun on the salary table.
 */
#include "PayRecalculation.h"

#include "DbError.h"
#include "PayRuleSets.h"

#include <QSqlError>

#include <QSet>
#include <algorithm>

namespace {

using SalaryRecords::StoredPay;

QString yearOf(const QString &month)
{
    return month.left(4);
}

// The calculation's view of a stored record.
SalaryRecordFields fieldsOf(StoredPay &record)
{
    // Both functions hold a reference to the record, so they must not outlive it. A column
    // payIndex() does not know reads as no value, and a write to it is dropped.
    return {[&record](const QString &column) -> std::optional<Amount> {
                const int i = SalaryRecords::payIndex(column);
                return i < 0 ? std::nullopt : record.amounts[i];
            },
            [&record](const QString &column, const std::optional<Amount> &value) {
                const int i = SalaryRecords::payIndex(column);
                if (i >= 0)
                    record.amounts[i] = value;
            }};
}

// A missing amount counts as a default Amount. The index is used unchecked, so the column has to
// be one that payIndex() knows.
Amount valueOf(const StoredPay &record, const QString &column)
{
    return record.amounts[SalaryRecords::payIndex(column)].value_or(Amount());
}

// A month's record counted into the year so far, as cumulative withholding counts it.
void count(YearToDate &ytd, const StoredPay &r)
{
    namespace C = SalaryColumn;
    // Penalties come off the gross pay first: 5000 gross with 200 in penalties adds 4800 to the
    // income.
    ytd.income += valueOf(r, C::GrossPay) - valueOf(r, C::PenaltyTotal);
    ytd.specialDeductions += valueOf(r, C::MedicalInsurance) + valueOf(r, C::PensionInsurance) +
                             valueOf(r, C::HousingFund) + valueOf(r, C::UnemploymentInsurance);
    ytd.taxWithheld += valueOf(r, C::Tax);
}

QList<qint64> keysOf(const QList<StoredPay> &records)
{
    QList<qint64> keys;
    for (const StoredPay &r : records)
        keys << r.id;
    return keys;
}

} // namespace

// Whatever the work throws rolls the transaction back and reaches the caller unchanged. When the
// transaction cannot be begun, the work does not run at all.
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
        // The error text is taken before the rollback, which may replace the connection's last
        // error.
        const DbError error(ErrorDescription(db.lastError()));
        db.rollback();
        throw error;
    }
}

// The loads use m_connection because the parameter has already been moved from, so the class must
// declare m_connection ahead of the other three members.
PayRecalculation::PayRecalculation(ConnectionPtr connection, const QString &onlyEmployee)
    : m_connection(std::move(connection)), m_rules(PayRuleSets::all(m_connection)),
      m_bases(ContributionBases::load(m_connection, onlyEmployee)),
      m_deductions(AdditionalDeductions::load(m_connection, onlyEmployee))
{
}

// Fills in only what depends on the month itself. The totals of earlier months stay at their
// defaults for the caller to supply.
SalaryContext PayRecalculation::contextOf(const QString &employee, const QString &month) const
{
    SalaryContext context;
    context.rules = PayRuleSets::inForce(m_rules, month);
    context.contributionBase = ContributionBases::inForce(m_bases.value(employee), month);
    context.yearToDate.currentAdditionalDeductions =
        AdditionalDeductions::forMonth(m_deductions.value(employee), month);
    return context;
}

// Expects the records of one employee, with the salary months ascending and equal months side by
// side, since years and months are recognised as runs of neighbours. Works on a copy and returns
// only the records whose amounts came out different.
PayRecalculation::Records PayRecalculation::recalculate(const Records &records,
                                                        const std::function<bool(const StoredPay &)> &chosen)
{
    Records changed;
    const auto calculate = [&](StoredPay &record, const YearToDate &before) {
        // A value beyond what the program holds is left for the salary window to name; nothing of
        // the record is overwritten on a guess.
        if (!record.readable)
            return;
        SalaryContext context = contextOf(record.employee, record.month);
        // Assigning the year so far replaces the whole structure, so this month's own deduction is
        // kept aside and put back.
        const Amount current = context.yearToDate.currentAdditionalDeductions;
        context.yearToDate = before;
        context.yearToDate.currentAdditionalDeductions = current;
        const auto amounts = record.amounts;
        CalculateSalary(fieldsOf(record), context);
        if (record.amounts != amounts)
            changed.append(record);
    };

    // Months of another form stand alone: no year to count them into.
    qsizetype i = 0;
    Records ordered = records;
    for (StoredPay &record : ordered)
        if (!IsSalaryMonth(record.month) && chosen(record))
            calculate(record, {});

    // A year's months in order; the year so far counts the months before each, with what their
    // records hold after their own recalculation.
    while (i < ordered.size()) {
        if (!IsSalaryMonth(ordered[i].month)) {
            ++i;
            continue;
        }
        const QString year = yearOf(ordered[i].month);
        YearToDate ytd;
        bool takingAlong = false; // an earlier record of the year was recalculated
        while (i < ordered.size() && IsSalaryMonth(ordered[i].month) && yearOf(ordered[i].month) == year) {
            const QString month = ordered[i].month;
            // Records of the same month all start from this snapshot, so a second record in March
            // is calculated on January and February and not on the first March record.
            const YearToDate before = ytd;
            bool recalculatedHere = false;
            for (; i < ordered.size() && ordered[i].month == month; ++i) {
                StoredPay &record = ordered[i];
                const bool cumulative =
                    PayRuleSets::inForce(m_rules, month).method == TaxMethod::CumulativeWithholding;
                // With only March chosen, January and February are counted as stored, March is
                // recalculated, and April onwards follows wherever cumulative withholding is in
                // force, because those months' tax builds on March. A later month under another
                // method is left as it is but still counted.
                if (chosen(record) || (takingAlong && cumulative)) {
                    calculate(record, before);
                    recalculatedHere = true;
                }
                count(ytd, record);
            }
            // The month and its deduction are counted once, however many records the month has;
            // any of its records can supply the employee, here the last one passed.
            ytd.months += 1;
            ytd.additionalDeductions +=
                AdditionalDeductions::forMonth(m_deductions.value(ordered[i - 1].employee), month);
            // Set only after the month is finished, so a chosen record does not pull along others
            // of its own month.
            takingAlong = takingAlong || recalculatedHere;
        }
    }
    return changed;
}

QList<qint64> PayRecalculation::records(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    const QList<StoredPay> chosenRecords = SalaryRecords::payOfIds(m_connection, ids);
    const QSet<qint64> chosen(ids.begin(), ids.end());
    // Per employee: the chosen records, and his later records of a year where a chosen one stands.
    QHash<QString, QSet<QString>> years;
    QHash<QString, Records> byEmployee;
    for (const StoredPay &r : chosenRecords) {
        // Creates the entry even when nothing is appended, so that an employee whose chosen
        // records are all in salary months is still visited below. Those records are not added
        // here because the year's load brings them in; adding them would make duplicates.
        byEmployee[r.employee];
        if (IsSalaryMonth(r.month))
            years[r.employee].insert(yearOf(r.month));
        else
            byEmployee[r.employee].append(r);
    }
    Records changed;
    for (auto it = byEmployee.begin(); it != byEmployee.end(); ++it) {
        Records records = it.value();
        for (const QString &year : years.value(it.key()))
            records << SalaryRecords::payOfMonths(m_connection, year + u"-01"_qs, year + u"-12"_qs, it.key());
        // The years come out of a set in no particular order, while recalculate() needs ascending
        // months.
        std::stable_sort(records.begin(), records.end(), [](const StoredPay &a, const StoredPay &b) {
            return std::tie(a.month, a.id) < std::tie(b.month, b.id);
        });
        changed << recalculate(records, [&](const StoredPay &r) { return chosen.contains(r.id); });
    }
    SalaryRecords::writeComputed(m_connection, changed);
    return keysOf(changed);
}

// Returns the keys of all changed records, which can include later months of the year that were
// taken along. Throws Cancelled when progress returns false.
QList<qint64> PayRecalculation::month(const QString &month, const std::function<bool(int, int)> &progress)
{
    // The whole year from its first month, so that the year so far is known; the month's own records
    // are the chosen ones.
    const bool inYear = IsSalaryMonth(month);
    const QList<StoredPay> rows = inYear ? SalaryRecords::payOfMonths(m_connection, yearOf(month) + u"-01"_qs,
                                                                      yearOf(month) + u"-12"_qs)
                                         : SalaryRecords::payOfMonths(m_connection, month, month);
    QList<Records> employees;
    for (const StoredPay &r : rows) {
        // A new group starts wherever the employee changes, so the rows must arrive with each
        // employee's records together and in month order; unlike in records(), nothing is sorted
        // here.
        if (employees.isEmpty() || employees.last().first().employee != r.employee)
            employees.append(Records());
        employees.last().append(r);
    }
    Records changed;
    for (qsizetype e = 0; e < employees.size(); ++e) {
        // With 250 employees progress is called with 0, 100 and 200, then with 250 after the loop.
        // Each of these calls comes before writeComputed(), so a cancelled run has written
        // nothing.
        if (progress && e % 100 == 0 && !progress(int(e), int(employees.size())))
            throw Cancelled();
        const Records &records = employees[e];
        if (std::none_of(records.begin(), records.end(),
                         [&](const StoredPay &r) { return r.month == month; }))
            continue;
        changed << recalculate(records, [&](const StoredPay &r) { return r.month == month; });
    }
    if (progress && !progress(int(employees.size()), int(employees.size())))
        throw Cancelled();
    SalaryRecords::writeComputed(m_connection, changed);
    return keysOf(changed);
}

// Only months before the given one are counted, and the record named by exceptId is left out,
// which matters when that record is stored under an earlier month. For other tax methods or month
// forms the year so far stays empty and no records are read.
SalaryContext PayRecalculation::contextFor(const QString &employee, const QString &month,
                                           const QVariant &exceptId)
{
    SalaryContext context = contextOf(employee, month);
    if (context.rules.method != TaxMethod::CumulativeWithholding || !IsSalaryMonth(month))
        return context;
    const qint64 except = exceptId.isNull() ? -1 : exceptId.toLongLong();
    QString previous;
    for (const StoredPay &r :
         SalaryRecords::payOfMonths(m_connection, yearOf(month) + u"-01"_qs, month, employee)) {
        if (r.month >= month || r.id == except)
            continue;
        // Rows of one month must be neighbours for this to count it once: January, February,
        // February gives two months but the amounts of three records.
        if (r.month != previous) {
            context.yearToDate.months += 1;
            context.yearToDate.additionalDeductions +=
                AdditionalDeductions::forMonth(m_deductions.value(employee), r.month);
            previous = r.month;
        }
        count(context.yearToDate, r);
    }
    return context;
}
