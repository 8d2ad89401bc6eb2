/*
 * Defines which columns a payslip has and fills slips from two kinds of source. slipColumns()
 * fixes one order of columns; both sources answer by position in that order, and fill() turns the
 * positions into the fields of a Payslip. The painters and the workbook rely on the same order to
 * match amounts with captions.
 */
#include "Payslips.h"

#include "Recordset.h"
#include "SalaryRecords.h"
#include "SalaryView.h"

// The order here is the order of the amounts everywhere: moving a column moves its value with it
// on paper and in the workbook.
const QList<PayslipSection> &PayslipSections()
{
    using namespace SalaryColumn;
    static const QList<PayslipSection> sections = {
        {QStringLiteral("应发项目"), {BasicPay, PostAllowance, SeniorityPay, RewardTotal, GrossPay}},
        {QStringLiteral("扣款项目"),
         {PenaltyTotal, Tax, MedicalInsurance, PensionInsurance, HousingFund, UnemploymentInsurance,
          Deductions}},
    };
    return sections;
}

const QStringList &PayslipAmountColumns()
{
    // Built once, on the first call: 5 columns of the first section, 7 of the second and the net
    // pay make 13. The net pay must stay last, since Payslip::netPay() reads the last amount.
    static const QStringList columns = [] {
        QStringList all;
        for (const PayslipSection &section : PayslipSections())
            all << section.columns;
        return all << SalaryColumn::NetPay;
    }();
    return columns;
}

namespace {

// The columns a slip reads, in this order: the four that name it, then the amounts.
QStringList slipColumns()
{
    return QStringList{SalaryView::MonthColumn, SalaryView::EmployeeNumberColumn,
                       SalaryView::EmployeeNameColumn, SalaryView::DepartmentColumn} +
           PayslipAmountColumns();
}
// Must equal the number of naming columns that slipColumns() puts first.
constexpr int FirstAmount = 4;

// `value` is called with a position in slipColumns() and gives that column's QVariant for the
// current row.
template <typename Value> void fill(Payslip &slip, Value value)
{
    slip.month = value(0).toString();
    slip.employeeNumber = value(1).toString();
    slip.employeeName = value(2).toString();
    slip.department = value(3).toString();
    // Callers pass the same slip again and again; without this the amounts of earlier slips would
    // pile up in front.
    slip.amounts.clear();
    for (int i = 0; i < PayslipAmountColumns().size(); ++i)
        slip.amounts << Amount::fromVariant(value(FirstAmount + i));
}

// Runs over its own records, asking for the columns in the order of slipColumns() so that a
// position can be passed straight on.
class MonthSlips final : public PayslipSource {
public:
    MonthSlips(const QStringList &months, const std::optional<QString> &department)
        : m_records(months, department, slipColumns())
    {
    }
    int count() const override { return m_records.count(); }
    bool next(Payslip &slip) override
    {
        if (!m_records.next())
            return false;
        fill(slip, [this](int i) { return m_records.value(i); });
        return true;
    }

private:
    SalaryView::MonthRecords m_records;
};

// Keeps its own row number and reads by row and field, which leaves the recordset's current row
// alone.
class RecordSlips final : public PayslipSource {
public:
    explicit RecordSlips(const Recordset &records) : m_records(records)
    {
        // The names are looked up once here, not for every slip; m_fields[i] belongs to position i
        // of slipColumns().
        for (const QString &column : slipColumns())
            m_fields << records.fieldIndex(column);
    }
    int count() const override { return m_records.RecordCount(); }
    bool next(Payslip &slip) override
    {
        if (m_row >= m_records.RecordCount())
            return false;
        fill(slip, [this](int i) { return m_records.valueAt(m_row, m_fields[i]); });
        ++m_row;
        return true;
    }

private:
    // Not owned: the recordset must live as long as this source.
    const Recordset &m_records;
    QList<int> m_fields; // -1 for a column the records lack
    int m_row = 0;
};

} // namespace

std::unique_ptr<PayslipSource> PayslipsOfMonths(const QStringList &months,
                                                const std::optional<QString> &department)
{
    return std::make_unique<MonthSlips>(months, department);
}

// The result refers to `records`, so the caller must keep them alive until the last slip is read.
std::unique_ptr<PayslipSource> PayslipsOfRecords(const Recordset &records)
{
    return std::make_unique<RecordSlips>(records);
}
