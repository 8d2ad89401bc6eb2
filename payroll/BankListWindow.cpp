/*
 * Shows the bank transfer list for a chosen month and department and saves it to a file. The
 * constructor builds the controls, fills the choices and runs refresh, which runs again whenever a
 * choice changes. refresh puts its result in m_table and draws both grids from it. save writes
 * that same m_table without reading the database again, so a file holds the list last shown.
 */
#include "BankListWindow.h"

#include "ChildWindow.h"
#include "DbError.h"
#include "Dialogs.h"
#include "GridRows.h"
#include "NamedControl.h"
#include "OutputSaving.h"
#include "PaydayChoices.h"
#include "Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The number of captions fixes the number of columns, so the texts given to addRow must come in
// the order of the captions.
QTableWidget *grid(const QString &name, const QStringList &captions, int rowsAtOpening, QWidget *parent)
{
    auto *table =
        Named(new GridShowingRows<QTableWidget>(rowsAtOpening, 0, int(captions.size()), parent), name);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    return table;
}

// One row of texts; the last `amounts` columns right-aligned.
void addRow(QTableWidget *table, const QStringList &texts, const QList<int> &rightAligned)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        // rightAligned holds column indexes counted from 0, not a number of columns: {0, 5} aligns
        // the running number and the net pay.
        if (rightAligned.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table owns the item from here on and deletes it when its row is removed.
        table->setItem(row, c, item);
    }
}

} // namespace

BankListWindow::BankListWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"dfgz"_qs);
    setWindowTitle(u"代发工资清单"_qs);
    // Closing deletes the window together with its child widgets, so a pointer to it must not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    lblMonth = Named(new QLabel(u"工资月份："_qs, this), u"lblMonth"_qs);
    cboMonth = Named(new QComboBox(this), u"cboMonth"_qs);
    lblDepartment = Named(new QLabel(u"部门："_qs, this), u"lblDepartment"_qs);
    cboDepartment = Named(new QComboBox(this), u"cboDepartment"_qs);
    lblEncoding = Named(new QLabel(u"CSV 编码："_qs, this), u"lblEncoding"_qs);
    cboEncoding = Named(new QComboBox(this), u"cboEncoding"_qs);
    // save tells the encodings apart by position, with index 1 as GBK, so the order here must
    // match it.
    cboEncoding->addItems({u"UTF-8"_qs, u"GBK"_qs});
    lblMonth->setBuddy(cboMonth);
    lblDepartment->setBuddy(cboDepartment);
    lblEncoding->setBuddy(cboEncoding);
    DataGrid1 = grid(u"DataGrid1"_qs, BankListCaptions(), 10, this);
    DataGrid1->setMinimumSize(760, 240);
    lblTotal = Named(new QLabel(this), u"lblTotal"_qs);
    lblUnpaid = Named(new QLabel(UnpaidHeading, this), u"lblUnpaid"_qs);
    DataGrid2 = grid(u"DataGrid2"_qs, UnpaidCaptions(), 3, this);
    DataGrid2->setMinimumHeight(120);
    cmdExport = Named(new QPushButton(u"导出工作簿"_qs, this), u"cmdExport"_qs);
    cmdCsv = Named(new QPushButton(u"导出CSV"_qs, this), u"cmdCsv"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);

    auto *choices = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lblMonth, cboMonth, lblDepartment, cboDepartment,
                                                       lblEncoding, cboEncoding})
        choices->addWidget(w);
    choices->addStretch(1);
    auto *buttons = new QHBoxLayout;
    // The stretch gives the total all the spare width and keeps the buttons at the right edge.
    buttons->addWidget(lblTotal, 1);
    for (QPushButton *button : {cmdExport, cmdCsv, cmdClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(DataGrid1, 2);
    layout->addLayout(buttons);
    layout->addWidget(lblUnpaid);
    layout->addWidget(DataGrid2, 1);

    // The boxes are filled before their signals are connected, as a combo box changes its index
    // when it gets its first item. Connected earlier, refresh would run during the filling; now
    // the call at the end of the constructor does the first read.
    FillMonths(cboMonth);
    FillDepartments(cboDepartment);
    connect(cboMonth, &QComboBox::currentIndexChanged, this, &BankListWindow::refresh);
    connect(cboDepartment, &QComboBox::currentIndexChanged, this, &BankListWindow::refresh);
    connect(cmdExport, &QPushButton::clicked, this,
            [this] { save(u"xlsx"_qs, u"Excel 工作簿 (*.xlsx)"_qs); });
    connect(cmdCsv, &QPushButton::clicked, this, [this] { save(u"csv"_qs, u"CSV 文件 (*.csv)"_qs); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    refresh();
}

void BankListWindow::refresh()
{
    // With no month selected the list of months is empty, rather than holding one empty text.
    const QStringList months =
        cboMonth->currentIndex() < 0 ? QStringList() : QStringList{cboMonth->currentText()};
    const std::optional<QString> department = ChosenDepartment(cboDepartment);
    QList<BankList::Line> lines;
    try {
        lines = BankList::forMonths(months, department);
    } catch (const DbError &error) {
        // After the message the method goes on with no lines, so the rows of the previous choice
        // don't stay on screen under the new one.
        ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation, u"出错"_qs);
    }
    m_table = BankListTable::of(CompanyName(), months, department, lines);

    // addRow appends at the end, so the old rows have to go first; the captions stay. Numbering
    // starts at 1 in each grid.
    DataGrid1->setRowCount(0);
    int number = 0;
    // Bank and account number are read through line.account, so a line in paid must have an
    // account.
    for (const BankList::Line &line : m_table.paid)
        addRow(DataGrid1,
               {QString::number(++number), line.name, line.idCard, line.account->bank, line.account->number,
                MoneyText(line.netPay)},
               {0, 5});
    DataGrid1->resizeColumnsToContents();
    lblTotal->setText(u"共 %1 人，合计 %2"_qs.arg(m_table.paid.size()).arg(m_table.paidTotal.toMoneyText()));
    DataGrid2->setRowCount(0);
    number = 0;
    for (const BankList::Line &line : m_table.unpaid)
        addRow(DataGrid2,
               {QString::number(++number), line.name, line.idCard, line.employeeNumber, line.department,
                MoneyText(line.netPay), UnpaidReason(line)},
               {0, 5});
    DataGrid2->resizeColumnsToContents();
}

void BankListWindow::save(const QString &suffix, const QString &filter)
{
    // A list with only unpaid employees is still exported; the method stops here only when both
    // parts are empty.
    if (m_table.paid.isEmpty() && m_table.unpaid.isEmpty()) {
        ShowMessage(NoRecordsMessage(m_table.months, m_table.department));
        return;
    }
    const OutputTarget target = ChooseOutputPath(
        OutputFileName(u"代发工资清单"_qs, m_table.months, m_table.department, suffix), filter);
    // An empty path ends the save before anything is written.
    if (target.path.isEmpty())
        return;
    // The encoding matters to the CSV writer alone; a workbook ignores the choice.
    const CsvEncoding encoding =
        cboEncoding->currentIndex() == 1 ? CsvEncoding::Gbk : CsvEncoding::Utf8WithBom;
    // The suffix picks the writer: "csv" gives CSV, anything else a workbook. The file is written
    // before HandOverOutput gets the result, and the count of unpaid employees is told only if
    // that call returns true.
    if (HandOverOutput(suffix == u"csv" ? WriteBankListCsv(m_table, target, encoding)
                                        : WriteBankListWorkbook(m_table, target),
                       target.path) &&
        !m_table.unpaid.isEmpty())
        ShowMessage(u"有 %1 名员工未列入代发，见清单末尾。"_qs.arg(m_table.unpaid.size()));
}
