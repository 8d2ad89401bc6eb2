#include "RecordsetGrid.h"

#include "DbError.h"
#include "Dialogs.h"
#include "GridRows.h"
#include "Recordset.h"
#include "RecordsetModel.h"

#include <QHeaderView>

namespace {

constexpr int RowsMeasured = 50;

} // namespace

RecordsetGrid::RecordsetGrid(QWidget *parent) : QTableView(parent), m_model(new RecordsetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // A column fits the rows in sight and a few beyond; every other row would have to be fetched
    // for it.
    horizontalHeader()->setResizeContentsPrecision(RowsMeasured);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A press on a row's header picks that row.
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, &RecordsetGrid::followUser);
    connect(verticalHeader(), &QHeaderView::sectionEntered, this, &RecordsetGrid::followUser);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordsetGrid::headerClicked);
}

void RecordsetGrid::setSortByReopening(bool on)
{
    m_sortByReopening = on;
    horizontalHeader()->setSectionsClickable(on);
    horizontalHeader()->setSortIndicatorShown(on);
}

void RecordsetGrid::headerClicked(int section)
{
    const Recordset *rs = dataSource();
    if (!m_sortByReopening || !rs || section < 0 || section >= rs->fieldCount())
        return;
    const QString column = rs->fieldName(section);
    m_sortDescending = column == m_sortColumn && !m_sortDescending;
    m_sortColumn = column;
    emit sortRequested(m_sortColumn, m_sortDescending);
}

void RecordsetGrid::setDataSource(Recordset *rs)
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // The model hears the recordset first, so the grid's rows are in place when it follows a move.
    m_model->setRecordset(rs);
    // The mark stays on the column the rows are in the order of, wherever the new rows put it.
    if (m_sortByReopening) {
        const int section = rs ? rs->fieldIndex(m_sortColumn) : -1;
        horizontalHeader()->setSortIndicator(section,
                                             m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    if (rs)
        m_connections << connect(rs, &Recordset::MoveComplete, this, &RecordsetGrid::showCurrentRow)
                      << connect(rs, &Recordset::rowsInserted, this, &RecordsetGrid::showCurrentRow)
                      << connect(rs, &Recordset::rowsRemoved, this, &RecordsetGrid::showCurrentRow)
                      << connect(rs, &Recordset::readingFailed, this,
                                 [](const QString &message) { ShowMessage(message); });
    showCurrentRow();
    fitColumns();
}

Recordset *RecordsetGrid::dataSource() const
{
    return m_model->recordset();
}

void RecordsetGrid::setRowsShown(int rows)
{
    m_rowsShown = rows;
    updateGeometry();
}

QSize RecordsetGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (m_rowsShown > 0)
        hint.setHeight(HeightForRows(this, m_rowsShown));
    return hint;
}

void RecordsetGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_fitPending)
        fitColumns();
}

// No column grows wider than the grid, whose width a hidden grid does not know yet: it waits until
// it shows.
void RecordsetGrid::fitColumns()
{
    m_fitPending = !isVisible();
    if (m_fitPending)
        return;
    const int widest = std::max(viewport()->width(), horizontalHeader()->defaultSectionSize());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        resizeColumnToContents(column);
        if (columnWidth(column) > widest)
            setColumnWidth(column, widest);
    }
}

void RecordsetGrid::showCurrentRow()
{
    const Recordset *rs = dataSource();
    const int row = rs ? rs->currentRow() : -1;
    const QModelIndex index = m_model->index(row, std::max(currentIndex().column(), 0));
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// After the user's own input has set the grid's current row: the recordset follows.
void RecordsetGrid::followUser()
{
    Recordset *rs = dataSource();
    const QModelIndex current = currentIndex();
    if (!rs || !current.isValid() || current.row() == rs->currentRow())
        return;
    try {
        rs->moveToRow(current.row());
    } catch (const DbError &error) {
        if (showRefusal)
            showRefusal(error);
        else
            ShowMessage(error.description());
    }
    showCurrentRow();
}

bool RecordsetGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The view offers every click and key to edit(); only one that would open an editor is asked.
    const bool opensEditor = state() != EditingState && index.isValid() &&
                             (m_model->flags(index) & Qt::ItemIsEditable) &&
                             (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (opensEditor && beforeEdit && !beforeEdit(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void RecordsetGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    followUser();
}

void RecordsetGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    followUser();
}

void RecordsetGrid::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    followUser();
}
