#include "ChangeHistoryWindow.h"

#include "ChangeHistory.h"
#include "ChildWindow.h"
#include "Dialogs.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "Twips.h"
#include "UserLevels.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QRectF DesignSize(0, 0, 12000, 7200);
const QString AnyTable = QStringLiteral("（全部）");

} // namespace

ChangeHistoryWindow::ChangeHistoryWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"xgjl"_qs);
    setWindowTitle(u"修改记录"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(sizeHint());

    const QList<std::pair<QString, QRectF>> labels = {{u"表："_qs, {120, 150, 600, 300}},
                                                      {u"月份："_qs, {3000, 150, 700, 300}},
                                                      {u"员工编号："_qs, {5100, 150, 1000, 300}},
                                                      {u"用户："_qs, {7500, 150, 700, 300}}};
    for (qsizetype i = 0; i < labels.size(); ++i)
        PlaceInTwips(new QLabel(labels[i].first, this), u"Label%1"_qs.arg(i + 1), labels[i].second);
    cboTable = PlaceInTwips(new QComboBox(this), u"cboTable"_qs, {720, 120, 2160, 360});
    cboTable->addItem(AnyTable);
    cboTable->addItems(ChangeHistory::NamedTables());
    txtMonth = PlaceInTwips(new QLineEdit(this), u"txtMonth"_qs, {3700, 120, 1300, 360});
    txtEmployee = PlaceInTwips(new QLineEdit(this), u"txtEmployee"_qs, {6100, 120, 1300, 360});
    txtUser = PlaceInTwips(new QLineEdit(this), u"txtUser"_qs, {8200, 120, 1300, 360});
    cmdSearch = PlaceInTwips(new QPushButton(u"查询"_qs, this), u"cmdSearch"_qs, {9600, 90, 650, 420});
    cmdClear = PlaceInTwips(new QPushButton(u"清空"_qs, this), u"cmdClear"_qs, {10300, 90, 650, 420});
    cmdClose = PlaceInTwips(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs, {11000, 90, 650, 420});
    dgHistory = PlaceInTwips(new RecordsetGrid(this), u"dgHistory"_qs, {120, 660, 11760, 6420});
    dgHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgHistory->setTabKeyNavigation(false);
    dgHistory->horizontalHeader()->setStretchLastSection(true);

    connect(cmdSearch, &QPushButton::clicked, this, &ChangeHistoryWindow::search);
    connect(cmdClear, &QPushButton::clicked, this, &ChangeHistoryWindow::clearFilter);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    for (QLineEdit *box : {txtMonth, txtEmployee, txtUser})
        connect(box, &QLineEdit::returnPressed, this, &ChangeHistoryWindow::search);

    // Who changed what is for super administrators only; anyone else is told so, and the window
    // goes once it has been framed.
    if (!IsSuperAdministrator()) {
        ShowMessage(u"只有超级管理员才能查看修改记录。"_qs);
        QTimer::singleShot(0, this, [this] { CloseChildWindow(this); });
        return;
    }
    search();
}

ChangeHistoryWindow::~ChangeHistoryWindow() = default;

QSize ChangeHistoryWindow::sizeHint() const
{
    return TwipsToPixels(DesignSize).size();
}

void ChangeHistoryWindow::search()
{
    const QString table = cboTable->currentIndex() > 0 ? cboTable->currentText() : QString();
    showResult(nullptr); // the old result goes before the new one is read
    QString message;
    std::unique_ptr<Recordset> result = ChangeHistory::changes(
        {table, txtMonth->text().trimmed(), txtEmployee->text().trimmed(), txtUser->text().trimmed()},
        message);
    if (!result && !message.isEmpty())
        ShowMessage(message);
    showResult(std::move(result));
}

void ChangeHistoryWindow::clearFilter()
{
    cboTable->setCurrentIndex(0);
    for (QLineEdit *box : {txtMonth, txtEmployee, txtUser})
        box->clear();
    search();
}

void ChangeHistoryWindow::showResult(std::unique_ptr<Recordset> result)
{
    dgHistory->setDataSource(result.get());
    m_result = std::move(result);
    if (!m_result)
        return;
    // The key only numbers the rows; the old and new values are what is read, so the columns
    // before them take no more room than their texts need.
    dgHistory->setColumnHidden(m_result->fieldIndex(u"ID"_qs), true);
    for (const QString &column :
         {ChangeHistory::TimeColumn, ChangeHistory::UserColumn, ChangeHistory::TableColumn,
          ChangeHistory::ActionColumn, ChangeHistory::RowKeyColumn, ChangeHistory::MonthColumn,
          ChangeHistory::EmployeeColumn})
        dgHistory->resizeColumnToContents(m_result->fieldIndex(column));
}

void ChangeHistoryWindow::closeEvent(QCloseEvent *event)
{
    showResult(nullptr);
    QWidget::closeEvent(event);
}
