/*
 * Recalculates the computed columns of salary records and writes back the ones that change. A
 * recalculation starts from a list of records (records() and store()) or from a whole month
 * (month()); in each case the rules of the month decide whether a record is worked out alone or
 * along with others of its employee's year. For a year, recalculate() walks one employee's records
 * in month order, carrying a running total that each later month is calculated against. Rule sets,
 * bases, deductions and closed months are held from construction on, and the rules found for a
 * month are cached. The functions that write collect their results first and write at the end,
 * without opening a transaction themselves.
 */
#include "PayRecalculation.h"

#include "DbError.h"
#include "MonthClosings.h"
#include "PayRuleSets.h"

#include <QSqlError>

#include <QSet>
#include <algorithm>

namespace {

using SalaryRecords::StoredPay;

// Takes the first four characters whatever the form, so the result is a year only for a month
// written yyyy-MM; callers check that through rulesOf() or IsSalaryMonth().
QString yearOf(const QString &month)
{
    return month.left(4);
}

// The calculation's view of a stored record.
SalaryRecordFields fieldsOf(StoredPay &record)
{
    // Both functions hold the record by reference, so the result may be used only while the record
    // lives. A column that has no place in the pay amounts reads as empty, and a value set for it
    // is dropped.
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

// A month's record counted into the year so far, as cumulative withholding counts it; every record
// of the year is, so the columns' places are found once.
void count(YearToDate &ytd, const StoredPay &r)
{
    namespace C = SalaryColumn;
    // The order matters: the sums below pick the columns by their position in this array.
    static const std::array<int, 7> at = {SalaryRecords::payIndex(C::GrossPay),
                                          SalaryRecords::payIndex(C::PenaltyTotal),
                                          SalaryRecords::payIndex(C::MedicalInsurance),
                                          SalaryRecords::payIndex(C::PensionInsurance),
                                          SalaryRecords::payIndex(C::HousingFund),
                                          SalaryRecords::payIndex(C::UnemploymentInsurance),
                                          SalaryRecords::payIndex(C::Tax)};
    // An empty amount counts as zero, so a record whose pay was cleared adds nothing for those
    // columns.
    const auto value = [&](int i) { return r.amounts[at[i]].value_or(Amount()); };
    // Penalties come off the gross: 8000 gross with 200 of penalties adds 7800 to the income.
    ytd.income += value(0) - value(1);
    ytd.specialDeductions += value(2) + value(3) + value(4) + value(5);
    ytd.taxWithheld += value(6);
}

// The months of a salary month's year before it.
QStringList monthsBefore(const QString &month)
{
    QStringList before;
    // "2026-03" gives "2026-01" and "2026-02"; January gives an empty list. The zero padding keeps
    // the text equal to the stored form of a month.
    for (int m = 1; m < month.right(2).toInt(); ++m)
        before << yearOf(month) + u'-' + QString::number(m).rightJustified(2, u'0');
    return before;
}

QList<qint64> keysOf(const QList<StoredPay> &records)
{
    QList<qint64> keys;
    for (const StoredPay &r : records)
        keys << r.id;
    return keys;
}

} // namespace

// `onlyEmployee` narrows the bases and deductions only; the rule sets and closed months are read
// without it.
PayLookups PayLookups::read(const ConnectionPtr &connection, const QString &onlyEmployee)
{
    return {PayRuleSets::all(connection), ContributionBases::load(connection, onlyEmployee),
            AdditionalDeductions::load(connection, onlyEmployee), MonthClosings::closedOn(connection)};
}

// The connection is copied, not moved, into the delegated call: read() uses it in the same
// argument list, and the order in which arguments are evaluated is not fixed.
PayRecalculation::PayRecalculation(ConnectionPtr connection, const QString &onlyEmployee)
    : PayRecalculation(connection, PayLookups::read(connection, onlyEmployee))
{
}

PayRecalculation::PayRecalculation(ConnectionPtr connection, PayLookups lookups)
    : m_connection(std::move(connection)), m_lookups(std::move(lookups))
{
}

const PayRecalculation::MonthRules &PayRecalculation::rulesOf(const QString &month)
{
    auto it = m_months.find(month);
    if (it == m_months.end()) {
        MonthRules facts{IsSalaryMonth(month), PayRuleSets::inForce(m_lookups.rules, month)};
        // Looks from the month itself to December and stops at the first month under cumulative
        // withholding: for "2026-10" it tries 10, 11 and 12. A month of another form starts at 13,
        // so the loop is skipped and yearCounts stays false.
        for (int later = facts.salaryMonth ? month.right(2).toInt() : 13; later <= 12 && !facts.yearCounts;
             ++later) {
            const QString laterMonth = yearOf(month) + u'-' + QString::number(later).rightJustified(2, u'0');
            facts.yearCounts =
                PayRuleSets::inForce(m_lookups.rules, laterMonth).method == TaxMethod::CumulativeWithholding;
        }
        it = m_months.insert(month, std::move(facts));
    }
    return *it;
}

// Of the year to date only the month's own additional deduction is filled in here; the totals of
// the earlier months are left for the caller to add.
SalaryContext PayRecalculation::contextOf(const QString &employee, const QString &month,
                                          const PayRules &rules) const
{
    // Built in place: the default of the rules would make a table only to drop it.
    SalaryContext context{rules, ContributionBases::inForce(m_lookups.bases.value(employee), month), {}};
    context.yearToDate.currentAdditionalDeductions =
        AdditionalDeductions::forMonth(m_lookups.deductions.value(employee), month);
    return context;
}

bool PayRecalculation::calculateRecord(StoredPay &record, const PayRules &rules,
                                       const YearToDate &before) const
{
    // A value beyond what the program holds is left for the salary window to name; nothing of the
    // record is overwritten on a guess. A closed month keeps what it was closed with; it still
    // counts into the year as it stands.
    if (!record.readable || m_lookups.closed.contains(record.month))
        return false;
    // Assigning `before` replaces the whole year to date, including the deduction contextOf()
    // found for this month, so that one is set aside and put back.
    SalaryContext context = contextOf(record.employee, record.month, rules);
    const Amount current = context.yearToDate.currentAdditionalDeductions;
    context.yearToDate = before;
    context.yearToDate.currentAdditionalDeductions = current;
    // The copy taken before the calculation is what tells a real change from a result equal to the
    // stored one, which needs no write.
    const auto amounts = record.amounts;
    CalculateSalary(fieldsOf(record), context);
    return record.amounts != amounts;
}

// An empty list also comes back for an unreadable record or one of a closed month, both left
// untouched; calculateRecord() then turns them down by the same test.
QStringList PayRecalculation::clearUncalculable(StoredPay &record) const
{
    QStringList missing;
    if (!record.readable || m_lookups.closed.contains(record.month))
        return missing;
    for (const QString &input : SalaryColumn::Inputs)
        if (!record.amounts[SalaryRecords::payIndex(input)])
            missing << input;
    if (!missing.isEmpty())
        for (const QString &column : SalaryRecords::ComputedColumns)
            record.amounts[SalaryRecords::payIndex(column)] = std::nullopt;
    return missing;
}

PayRecalculation::Records PayRecalculation::recalculate(Records ordered,
                                                        const std::function<bool(const StoredPay &)> &chosen,
                                                        const YearToDate &earlier,
                                                        QList<NotCalculated> *notCalculated)
{
    Records changed;
    const auto calculate = [&](StoredPay &record, const PayRules &rules, const YearToDate &before) {
        // Only chosen records are cleared, and only when the caller asked for the list. A later
        // record taken along goes to the calculation even with an empty input.
        if (notCalculated && chosen(record)) {
            const auto amounts = record.amounts;
            if (const QStringList missing = clearUncalculable(record); !missing.isEmpty()) {
                notCalculated->append({record.id, record.employee, missing});
                // The record is listed in any case, but goes among the changed ones only if
                // clearing altered something; one already empty is not written again.
                if (record.amounts != amounts)
                    changed.append(record);
                return;
            }
        }
        if (calculateRecord(record, rules, before))
            changed.append(record);
    };

    // Months of another form stand alone: no year to count them into.
    qsizetype i = 0;
    // This pass handles only months not written yyyy-MM; the walk through the years below skips
    // them, so no record is calculated twice.
    for (StoredPay &record : ordered)
        if (chosen(record)) {
            const MonthRules &month = rulesOf(record.month);
            if (!month.salaryMonth)
                calculate(record, month.rules, {});
        }

    // A year's months in order; the year so far counts the months before each, with what their
    // records hold after their own recalculation.
    bool firstYear = true;
    while (i < ordered.size()) {
        if (!rulesOf(ordered[i].month).salaryMonth) {
            ++i;
            continue;
        }
        const QString year = yearOf(ordered[i].month);
        // `earlier` belongs to the year of the first record only; a following year starts from
        // zero.
        YearToDate ytd = firstYear ? earlier : YearToDate();
        firstYear = false;
        bool takingAlong = false; // an earlier record of the year was recalculated
        while (i < ordered.size()) {
            const QString month = ordered[i].month;
            const MonthRules &facts = rulesOf(month);
            // A month of another form may sort among the year's ("2026-1" before "2026-10"): it
            // neither counts into the year nor ends it.
            if (!facts.salaryMonth) {
                ++i;
                continue;
            }
            if (QStringView(month).left(4) != year)
                break;
            // This refers into the cache of rulesOf(), so nothing in the loop below may look up
            // another month: an insertion could move the entry.
            const PayRules &rules = facts.rules;
            const bool cumulative = rules.method == TaxMethod::CumulativeWithholding;
            // Taken before the month's records are counted, so that two records of one month are
            // calculated against the same totals and neither sees the other. With January records
            // of 5000 and 3000 gross and no penalties, both start from an income of 0, and
            // February starts from 8000.
            const YearToDate before = ytd;
            bool recalculatedHere = false;
            for (; i < ordered.size() && ordered[i].month == month; ++i) {
                StoredPay &record = ordered[i];
                // A record not chosen is recalculated only if an earlier month was and its own
                // month is under cumulative withholding; otherwise its stored amounts are just
                // counted.
                if (chosen(record) || (takingAlong && cumulative)) {
                    calculate(record, rules, before);
                    recalculatedHere = true;
                }
                // Counted after the calculation, so the following months see the new tax. Records
                // left alone, such as those of a closed month, count with what they hold.
                count(ytd, record);
            }
            // Months and deductions are added once a month, however many records it has, and a
            // month without a record is not counted. The loop above has passed at least one
            // record, so `i - 1` is a valid index.
            ytd.months += 1;
            ytd.additionalDeductions +=
                AdditionalDeductions::forMonth(m_lookups.deductions.value(ordered[i - 1].employee), month);
            // Set only when the month is finished, so a recalculated record takes along later
            // months but not the other records of its own.
            takingAlong = takingAlong || recalculatedHere;
        }
    }
    return changed;
}

// No input columns are named, since these records come straight from the catalog and only their
// computed columns can differ.
QList<qint64> PayRecalculation::records(const QList<qint64> &ids)
{
    return ids.isEmpty() ? QList<qint64>() : store(SalaryRecords::payOfIds(m_connection, ids), {});
}

QList<qint64> PayRecalculation::store(const Records &records, const QStringList &inputs)
{
    // Each record written once, with what changed of it.
    Records inputsAndPay, payOnly, inputsOnly, withYear;
    // Under the monthly table a record depends on nothing but itself: the common case goes
    // straight through.
    for (const StoredPay &r : records) {
        const MonthRules &month = rulesOf(r.month);
        if (month.yearCounts) {
            withYear.append(r);
            continue;
        }
        StoredPay record = r;
        (calculateRecord(record, month.rules, {}) ? inputsAndPay : inputsOnly).append(std::move(record));
    }
    QList<qint64> changed = keysOf(inputsAndPay);
    if (!withYear.isEmpty()) {
        QSet<qint64> given, recalculated;
        for (const StoredPay &r : withYear)
            given.insert(r.id);
        for (const StoredPay &r : recalculateWithYears(withYear)) {
            recalculated.insert(r.id);
            changed << r.id;
            (given.contains(r.id) ? inputsAndPay : payOnly).append(r);
        }
        // recalculateWithYears() returns only records whose pay changed; without this step the new
        // inputs of the others would be lost.
        for (const StoredPay &r : withYear)
            if (!recalculated.contains(r.id))
                inputsOnly.append(r);
    }
    SalaryRecords::writePay(m_connection, inputsAndPay, inputs + SalaryRecords::ComputedColumns);
    SalaryRecords::writePay(m_connection, payOnly, SalaryRecords::ComputedColumns);
    SalaryRecords::writePay(m_connection, inputsOnly, inputs);
    return changed;
}

// Expects records whose inputs may be newer than the stored ones, and joins to them the stored
// rest of their years, so that each employee's months can be walked as a whole.
PayRecalculation::Records PayRecalculation::recalculateWithYears(const Records &records)
{
    QSet<qint64> given;
    QHash<QString, Records> byEmployee;
    QHash<QString, QSet<QString>> employeesOfYear;
    for (const StoredPay &r : records) {
        given.insert(r.id);
        byEmployee[r.employee].append(r);
        if (rulesOf(r.month).yearCounts)
            employeesOfYear[yearOf(r.month)].insert(r.employee);
    }
    // The rest of those years in one read each, the given records as given.
    for (auto year = employeesOfYear.cbegin(); year != employeesOfYear.cend(); ++year) {
        QStringList employees(year->begin(), year->end());
        // A QSet has no fixed order; sorting gives the same list for the same employees.
        employees.sort();
        for (StoredPay &r : SalaryRecords::payOfYear(m_connection, year.key(), employees))
            if (!given.contains(r.id))
                byEmployee[r.employee].append(std::move(r));
    }
    Records changed;
    for (Records &own : byEmployee) {
        // recalculate() relies on this order. Months sort rightly as text thanks to their zero
        // padding, and the key settles ties. With May given and February and July stored, February
        // is only counted, May is recalculated, and July follows if it is under cumulative
        // withholding.
        std::stable_sort(own.begin(), own.end(), [](const StoredPay &a, const StoredPay &b) {
            return std::tie(a.month, a.id) < std::tie(b.month, b.id);
        });
        changed << recalculate(std::move(own), [&](const StoredPay &r) { return given.contains(r.id); });
    }
    return changed;
}

PayRecalculation::MonthResult PayRecalculation::month(const QString &month,
                                                      const std::function<bool(int, int)> &progress)
{
    if (m_lookups.closed.contains(month))
        throw DbError(MonthClosings::Refusal(month));
    // The month's own records are the chosen ones. Where the year counts, the later months of the
    // year come along, and the months before are needed only as what they add up to: one row of
    // sums an employee rather than all his records.
    const bool withYear = rulesOf(month).yearCounts;
    // With the year counting, "2026-05" reads "2026-05" to "2026-12"; otherwise the range is the
    // one month.
    const QList<StoredPay> rows =
        SalaryRecords::payOfMonths(m_connection, month, withYear ? yearOf(month) + u"-12"_qs : month);
    QHash<QString, SalaryRecords::PaySums> earlier;
    if (withYear)
        earlier = SalaryRecords::paySumsOfMonths(m_connection, monthsBefore(month));
    // Relies on the rows of an employee standing together. Rows of A, A, B give 0 and 2, then 3 as
    // the end: A has rows 0 to 1 and B has row 2.
    QList<qsizetype> starts; // of each employee's records, and the end
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i - 1].employee != rows[i].employee)
            starts << i;
    const qsizetype employees = starts.size();
    starts << rows.size();
    const auto inMonth = [&](const StoredPay &r) { return r.month == month; };
    Records changed;
    MonthResult result;
    for (qsizetype e = 0; e < employees; ++e) {
        // Asked before every hundredth employee, starting with the first, to keep the calls few.
        if (progress && e % 100 == 0 && !progress(int(e), int(employees)))
            throw Cancelled();
        const auto first = rows.begin() + starts[e], last = rows.begin() + starts[e + 1];
        // An employee with records only in later months has nothing chosen, so there is nothing to
        // recalculate or take along.
        if (std::any_of(first, last, inMonth))
            changed << recalculate(Records(first, last), inMonth, yearSoFar(first->employee, earlier),
                                   &result.notCalculated);
    }
    // The last chance to stop: the write follows, and nothing has been stored before it.
    if (progress && !progress(int(employees), int(employees)))
        throw Cancelled();
    SalaryRecords::writePay(m_connection, changed, SalaryRecords::ComputedColumns);
    result.changed = keysOf(changed);
    return result;
}

// Must add up to what count() and recalculate() would have reached by walking the same months, or
// a month's tax would depend on which way it was calculated. An employee without sums starts from
// zero.
YearToDate PayRecalculation::yearSoFar(const QString &employee,
                                       const QHash<QString, SalaryRecords::PaySums> &sums) const
{
    const auto own = sums.constFind(employee);
    if (own == sums.cend())
        return {};
    YearToDate ytd;
    // The number of months that have sums, not the calendar position: records in January and March
    // make 2.
    ytd.months = int(own->months.size());
    ytd.income = own->income;
    ytd.specialDeductions = own->contributions;
    ytd.taxWithheld = own->tax;
    const auto deductions = m_lookups.deductions.value(employee);
    for (const QString &month : own->months)
        ytd.additionalDeductions += AdditionalDeductions::forMonth(deductions, month);
    return ytd;
}

SalaryContext PayRecalculation::contextFor(const QString &employee, const QString &month,
                                           const QVariant &exceptId)
{
    SalaryContext context = contextOf(employee, month, rulesOf(month).rules);
    // Here the month's own method decides, not yearCounts: a later switch to cumulative
    // withholding does not alter this record's own calculation.
    if (context.rules.method != TaxMethod::CumulativeWithholding || !IsSalaryMonth(month))
        return context;
    const Amount current = context.yearToDate.currentAdditionalDeductions;
    // Only months before `month` are read, so `exceptId` matters when the record is stored under
    // an earlier one: a March record being calculated for May would otherwise count itself. A null
    // key is passed as -1.
    context.yearToDate =
        yearSoFar(employee, SalaryRecords::paySumsOfMonths(m_connection, monthsBefore(month), employee,
                                                           exceptId.isNull() ? -1 : exceptId.toLongLong()));
    // yearSoFar() leaves the current month's deduction unset, so the value from contextOf() is put
    // back.
    context.yearToDate.currentAdditionalDeductions = current;
    return context;
}
