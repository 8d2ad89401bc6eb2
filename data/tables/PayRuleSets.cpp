/*
 * Loads the payroll rule sets with their tax brackets, writes a whole new list of them back, and
 * picks the one that applies to a month. Reading joins two queries in memory by the key of the
 * rule set. Writing deletes and inserts everything in one transaction, then announces the change.
 * The month order that reading produces is what the choice by month relies on.
 */
#include "PayRuleSets.h"

#include "DbError.h"
#include "PayInputs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace PayRuleSets {

namespace {

// NULL or unreadable values become a default Amount here, so a caller cannot tell them from a
// stored one.
Amount amountOf(const QVariant &value)
{
    return Amount::fromVariant(value).value_or(Amount());
}

// The rule set of one row of 工资规则, in the column order of the query below.
PayRules rulesOf(const QSqlQuery &row)
{
    PayRules rules;
    rules.effectiveMonth = row.value(1).toString();
    // A name that is not recognised falls back to a fixed choice instead of failing the load; the
    // three roundings below do the same, each with its own default.
    rules.method = TaxMethodFromName(row.value(2).toString()).value_or(TaxMethod::OldTable);
    rules.monthlyDeduction = amountOf(row.value(3));
    rules.medicalRate = amountOf(row.value(4));
    rules.pensionRate = amountOf(row.value(5));
    rules.housingRate = amountOf(row.value(6));
    rules.unemploymentRate = amountOf(row.value(7));
    // The two limits stay optional, unlike the rates: a missing floor or cap must remain
    // distinguishable from an amount.
    rules.baseFloor = Amount::fromVariant(row.value(8));
    rules.baseCap = Amount::fromVariant(row.value(9));
    rules.contributionRounding = RoundingFromName(row.value(10).toString()).value_or(Rounding::None);
    rules.taxRounding = RoundingFromName(row.value(11).toString()).value_or(Rounding::ToFen);
    rules.netRounding = RoundingFromName(row.value(12).toString()).value_or(Rounding::None);
    return rules;
}

} // namespace

QList<PayRules> all(const ConnectionPtr &connection)
{
    QList<PayRules> sets;
    // Runs parallel to `sets`: the key at a position belongs to the set at the same position, so
    // both must be appended together.
    QList<qint64> ids;
    {
        QSqlQuery rows =
            RunQuery(connection,
                     u"SELECT ID, 生效月份, 计税方法, 减除费用, 医疗保险比例, 养老保险比例, 住房公积金比例, "
                     u"失业保险比例, 缴费基数下限, 缴费基数上限, 缴费取整, 个税取整, 实发取整 "
                     u"FROM [工资规则] ORDER BY 生效月份"_qs,
                     {});
        while (rows.next()) {
            ids << rows.value(0).toLongLong();
            sets << rulesOf(rows);
        }
    }
    QSqlQuery taxRows = RunQuery(
        connection, u"SELECT 规则ID, 上限, 税率, 速算扣除数 FROM [税率表] ORDER BY 规则ID, 级数"_qs, {});
    while (taxRows.next()) {
        // A tax row whose key matches no loaded set gives -1 and is skipped. The query's order by
        // 级数 keeps each table's brackets in sequence.
        const qsizetype set = ids.indexOf(taxRows.value(0).toLongLong());
        if (set >= 0)
            sets[set].taxTable << TaxBracket{Amount::fromVariant(taxRows.value(1)),
                                             amountOf(taxRows.value(2)), amountOf(taxRows.value(3))};
    }
    return sets;
}

QList<PayRules> all()
{
    return all(OpenConnection());
}

void replaceAll(const QList<PayRules> &sets)
{
    const ConnectionPtr connection = OpenConnection();
    QSqlDatabase db = connection->database();
    if (!db.transaction())
        throw DbError(ErrorDescription(db.lastError()));
    try {
        // Tax rows go first because they refer to the rule sets by 规则ID.
        RunQuery(connection, u"DELETE FROM [税率表]"_qs, {});
        RunQuery(connection, u"DELETE FROM [工资规则]"_qs, {});
        // Columns in brackets, as every engine takes them; a set is found again by its month, which
        // is unique.
        const QString insertSet = u"INSERT INTO [工资规则] (生效月份, 计税方法, 减除费用, 医疗保险比例, "
                                  u"养老保险比例, 住房公积金比例, "
                                  u"失业保险比例, 缴费基数下限, 缴费基数上限, 缴费取整, 个税取整, 实发取整) "
                                  u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;
        const QString insertRow =
            u"INSERT INTO [税率表] (规则ID, 级数, 上限, 税率, 速算扣除数) VALUES (?, ?, ?, ?, ?)"_qs;
        for (const PayRules &set : sets) {
            RunQuery(connection, insertSet,
                     {set.effectiveMonth, TaxMethodName(set.method), set.monthlyDeduction.toVariant(),
                      set.medicalRate.toVariant(), set.pensionRate.toVariant(), set.housingRate.toVariant(),
                      set.unemploymentRate.toVariant(), Amount::toVariant(set.baseFloor),
                      Amount::toVariant(set.baseCap), RoundingName(set.contributionRounding),
                      RoundingName(set.taxRounding), RoundingName(set.netRounding)});
            QSqlQuery found = RunQuery(connection, u"SELECT ID FROM [工资规则] WHERE 生效月份 = ?"_qs,
                                       {set.effectiveMonth});
            const QVariant id = found.next() ? found.value(0) : QVariant();
            // Ends the lookup before further statements run on the same connection.
            found.finish();
            for (qsizetype i = 0; i < set.taxTable.size(); ++i) {
                const TaxBracket &row = set.taxTable[i];
                // 级数 counts from 1 in list order, so the first bracket is stored as 1 and reading
                // restores the same sequence.
                RunQuery(connection, insertRow,
                         {id, int(i + 1), Amount::toVariant(row.upTo), row.rate.toVariant(),
                          row.quickDeduction.toVariant()});
            }
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The error is taken before the rollback, which may replace the connection's last error.
        const DbError failure(ErrorDescription(db.lastError()));
        db.rollback();
        throw failure;
    }
    // Reached only after a successful commit.
    NotePayLookupsChanged();
}

PayRules inForce(const QList<PayRules> &sets, const QString &month)
{
    if (!IsSalaryMonth(month))
        return OldTableRules();
    const PayRules *found = nullptr;
    // Months compare as text, and the last match wins, so `sets` must be in ascending order. With
    // sets from 2019-01 and 2024-07, month 2024-06 gets the first, 2024-07 the second, and 2018-12
    // the old table.
    for (const PayRules &set : sets)
        if (set.effectiveMonth <= month)
            found = &set;
    return found ? *found : OldTableRules();
}

} // namespace PayRuleSets
