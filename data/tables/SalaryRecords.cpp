#include "SalaryRecords.h"

#include "DatabaseOperations.h"
#include "DbError.h"
#include "KeyedAmountUpdate.h"

#include <QSqlQuery>
#include <algorithm>

std::unique_ptr<Recordset> SalaryRecords::openAll(QString &message)
{
    return SelectRecordset(u"select * from 工资表 "_qs, {}, message);
}

namespace SalaryRecords {

namespace C = SalaryColumn;

const QStringList PayColumns = {C::BasicPay,    C::PostAllowance,         C::SeniorityPay,
                                C::RewardTotal, C::PenaltyTotal,          C::GrossPay,
                                C::Tax,         C::MedicalInsurance,      C::PensionInsurance,
                                C::HousingFund, C::UnemploymentInsurance, C::NetPay};
const QStringList ComputedColumns = PayColumns.mid(5);

int payIndex(const QString &column)
{
    return int(PayColumns.indexOf(column));
}

int countOf(const QString &employee, const QString &month, const QVariant &exceptId)
{
    QSqlQuery count =
        RunQuery(OpenConnection(),
                 u"SELECT COUNT(*) FROM [工资表] WHERE 员工编号 = ? AND 所属工资月份 = ? AND ID <> ?"_qs,
                 {employee, month, exceptId.isValid() && !exceptId.isNull() ? exceptId : QVariant(-1)});
    return count.next() ? count.value(0).toInt() : 0;
}

namespace {

QString selectPay()
{
    return u"SELECT ID, 员工编号, 所属工资月份, "_qs + PayColumns.join(u", "_qs) + u" FROM [工资表] "_qs;
}

QList<StoredPay> readPay(QSqlQuery &rows)
{
    QList<StoredPay> records;
    while (rows.next()) {
        StoredPay r;
        r.id = rows.value(0).toLongLong();
        r.employee = rows.value(1).toString();
        r.month = rows.value(2).toString();
        for (int i = 0; i < int(r.amounts.size()); ++i) {
            const QVariant value = rows.value(3 + i);
            r.amounts[i] = Amount::fromVariant(value);
            r.readable = r.readable && (value.isNull() || r.amounts[i]);
        }
        records.append(std::move(r));
    }
    return records;
}

} // namespace

QList<StoredPay> payOfMonths(const ConnectionPtr &connection, const QString &first, const QString &last,
                             const QString &employee)
{
    QString statement = selectPay() + u"WHERE 所属工资月份 >= ? AND 所属工资月份 <= ?"_qs;
    QVariantList values{first, last};
    if (!employee.isEmpty()) {
        statement += u" AND 员工编号 = ?"_qs;
        values << employee;
    }
    QSqlQuery rows = RunQuery(connection, statement + u" ORDER BY 员工编号, 所属工资月份, ID"_qs, values);
    return readPay(rows);
}

QList<StoredPay> payOfIds(const ConnectionPtr &connection, const QList<qint64> &ids)
{
    // In lists well below every engine's limit of parameters.
    constexpr qsizetype Chunk = 500;
    QList<StoredPay> records;
    for (qsizetype first = 0; first < ids.size(); first += Chunk) {
        const QList<qint64> chunk = ids.mid(first, Chunk);
        QVariantList values;
        for (qint64 id : chunk)
            values << id;
        QSqlQuery rows = RunQuery(connection,
                                  selectPay() + u"WHERE ID IN ("_qs +
                                      QStringList(chunk.size(), u"?"_qs).join(u", "_qs) + u')',
                                  values);
        records << readPay(rows);
    }
    return records;
}

void writeComputed(const ConnectionPtr &connection, QList<StoredPay> records)
{
    if (records.isEmpty())
        return;
    std::sort(records.begin(), records.end(),
              [](const StoredPay &a, const StoredPay &b) { return a.id < b.id; });
    KeyedAmountUpdate update(connection->database(), connection->dialect(), Table, C::Id, ComputedColumns);
    const int firstComputed = int(PayColumns.size() - ComputedColumns.size());
    for (qsizetype first = 0; first < records.size(); first += update.rowsPerWrite()) {
        const qsizetype end = std::min(records.size(), first + update.rowsPerWrite());
        QVariantList keys;
        QList<QVariantList> columns(ComputedColumns.size());
        for (qsizetype i = first; i < end; ++i) {
            keys << records[i].id;
            for (int c = 0; c < int(ComputedColumns.size()); ++c)
                columns[c] << Amount::toVariant(records[i].amounts[firstComputed + c]);
        }
        QSqlError failure;
        if (!update.write(keys, columns, failure)) {
            update.finish();
            throw DbError(ErrorDescription(failure));
        }
    }
    update.finish();
}

} // namespace SalaryRecords
