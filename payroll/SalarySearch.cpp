#include "SalarySearch.h"

#include "ChildWindow.h"
#include "DesktopExport.h"
#include "Dialogs.h"
#include "GridRows.h"
#include "PayslipOutputs.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "SalaryMonths.h"
#include "SalaryView.h"
#include "Settings.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QRectF DesignSize(0, 0, 11400, 7100);
// The grid's place at design; it keeps its left and top, and its margins to the right and bottom
// edges as the window grows.
const QRectF GridPlace(120, 2040, 11160, 4920);
constexpr int GridRowsAtOpening = 10;

} // namespace

SalarySearch::SalarySearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gzxx_cx"_qs);
    setWindowTitle(u"工资查找"_qs);
    setAttribute(Qt::WA_DeleteOnClose);

    // Every control is a child of the window itself, at its place in twips; the frames are only drawn
    // around the controls in their area, so they are made first and stay beneath them.
    Frame1 = PlaceInTwips(new QGroupBox(u"工资查找方式"_qs, this), u"Frame1"_qs, {120, 60, 5400, 840});
    Frame2 = PlaceInTwips(new QGroupBox(u"查找内容"_qs, this), u"Frame2"_qs, {120, 1020, 11160, 840});
    Option3 = PlaceInTwips(new QRadioButton(u"员工编号"_qs, this), u"Option3"_qs, {360, 380, 1500, 360});
    Option4 = PlaceInTwips(new QRadioButton(u"员工姓名"_qs, this), u"Option4"_qs, {2040, 380, 1500, 360});
    // The old caption ended in a line break, which only lifted the text off the line of the others.
    Option1 = PlaceInTwips(new QRadioButton(u"所属部门"_qs, this), u"Option1"_qs, {3720, 380, 1500, 360});
    Command3 = PlaceInTwips(new QPushButton(u"打印工资"_qs, this), u"Command3"_qs, {9600, 330, 1320, 450});
    Command5 = PlaceInTwips(new QPushButton(u"工资条"_qs, this), u"Command5"_qs, {8160, 330, 1320, 450});
    auto *payslips = new QMenu(Command5);
    const QList<std::pair<QString, void (*)(const PayslipJob &, QWidget *)>> outputs = {
        {u"打印工资条"_qs, PrintPayslips},
        {u"导出PDF"_qs, SavePayslipPdf},
        {u"导出工作簿"_qs, SavePayslipWorkbook}};
    const QStringList actionNames = {u"mnuPayslipPrint"_qs, u"mnuPayslipPdf"_qs, u"mnuPayslipWorkbook"_qs};
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        QAction *action = payslips->addAction(outputs[i].first);
        action->setObjectName(actionNames[i]);
        connect(action, &QAction::triggered, this,
                [this, output = outputs[i].second] { output(shownPayslips(), this); });
    }
    Command5->setMenu(payslips);
    Label1 = PlaceInTwips(new QLabel(u"输入查找内容："_qs, this), u"Label1"_qs, {360, 1370, 1800, 360});
    Text1 = PlaceInTwips(new QLineEdit(this), u"Text1"_qs, {2160, 1340, 4560, 390});
    Command1 = PlaceInTwips(new QPushButton(u"查找"_qs, this), u"Command1"_qs, {6960, 1310, 1200, 450});
    Command2 = PlaceInTwips(new QPushButton(u"清空"_qs, this), u"Command2"_qs, {8280, 1310, 1200, 450});
    Command4 = PlaceInTwips(new QPushButton(u"关闭"_qs, this), u"Command4"_qs, {9600, 1310, 1320, 450});
    DataGrid1 = PlaceInTwips(new RecordsetGrid(this), u"DataGrid1"_qs, GridPlace);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setTabKeyNavigation(false); // Tab goes on to the next control, not the next cell
    DataGrid1->setSortByReopening(true);
    m_options = {{Option3, SalaryView::EmployeeNumberColumn},
                 {Option4, SalaryView::EmployeeNameColumn},
                 {Option1, SalaryView::DepartmentColumn}};

    // The frames and the label take no focus; the rest follow in their designed order, which
    // starts at Option3: the window opens with it chosen, searching by 员工编号.
    const QList<QWidget *> tabOrder = {Option3, DataGrid1, Option4, Command1, Command2,
                                       Text1,   Command4,  Option1, Command3, Command5};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Option3->setChecked(true);
    Option3->setFocus();

    connect(Command1, &QPushButton::clicked, this, &SalarySearch::search);
    connect(Text1, &QLineEdit::returnPressed, this, &SalarySearch::search);
    connect(Command2, &QPushButton::clicked, this, &SalarySearch::showAll);
    connect(Command3, &QPushButton::clicked, this, [this] { PrintInExcel(m_result.get()); });
    connect(Command4, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(DataGrid1, &RecordsetGrid::sortRequested, this, &SalarySearch::showInOrder);

    showAll();
}

SalarySearch::~SalarySearch() = default;

// The controls keep their design places, so the window has no layout to size it: a frame of the
// main window's takes this size, which leaves the grid room for ten rows.
QSize SalarySearch::sizeHint() const
{
    const QSize design = TwipsToPixels(DesignSize).size();
    const int gridBottomMargin = TwipsToPixels(DesignSize.bottom() - GridPlace.bottom(), Qt::Vertical);
    return design.expandedTo(
        {0, DataGrid1->y() + HeightForRows(DataGrid1, GridRowsAtOpening) + gridBottomMargin});
}

// Only the grid grows and shrinks with the window; every other control keeps its place.
void SalarySearch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int right = TwipsToPixels(DesignSize.right() - GridPlace.right(), Qt::Horizontal);
    const int bottom = TwipsToPixels(DesignSize.bottom() - GridPlace.bottom(), Qt::Vertical);
    const QRect designed = TwipsToPixels(GridPlace);
    DataGrid1->resize(std::max(designed.width(), width() - DataGrid1->x() - right),
                      std::max(designed.height(), height() - DataGrid1->y() - bottom));
}

SortOrder SalarySearch::order() const
{
    return {DataGrid1->sortColumn(), DataGrid1->sortDescending()};
}

void SalarySearch::showAll()
{
    m_query = [this](QString &message) { return SalaryView::all(message, order()); };
    showInOrder();
}

void SalarySearch::search()
{
    // The text goes in as typed, blanks and wildcards included. The engines end a text at a NUL,
    // or refuse it: the search would not be the one typed.
    const QString text = Text1->text();
    if (text.contains(QChar::Null)) {
        ShowMessage(u"查找内容不能含有空字符（NUL）。"_qs);
        return;
    }
    m_query = [this, column = chosenColumn(), text](QString &message) {
        return SalaryView::search(column, text, message, order());
    };
    showInOrder();
}

void SalarySearch::showInOrder()
{
    showResult(nullptr); // the old result goes before the new one is read
    QString message;     // a failed query shows an empty grid and nothing more
    showResult(m_query(message));
}

QString SalarySearch::chosenColumn() const
{
    for (const SearchOption &option : m_options)
        if (option.button->isChecked())
            return option.column;
    return {};
}

PayslipJob SalarySearch::shownPayslips() const
{
    // The file is named after the months and the department of the rows, when they have one.
    QStringList months;
    QStringList departments;
    if (m_result) {
        const int month = m_result->fieldIndex(SalaryView::MonthColumn);
        const int department = m_result->fieldIndex(SalaryView::DepartmentColumn);
        for (int row = 0; row < m_result->RecordCount(); ++row) {
            months << m_result->valueAt(row, month).toString();
            departments << m_result->valueAt(row, department).toString();
        }
    }
    months = SortedSalaryMonths(months);
    departments.removeDuplicates();
    const std::optional<QString> department =
        departments.size() == 1 ? std::optional(departments.first()) : std::optional(u"多个部门"_qs);
    const Recordset *shown = m_result.get();
    return {[shown] { return shown ? PayslipsOfRecords(*shown) : nullptr; }, CompanyName(), months,
            department, u"没有可输出的工资记录。"_qs};
}

void SalarySearch::showResult(std::unique_ptr<Recordset> result)
{
    DataGrid1->setDataSource(result.get());
    m_result = std::move(result);
}

void SalarySearch::PrintInExcel(Recordset *records)
{
    // The workbook is named after the window: 工资查找-2026-12-24.xlsx.
    const ExportOutcome outcome = ExportToDesktop(records, windowTitle(), this);
    // As after a walk through every record, the recordset stands past its last one.
    if (outcome == ExportOutcome::Written) {
        records->MoveLast();
        records->MoveNext();
    }
}

void SalarySearch::closeEvent(QCloseEvent *event)
{
    showResult(nullptr);
    QWidget::closeEvent(event);
}
