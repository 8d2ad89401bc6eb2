#include "SalaryWindow.h"

#include "BoundLineEdit.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LongWork.h"
#include "MonthCommands.h"
#include "PayRecalculation.h"
#include "SalaryCalculation.h"
#include "SalaryView.h"
#include "Twips.h"
#include "UserLevels.h"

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
    d.employeeNumberBox = 14;
    d.employeeNameBox = 15;
    d.employeeNumberTypable = false;
    d.gridTop = 3840;
    return d;
}

} // namespace

SalaryWindow::SalaryWindow(QWidget *parent) : PayMonthEditor(SalaryDesign(), parent)
{
    Command1 = new QPushButton(u"核算工资"_qs, this);
    Command1->setObjectName(u"Command1"_qs);
    Command1->setGeometry(TwipsToPixels(QRectF(5475, 3390, 1215, 360)));
    connect(Command1, &QPushButton::clicked, this, &SalaryWindow::calculate);
    Command2 = new QPushButton(u"核算本月"_qs, this);
    Command2->setObjectName(u"Command2"_qs);
    Command2->setGeometry(TwipsToPixels(QRectF(4140, 3390, 1215, 360)));
    connect(Command2, &QPushButton::clicked, this, &SalaryWindow::recalculateMonth);
    // Whole months are a super administrator's work; the buttons are his alone.
    const bool superAdministrator = IsSuperAdministrator();
    cmdNewMonth = new QPushButton(u"新建月份"_qs, this);
    cmdNewMonth->setObjectName(u"cmdNewMonth"_qs);
    cmdNewMonth->setGeometry(TwipsToPixels(QRectF(2805, 3390, 1215, 360)));
    cmdNewMonth->setVisible(superAdministrator);
    connect(cmdNewMonth, &QPushButton::clicked, this, [this] { monthWork(NewMonth); });
    cmdCloseMonth = new QPushButton(u"结账"_qs, this);
    cmdCloseMonth->setObjectName(u"cmdCloseMonth"_qs);
    cmdCloseMonth->setGeometry(TwipsToPixels(QRectF(1470, 3390, 1215, 360)));
    cmdCloseMonth->setVisible(superAdministrator);
    connect(cmdCloseMonth, &QPushButton::clicked, this, [this] { monthWork(CloseOrReopenMonth); });
    for (BoundLineEdit *box : std::as_const(txtFields))
        connect(box, &BoundLineEdit::Change, this, &SalaryWindow::calculate);

    Load();
}

void SalaryWindow::rowsOpened()
{
    dropLookups();
    // A value typed into an input box reaches the record when the box is left, and its text stays
    // the same, so no Change follows: the record is brought into line then as well, before it can be
    // saved with the results of its old inputs. The month and the employee are inputs too: they
    // choose the rules in force and the year the tax counts.
    connect(adoPrimaryRS.get(), &Recordset::fieldChanged, this, [this](int column) {
        const QString name = adoPrimaryRS->fieldName(column);
        if (adoPrimaryRS->isChanged() &&
            (SalaryColumn::Inputs.contains(name) || name == SalaryColumn::Month ||
             name == SalaryColumn::EmployeeNumber))
            calculate();
    });
    connect(adoPrimaryRS.get(), &Recordset::rowSaved, this, &SalaryWindow::recalculateLaterRecords);
}

bool SalaryWindow::acceptsMonth(const QString &month)
{
    return confirmOnlyRecord(FieldText(adoPrimaryRS->value(column(SalaryColumn::EmployeeNumber))), month);
}

bool SalaryWindow::acceptsEmployee(const QString &employee)
{
    return confirmOnlyRecord(employee, FieldText(adoPrimaryRS->value(column(SalaryColumn::Month))));
}

bool SalaryWindow::confirmOnlyRecord(const QString &employee, const QString &month)
{
    if (employee.isEmpty() || month.isEmpty() || !adoPrimaryRS || !adoPrimaryRS->hasCurrentRow())
        return true;
    int others = 0;
    try {
        others = SalaryRecords::countOf(employee, month, adoPrimaryRS->value(column(SalaryColumn::Id)));
    } catch (const DbError &) {
        return true; // the save that follows meets the same catalog and says what is wrong
    }
    return others == 0 || ShowMessage(u"员工 %1 在 %2 已有工资记录，还要再建一条吗？"_qs.arg(employee, month),
                                      Dialogs::Yes | Dialogs::No, Dialogs::Icon::Question) == Dialogs::Yes;
}

int SalaryWindow::column(const QString &name)
{
    // Columns by position: the calculation runs on every change of every box.
    auto found = m_columns.constFind(name);
    if (found == m_columns.cend())
        found = m_columns.insert(name, adoPrimaryRS->fieldIndex(name));
    return *found;
}

SalaryContext SalaryWindow::currentContext()
{
    Recordset &rs = *adoPrimaryRS;
    if (!rs.hasCurrentRow())
        return {};
    const QString employee = FieldText(rs.value(column(SalaryColumn::EmployeeNumber)));
    const QString month = FieldText(rs.value(column(SalaryColumn::Month)));
    const QVariant id = rs.value(column(SalaryColumn::Id));
    if (!IsSalaryMonth(month))
        return {};
    if (m_lookupsGeneration != PayLookupsGeneration())
        dropLookups();
    const QString key = employee + u'\x1f' + month + u'\x1f' + id.toString();
    auto found = m_contexts.constFind(key);
    if (found == m_contexts.cend()) {
        SalaryContext context;
        try {
            const ConnectionPtr connection = OpenConnection();
            context = PayRecalculation(connection, lookups(connection)).contextFor(employee, month, id);
        } catch (const DbError &) {
            // The calculation shows no failure of its own: without the catalog's rules it works as
            // the program always has.
        }
        found = m_contexts.insert(key, context);
    }
    return *found;
}

const PayLookups &SalaryWindow::lookups(const ConnectionPtr &connection)
{
    if (!m_lookups) {
        // The count first: a change made while they are read is read again next time.
        const quint64 generation = PayLookupsGeneration();
        m_lookups = PayLookups::read(connection);
        m_lookupsGeneration = generation;
    }
    return *m_lookups;
}

void SalaryWindow::dropLookups()
{
    m_lookups.reset();
    m_contexts.clear();
}

bool SalaryWindow::inputsCalculable()
{
    Recordset &rs = *adoPrimaryRS;
    for (const QString &name : SalaryColumn::Inputs) {
        const QVariant value = rs.value(column(name));
        if (value.isNull() || Amount::fromVariant(value))
            continue;
        const QString told = QString::number(rs.bookmark()) + u'/' + name;
        if (!m_told.contains(told)) {
            m_told.insert(told);
            ShowMessage(u"“%1”的值 %2 超出了金额的范围，无法核算工资。"_qs.arg(name, value.toString()),
                        Dialogs::Ok, Dialogs::Icon::Exclamation);
        }
        return false;
    }
    return true;
}

void SalaryWindow::calculate()
{
    // One pass leaves every result in line with the inputs, so the box changes that its own writes
    // raise need no pass of their own.
    if (m_calculating || !adoPrimaryRS || !adoPrimaryRS->hasCurrentRow())
        return;
    // A closed month's record keeps the pay it was closed with.
    if (!closedMonthOf(adoPrimaryRS->currentRow()).isEmpty())
        return;
    m_calculating = true;
    const auto done = qScopeGuard([this] { m_calculating = false; });
    if (!inputsCalculable())
        return;
    Recordset &rs = *adoPrimaryRS;
    QString overflowed;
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
                        [&](const QString &name) {
                            if (overflowed.isEmpty())
                                overflowed = name;
                        },
                    },
                    currentContext());
    const QString told = QString::number(rs.bookmark()) + u'/' + overflowed;
    if (!overflowed.isEmpty() && !m_told.contains(told)) {
        m_told.insert(told);
        ShowMessage(u"“%1”超出了金额的范围，无法核算。"_qs.arg(overflowed), Dialogs::Ok,
                    Dialogs::Icon::Exclamation);
    }
}

void SalaryWindow::recalculateLaterRecords(int row)
{
    // The saved record's own results are in line already; what changes is the year after it.
    dropLookups();
    Recordset &rs = *adoPrimaryRS;
    const QString month = FieldText(rs.valueAt(row, column(SalaryColumn::Month)));
    const QVariant id = rs.valueAt(row, column(SalaryColumn::Id));
    if (!IsSalaryMonth(month) || id.isNull())
        return;
    try {
        const ConnectionPtr connection = OpenConnection();
        const QString employee = FieldText(rs.valueAt(row, column(SalaryColumn::EmployeeNumber)));
        QList<qint64> changed;
        InSalaryWrite(connection,
                      [&] { changed = PayRecalculation(connection, employee).records({id.toLongLong()}); });
        QVariantList keys;
        for (qint64 key : changed)
            keys << key;
        rs.refreshRows(keys);
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
}

bool SalaryWindow::savedBeforeMonthWork(const QString &work)
{
    if (!adoPrimaryRS)
        return false;
    if (IsEditing || IsAdding) {
        ShowMessage(u"请先保存或取消正在编辑的记录，再%1。"_qs.arg(work));
        return false;
    }
    // What the window itself brought into line on the record shown is saved first, as a move would.
    bool saved = false;
    runCommand([&] {
        if (!BoundLineEdit::commitAll(this))
            return;
        adoPrimaryRS->UpdateBatch();
        saved = true;
    });
    return saved;
}

void SalaryWindow::monthWork(bool (*work)(const QString &))
{
    if (!IsSuperAdministrator()) {
        ShowMessage(u"只有超级管理员才能新建月份或结账。"_qs);
        return;
    }
    if (!savedBeforeMonthWork(work == NewMonth ? u"新建月份"_qs : u"结账"_qs))
        return;
    QString month;
    if (work == NewMonth) {
        QStringList months;
        try {
            months = SalaryView::months();
        } catch (const DbError &) {
            // Nothing to suggest: the user types the month.
        }
        months.removeIf([](const QString &m) { return !IsSalaryMonth(m); });
        month = months.isEmpty() ? QString() : months.last();
    } else if (adoPrimaryRS->hasCurrentRow()) {
        month = FieldText(adoPrimaryRS->value(column(SalaryColumn::Month)));
    }
    if (!work(month))
        return;
    m_contexts.clear();
    reloadRows();
}

void SalaryWindow::recalculateMonth()
{
    if (!savedBeforeMonthWork(u"核算本月"_qs))
        return;
    const QString current = adoPrimaryRS->hasCurrentRow()
                                ? FieldText(adoPrimaryRS->value(column(SalaryColumn::Month)))
                                : QString();
    const std::optional<QList<qint64>> changed = RecalculateMonth(current);
    if (!changed)
        return;
    m_contexts.clear();
    QVariantList keys;
    for (qint64 key : *changed)
        keys << key;
    adoPrimaryRS->refreshRows(keys);
}
