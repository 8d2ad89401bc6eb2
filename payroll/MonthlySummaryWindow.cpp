/*
 * Sums salary months by department into a grid and two charts, and hands that view on to a
 * printer, a workbook or a PNG. refresh reads the totals into m_byDepartment and m_byMonth and
 * rebuilds the department list; showChosen filters them by the checked departments and redraws,
 * without reading the totals again. The outputs take their months and label from the table in
 * m_model, so they match the grid. fillDepartments must come before showChosen, which depends on
 * its check marks.
 */
#include "MonthlySummaryWindow.h"

#include "ChildWindow.h"
#include "DbError.h"
#include "Dialogs.h"
#include "GridRows.h"
#include "NamedControl.h"
#include "OutputSaving.h"
#include "PaydayChoices.h"
#include "PaydayLibrary.h"
#include "SalaryMonths.h"
#include "SalaryRecords.h"
#include "Settings.h"
#include "SummaryModel.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

const QString NoDepartment = QStringLiteral("无所属部门");

// A missing amount is drawn as 0. The cast to double comes before the division, which keeps the
// decimals.
double chartValue(const std::optional<Amount> &amount)
{
    return amount ? double(amount->units()) / Amount::UnitsPerWhole : 0.0;
}

// Position of a column within Totals::sums. A name outside AmountColumns gives -1, and
// drawMonthChart indexes with the result directly, so pass a name from that list.
int columnOf(const QString &name)
{
    return int(MonthlySummary::AmountColumns().indexOf(name));
}

} // namespace

MonthlySummaryWindow::MonthlySummaryWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gzxx_hz"_qs);
    setWindowTitle(u"月度工资汇总"_qs);
    setAttribute(Qt::WA_DeleteOnClose);

    lblFrom = Named(new QLabel(u"起始月份："_qs, this), u"lblFrom"_qs);
    cboFrom = Named(new QComboBox(this), u"cboFrom"_qs);
    lblTo = Named(new QLabel(u"截止月份："_qs, this), u"lblTo"_qs);
    cboTo = Named(new QComboBox(this), u"cboTo"_qs);
    lblFrom->setBuddy(cboFrom);
    lblTo->setBuddy(cboTo);
    lblDepartments = Named(new QLabel(u"部门："_qs, this), u"lblDepartments"_qs);
    lstDepartments = Named(new QListWidget(this), u"lstDepartments"_qs);
    lstDepartments->setMaximumHeight(110);
    lblDepartments->setBuddy(lstDepartments);
    cmdRefresh = Named(new QPushButton(u"统计"_qs, this), u"cmdRefresh"_qs);
    cmdPrint = Named(new QPushButton(u"打印"_qs, this), u"cmdPrint"_qs);
    cmdExport = Named(new QPushButton(u"导出工作簿"_qs, this), u"cmdExport"_qs);
    cmdSaveChart = Named(new QPushButton(u"保存图表"_qs, this), u"cmdSaveChart"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);

    tabResult = Named(new QTabWidget(this), u"tabResult"_qs);
    DataGrid1 = Named(new GridShowingRows<QTableView>(10, tabResult), u"DataGrid1"_qs);
    m_model = new SummaryModel(this);
    DataGrid1->setModel(m_model);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->setMinimumSize(900, 260);
    chartPanel = Named(new QWidget(tabResult), u"chartPanel"_qs);
    chartMonths = NewChartView(u"chartMonths"_qs, chartPanel);
    chartDepartments = NewChartView(u"chartDepartments"_qs, chartPanel);
    auto *charts = new QHBoxLayout(chartPanel);
    charts->addWidget(chartMonths);
    charts->addWidget(chartDepartments);
    tabResult->addTab(DataGrid1, u"汇总表"_qs);
    tabResult->addTab(chartPanel, u"图表"_qs);

    auto *choices = new QGridLayout;
    choices->addWidget(lblFrom, 0, 0);
    choices->addWidget(cboFrom, 0, 1);
    choices->addWidget(lblTo, 1, 0);
    choices->addWidget(cboTo, 1, 1);
    choices->addWidget(lblDepartments, 0, 2, Qt::AlignTop);
    choices->addWidget(lstDepartments, 0, 3, 3, 1);
    choices->setColumnStretch(3, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {cmdRefresh, cmdPrint, cmdExport, cmdSaveChart, cmdClose})
        buttons->addWidget(button);
    auto *top = new QHBoxLayout;
    top->addLayout(choices, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabResult, 1);

    // The boxes are filled before their signals are connected, so filling them does not set off a
    // refresh; the call at the end of the constructor does the first read.
    FillMonths(cboFrom);
    FillMonths(cboTo);
    for (int i = 0; i < cboFrom->count(); ++i)
        m_allMonths << cboFrom->itemText(i);

    connect(cboFrom, &QComboBox::currentIndexChanged, this, &MonthlySummaryWindow::refresh);
    connect(cboTo, &QComboBox::currentIndexChanged, this, &MonthlySummaryWindow::refresh);
    // fillDepartments changes items too, and those changes emit this signal; m_filling keeps
    // showChosen from running on a half-built list.
    connect(lstDepartments, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            showChosen();
    });
    connect(cmdRefresh, &QPushButton::clicked, this, &MonthlySummaryWindow::refresh);
    connect(cmdPrint, &QPushButton::clicked, this, &MonthlySummaryWindow::print);
    connect(cmdExport, &QPushButton::clicked, this, &MonthlySummaryWindow::exportWorkbook);
    connect(cmdSaveChart, &QPushButton::clicked, this, &MonthlySummaryWindow::saveChart);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    refresh();
}

MonthlySummaryWindow::~MonthlySummaryWindow() = default;

const SummaryTable &MonthlySummaryWindow::shown() const
{
    return m_model->table();
}

// The summary shown, for an output of it; nullptr, with the message saying so, when it has no rows.
const SummaryTable *MonthlySummaryWindow::shownWithRows() const
{
    const SummaryTable &table = shown();
    if (table.rows.isEmpty()) {
        ShowMessage(NoRecordsMessage(table.months, table.departmentLabel));
        return nullptr;
    }
    return &table;
}

void MonthlySummaryWindow::refresh()
{
    m_months = SalaryMonthRange(m_allMonths, cboFrom->currentText(), cboTo->currentText());
    // The grid covers the chosen range, whereas these months depend on the end month alone and may
    // reach back before the start of the range.
    m_twelve = TwelveMonthsUpTo(m_allMonths, cboTo->currentText());
    // With no salary months at all the range is empty too; the second test keeps the warning for a
    // choice the user can correct.
    if (m_months.isEmpty() && !m_allMonths.isEmpty())
        ShowMessage(u"截止月份不能早于起始月份。"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation);
    try {
        m_byDepartment = MonthlySummary::byDepartment(m_months);
        m_byMonth = MonthlySummary::byMonthAndDepartment(m_twelve);
    } catch (const DbError &error) {
        // The first query may have succeeded before the second failed; clearing both keeps the
        // grid and the charts from showing different readings.
        m_byDepartment.clear();
        m_byMonth.clear();
        ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation, u"出错"_qs);
    }
    fillDepartments();
    showChosen();
}

// The departments of the range, each checked unless the user unchecked it before.
void MonthlySummaryWindow::fillDepartments()
{
    // Collected before the list is cleared. Remembering the unchecked names lets a department new
    // to the range start checked; one that drops out of the range is forgotten and comes back
    // checked.
    QStringList unchecked;
    for (int i = 0; i < lstDepartments->count(); ++i)
        if (lstDepartments->item(i)->checkState() == Qt::Unchecked)
            unchecked << lstDepartments->item(i)->text();
    m_filling = true;
    lstDepartments->clear();
    for (const MonthlySummary::Totals &row : m_byDepartment) {
        auto *item = new QListWidgetItem(row.department.value_or(NoDepartment), lstDepartments);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(unchecked.contains(item->text()) ? Qt::Unchecked : Qt::Checked);
    }
    m_filling = false;
}

// Matches by the text shown, with NoDepartment for a missing department. The list holds the
// departments of the chosen range, so one with pay in the twelve months but none in the range
// counts as not chosen and is left out of the month chart.
bool MonthlySummaryWindow::chosen(const std::optional<QString> &department) const
{
    const QList<QListWidgetItem *> items =
        lstDepartments->findItems(department.value_or(NoDepartment), Qt::MatchExactly);
    return !items.isEmpty() && items.first()->checkState() == Qt::Checked;
}

std::optional<QString> MonthlySummaryWindow::departmentLabel() const
{
    QStringList checked;
    for (int i = 0; i < lstDepartments->count(); ++i)
        if (lstDepartments->item(i)->checkState() == Qt::Checked)
            checked << lstDepartments->item(i)->text();
    // All checked needs no label, and an empty list counts as all, 0 being equal to 0. Otherwise
    // one department gives its name, and several or none a count, such as 3个部门 or 0个部门.
    if (checked.size() == lstDepartments->count())
        return std::nullopt;
    return checked.size() == 1 ? checked.first() : u"%1个部门"_qs.arg(checked.size());
}

void MonthlySummaryWindow::showChosen()
{
    QList<MonthlySummary::Totals> rows;
    for (const MonthlySummary::Totals &row : m_byDepartment)
        if (chosen(row.department))
            rows << row;
    m_model->setTable(SummaryTable::of(CompanyName(), m_months, departmentLabel(), rows));
    DataGrid1->resizeColumnsToContents();
    drawMonthChart();
    drawDepartmentChart();
}

void MonthlySummaryWindow::drawMonthChart()
{
    using namespace SalaryColumn;
    // The order of the series matters: the loop below fills index 0 with gross and 1 with net.
    // Each month adds one value to both, even without rows, to keep the values level with the
    // categories.
    PayChart chart{
        PayChart::Kind::Lines, u"近十二个月应发与实发工资"_qs, m_twelve, {{GrossPay, {}}, {NetPay, {}}}};
    for (const QString &twelfth : m_twelve) {
        MonthlySummary::Totals month;
        for (const MonthlySummary::Totals &row : m_byMonth)
            if (row.month == twelfth && chosen(row.department))
                MonthlySummary::addTo(month, row);
        // A month with no matching row still has an empty sums list; padding it to full width
        // makes the indexing below valid, and the empty amounts are drawn as 0.
        month.sums.resize(MonthlySummary::AmountColumns().size());
        chart.series[0].values << chartValue(month.sums[columnOf(GrossPay)]);
        chart.series[1].values << chartValue(month.sums[columnOf(NetPay)]);
    }
    ShowChart(chartMonths, chart);
}

void MonthlySummaryWindow::drawDepartmentChart()
{
    using namespace SalaryColumn;
    // m_byDepartment adds up the whole range, so the figures of its last month come from
    // m_byMonth. With an empty range the month is empty too and matches no month's row.
    const QString month = m_months.isEmpty() ? QString() : m_months.last();
    PayChart chart{PayChart::Kind::Bars, u"%1各部门工资"_qs.arg(month), {}, {{GrossPay, {}}, {NetPay, {}}}};
    for (const MonthlySummary::Totals &row : m_byMonth) {
        if (row.month != month || !chosen(row.department))
            continue;
        // Values and category are added in the same pass, so that the nth bars belong to the nth
        // department. value() gives an empty amount, drawn as 0, where the row has no such column.
        chart.series[0].values << chartValue(row.sums.value(columnOf(GrossPay)));
        chart.series[1].values << chartValue(row.sums.value(columnOf(NetPay)));
        chart.categories << row.department.value_or(NoDepartment);
    }
    ShowChart(chartDepartments, chart);
}

void MonthlySummaryWindow::print()
{
    const SummaryTable *found = shownWithRows();
    if (!found)
        return;
    const SummaryTable &table = *found;
    const PrintPages pages{table.title(), UseSummaryPage, [&](QPagedPaintDevice &device) {
                               QPainter painter(&device);
                               PaintSummary(painter, device, table);
                           }};
    ShowPrintPreview(pages, this);
}

void MonthlySummaryWindow::exportWorkbook()
{
    const SummaryTable *found = shownWithRows();
    if (!found)
        return;
    const SummaryTable &table = *found;
    const OutputTarget target =
        ChooseOutputPath(OutputFileName(u"月度工资汇总"_qs, table.months, table.departmentLabel, u"xlsx"_qs),
                         u"Excel 工作簿 (*.xlsx)"_qs);
    if (!target.path.isEmpty())
        HandOverOutput(WriteSummaryWorkbook(table, target), target.path);
}

void MonthlySummaryWindow::saveChart()
{
    const SummaryTable *found = shownWithRows();
    if (!found)
        return;
    const SummaryTable &table = *found;
    const OutputTarget target =
        ChooseOutputPath(OutputFileName(u"工资图表"_qs, table.months, table.departmentLabel, u"png"_qs),
                         u"PNG 图片 (*.png)"_qs);
    if (target.path.isEmpty())
        return;
    // Both charts side by side, as the tab shows them, also when another tab is in front.
    chartPanel->ensurePolished();
    // A tab that has not been in front may not have been laid out yet; the size of the tab widget
    // gives the picture a usable size.
    if (!chartPanel->isVisible())
        chartPanel->resize(tabResult->size());
    SafeFile file(target.path, target.existing);
    QString error;
    OutputResult result;
    // The steps run in order and the first failure fixes the result: commit is reached only once
    // the image has been written. When all succeed, the result keeps its default state.
    if (!file.open(error))
        result = OutputResult::failed(error);
    else if (!chartPanel->grab().save(&file.device(), "PNG"))
        result = OutputResult::failed(
            u"无法保存 %1：%2"_qs.arg(QDir::toNativeSeparators(target.path), file.device().errorString()));
    else if (!file.commit(error))
        result = OutputResult::failed(error);
    HandOverOutput(result, target.path);
}
