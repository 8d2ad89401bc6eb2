#include "PayInputPanel.h"

#include "DbError.h"
#include "Dialogs.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A cell edited by picking one of a fixed list of texts; the pick is written at once.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(const QStringList &choices, QObject *parent)
        : QStyledItemDelegate(parent), m_choices(choices)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_choices);
        auto *self = const_cast<ChoiceDelegate *>(this);
        connect(box, &QComboBox::activated, self, [self, box] { emit self->commitData(box); });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A stored text that is none of the choices stays until one is picked.
        const auto *box = static_cast<QComboBox *>(editor);
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText());
    }

private:
    QStringList m_choices;
};

} // namespace

PayInputPanel::PayInputPanel(const QString &title, const QString &hintText, const Names &names,
                             QWidget *parent)
    : QGroupBox(title, parent)
{
    grid = new RecordsetGrid(this);
    grid->setObjectName(names.grid);
    // A hidden column (the employee's id, the key) can still be current, from the keyboard's side.
    grid->beforeEdit = [this](int column) { return m_editable && !grid->isColumnHidden(column); };
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    add = new QPushButton(u"添加"_qs, this);
    add->setObjectName(names.add);
    remove = new QPushButton(u"删除"_qs, this);
    remove->setObjectName(names.remove);
    for (QPushButton *button : {add, remove})
        button->setAutoDefault(false);
    hint = new QLabel(hintText, this);
    hint->setWordWrap(true);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *rows = new QHBoxLayout;
    rows->addWidget(grid, 1);
    rows->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows, 1);
    layout->addWidget(hint);

    connect(add, &QPushButton::clicked, this, &PayInputPanel::addRow);
    connect(remove, &QPushButton::clicked, this, &PayInputPanel::deleteRow);
    updateButtons();
}

void PayInputPanel::setRows(Rows rows)
{
    m_rows = std::move(rows.recordset);
    m_employeeColumn = rows.employeeColumn;
    m_employee = rows.employee;
    grid->setDataSource(m_rows.get());
    if (m_rows) {
        m_rows->setRowCheck(std::move(rows.check));
        for (int column = 0; column < m_rows->fieldCount(); ++column) {
            const QString name = m_rows->fieldName(column);
            grid->setColumnHidden(column, !rows.shownColumns.contains(name, Qt::CaseInsensitive));
        }
        showFirstColumn();
        connect(m_rows.get(), &Recordset::fieldChanged, this, &PayInputPanel::fillEmployee);
        for (auto change : {&Recordset::MoveComplete, &Recordset::rowsInserted, &Recordset::rowsRemoved})
            connect(m_rows.get(), change, this, &PayInputPanel::updateButtons);
    }
    updateButtons();
}

void PayInputPanel::setEditable(bool editable)
{
    m_editable = editable;
    updateButtons();
}

void PayInputPanel::setChoices(const QString &column, const QStringList &choices)
{
    if (m_rows)
        grid->setItemDelegateForColumn(m_rows->fieldIndex(column), new ChoiceDelegate(choices, grid));
}

void PayInputPanel::updateButtons()
{
    add->setEnabled(m_editable && m_rows);
    remove->setEnabled(m_editable && m_rows && m_rows->hasCurrentRow());
}

void PayInputPanel::fillEmployee(int column)
{
    const int employee = m_rows->fieldIndex(m_employeeColumn);
    if (m_rows->isAdding() && column != employee && m_rows->value(employee).isNull())
        m_rows->setValue(employee, m_employee);
}

// The grid shows the new row, ready for its first value.
void PayInputPanel::addRow()
{
    if (!m_rows)
        return;
    commitCellEdit();
    try {
        m_rows->AddNew();
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return;
    }
    showFirstColumn();
    grid->setFocus(Qt::OtherFocusReason);
}

// The current row's first shown cell becomes the grid's current cell, where typing starts.
void PayInputPanel::showFirstColumn()
{
    for (int column = 0; column < m_rows->fieldCount(); ++column)
        if (!grid->isColumnHidden(column)) {
            grid->setCurrentIndex(grid->model()->index(m_rows->currentRow(), column));
            return;
        }
}

// A row that was never written just goes; a stored one is asked about first. The row below, or the
// last one, becomes current.
void PayInputPanel::deleteRow()
{
    if (!m_rows || !m_rows->hasCurrentRow())
        return;
    commitCellEdit();
    const bool stored = !m_rows->isAdding();
    if (stored && ShowMessage(u"删除这一行吗？"_qs, Dialogs::Yes | Dialogs::No, Dialogs::Icon::Question) !=
                      Dialogs::Yes)
        return;
    const int row = m_rows->currentRow();
    try {
        if (stored)
            m_rows->Delete();
        else
            m_rows->CancelUpdate();
        if (!m_rows->hasCurrentRow() && m_rows->RecordCount() > 0)
            m_rows->moveToRow(std::min(row, m_rows->RecordCount() - 1));
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
    updateButtons();
}

// What is typed into a cell reaches the row before the row is written or dropped.
void PayInputPanel::commitCellEdit()
{
    const QModelIndex current = grid->currentIndex();
    QWidget *editor = current.isValid() ? grid->indexWidget(current) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(current);
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
}

bool PayInputPanel::finishBeforeClosing()
{
    commitCellEdit();
    if (!m_rows || !m_rows->isChanged())
        return true;
    // A new row nothing was typed into has no employee yet: it goes, as when it is left.
    if (m_rows->isAdding() && m_rows->value(m_employeeColumn).isNull()) {
        m_rows->CancelUpdate();
        return true;
    }
    try {
        m_rows->Update();
        return true;
    } catch (const DbError &error) {
        if (ShowMessage(error.description() + u"\n\n放弃这一行的修改并关闭窗口吗？"_qs,
                        Dialogs::Yes | Dialogs::No, Dialogs::Icon::Question) == Dialogs::Yes)
            return true;
    }
    grid->setFocus(Qt::OtherFocusReason);
    return false;
}

void PayInputPanel::release()
{
    grid->setDataSource(nullptr);
    if (m_rows)
        m_rows->Close();
    m_rows.reset();
    updateButtons();
}
