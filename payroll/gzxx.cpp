#include "gzxx.h"

#include "BoundLineEdit.h"
#include "DbError.h"
#include "SalaryCalculation.h"
#include "Twips.h"

#include <QPushButton>
#include <QScopeGuard>

namespace {

RecordEditorDesign SalaryDesign()
{
    RecordEditorDesign d;
    d.name = u"gzxx"_qs;
    d.caption = u"工资信息"_qs;
    d.sizeTwips = {7110, 5895};
    d.open = SalaryRecords::openAll;
    d.columns = {{120, 1080, 1230, 2100}, {3480, 1380, 4890, 1800}};
    namespace C = SalaryColumn;
    d.boxes = {
        {14, C::EmployeeNumber, {0, 0}},
        {15, C::EmployeeName, {1, 0}},
        {0, C::Id, {0, 1}},
        {1, C::PenaltyTotal, {0, 2}},
        {2, C::SeniorityPay, {1, 2}},
        {3, C::BasicPay, {0, 3}},
        {5, C::RewardTotal, {1, 3}},
        {11, C::MedicalInsurance, {0, 4}},
        {7, C::UnemploymentInsurance, {1, 4}},
        {12, C::GrossPay, {0, 5}},
        {8, C::NetPay, {1, 5}},
        {13, C::Deductions, {0, 6}},
        {9, C::Month, {1, 6}},
        {16, C::PostAllowance, {0, 7}},
        {10, C::PensionInsurance, {1, 7}},
        {4, C::Tax, {0, 8}},
        {17, C::HousingFund, {1, 8}},
    };
    d.nameList = {1, 1};
    // These two repeat the box numbers given to EmployeeNumber and EmployeeName in the list above,
    // so renumbering a box there means changing them here. Box numbers are independent of place:
    // box 4, the tax, stands at {0, 8}.
    d.employeeNumberBox = 14;
    d.employeeNameBox = 15;
    d.employeeNumberTypable = false;
    d.gridTop = 3840;
    return d;
}

} // namespace

gzxx::gzxx(QWidget *parent) : RecordEditor(SalaryDesign(), parent)
{
    Command1 = new QPushButton(u"核算工资"_qs, this);
    Command1->setObjectName(u"Command1"_qs);
    Command1->setGeometry(TwipsToPixels(QRectF(5475, 3390, 1215, 360)));
    connect(Command1, &QPushButton::clicked, this, &gzxx::calculate);
    for (BoundLineEdit *box : std::as_const(txtFields))
        connect(box, &BoundLineEdit::Change, this, &gzxx::calculate);

    Load();

    // A value typed into an input box reaches the record when the box is left, and its text stays
    // the same, so no Change follows: the record is brought into line then as well, before it can be
    // saved with the results of its old inputs.
    if (adoPrimaryRS)
        connect(adoPrimaryRS.get(), &Recordset::fieldChanged, this, [this](int column) {
            if (adoPrimaryRS->isChanged() && SalaryColumn::Inputs.contains(adoPrimaryRS->fieldName(column)))
                calculate();
        });
}

void gzxx::calculate()
{
    // One pass leaves every result in line with the inputs, so the box changes that its own writes
    // raise need no pass of their own.
    if (m_calculating || !adoPrimaryRS)
        return;
    m_calculating = true;
    const auto done = qScopeGuard([this] { m_calculating = false; });
    Recordset &rs = *adoPrimaryRS;
    // Columns by position: the calculation runs on every change of every box.
    const auto column = [this, &rs](const QString &name) {
        auto found = m_columns.constFind(name);
        if (found == m_columns.cend())
            found = m_columns.insert(name, rs.fieldIndex(name));
        return *found;
    };
    CalculateSalary({
        [&](const QString &name) -> std::optional<Amount> {
            const QVariant value = rs.value(column(name));
            if (value.isNull())
                return std::nullopt;
            if (const std::optional<Amount> amount = Amount::fromVariant(value))
                return amount;
            throw DbError(u"“%1”不是金额。"_qs.arg(name));
        },
        [&](const QString &name, const std::optional<Amount> &value) {
            rs.setValue(column(name), Amount::toVariant(value));
        },
    });
}
