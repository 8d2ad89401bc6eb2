/*
 * Searches the employees by one chosen column, shows the result in a grid and opens other windows
 * on the grid's current row. QueryEmployees checks the input and remembers column and pattern,
 * runQuery reads the rows in the grid's sort order, and showResult swaps the recordset and sets
 * the buttons. A click on a column header goes straight to runQuery, while a save in the editor
 * and a deletion go through QueryEmployees. The grid holds a bare pointer to the recordset that
 * m_rs owns, so the grid must be given another source before m_rs lets go of the old one.
 */
#include "EmployeeList.h"

#include "BankAccountEditor.h"
#include "ChildWindow.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "EmployeeDeductions.h"
#include "EmployeeEditor.h"
#include "Employees.h"
#include "NamedControl.h"
#include "RecordsetGrid.h"
#include "TypableComboBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a window that works on the listed employees beside the list, which waits disabled until the
// window closes.
template <typename Window> void ShowAndWait(Window *window, QWidget *list)
{
    // With the list as context object, the connection ends if the list is destroyed first. The
    // employee editor's exit button emits closing itself before the close event does, so this can
    // run more than once for one window and has to bear repeating.
    QObject::connect(window, &Window::closing, list, [list] { SetChildWindowEnabled(list, true); });
    ShowBeside(window, list);
    SetChildWindowEnabled(list, false);
}

} // namespace

EmployeeList::EmployeeList(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ygxx"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    Frame1 = new QGroupBox(u"员工基本信息"_qs, this);
    Frame1->setObjectName(u"Frame1"_qs);
    DataGrid1 = new RecordsetGrid(Frame1);
    DataGrid1->setObjectName(u"DataGrid1"_qs);
    DataGrid1->setMinimumSize(720, 320);
    DataGrid1->setRowsShown(10);
    // Every change goes through the editor, where the entries are checked.
    DataGrid1->beforeEdit = [](int) { return false; };
    // A header click is answered by the sortRequested handler below, which runs the search again
    // with the new order.
    DataGrid1->setSortByReopening(true);
    Label8 = new QLabel(u"请选择条件："_qs, Frame1);
    Label8->setObjectName(u"Label8"_qs);
    CboQuery = NewTypableComboBox(u"CboQuery"_qs, Frame1);
    CboQuery->setMinimumWidth(140);
    txtQuery = new QLineEdit(Frame1);
    txtQuery->setObjectName(u"txtQuery"_qs);
    CmdQuery = Named(new QPushButton(u"查询"_qs, Frame1), u"CmdQuery"_qs);

    auto *search = new QHBoxLayout;
    search->addWidget(Label8);
    search->addWidget(CboQuery);
    search->addWidget(txtQuery, 1);
    search->addWidget(CmdQuery);
    auto *list = new QVBoxLayout(Frame1);
    list->addWidget(DataGrid1, 1);
    list->addLayout(search);

    Frame2 = new QGroupBox(u"基本信息管理"_qs, this);
    Frame2->setObjectName(u"Frame2"_qs);
    CmdAdd = Named(new QPushButton(u"新近员工"_qs, Frame2), u"CmdAdd"_qs);
    CmdModify = Named(new QPushButton(u"修改信息"_qs, Frame2), u"CmdModify"_qs);
    CmdDeductions = Named(new QPushButton(u"专项扣除"_qs, Frame2), u"CmdDeductions"_qs);
    CmdDelete = Named(new QPushButton(u"删除信息"_qs, Frame2), u"CmdDelete"_qs);
    CmdBank = Named(new QPushButton(u"银行账户"_qs, Frame2), u"CmdBank"_qs);
    CmdExit = Named(new QPushButton(u"退出"_qs, Frame2), u"CmdExit"_qs);
    auto *buttons = new QHBoxLayout(Frame2);
    for (QPushButton *b : {CmdAdd, CmdModify, CmdDeductions, CmdDelete, CmdBank, CmdExit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Frame2);

    connect(CmdQuery, &QPushButton::clicked, this, &EmployeeList::QueryEmployees);
    connect(txtQuery, &QLineEdit::returnPressed, this, &EmployeeList::QueryEmployees);
    connect(CboQuery->lineEdit(), &QLineEdit::returnPressed, this, &EmployeeList::QueryEmployees);
    // m_lastColumn is empty until a first query has been accepted; before that there is nothing to
    // repeat.
    connect(DataGrid1, &RecordsetGrid::sortRequested, this, [this] {
        if (!m_lastColumn.isEmpty())
            runQuery();
    });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { openEditor(u"Add"_qs); });
    connect(CmdModify, &QPushButton::clicked, this, &EmployeeList::modifyEmployee);
    connect(CmdDeductions, &QPushButton::clicked, this, &EmployeeList::openDeductions);
    connect(CmdDelete, &QPushButton::clicked, this, &EmployeeList::deleteEmployee);
    connect(CmdBank, &QPushButton::clicked, this, &EmployeeList::openBankAccount);
    connect(CmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // The choices must be in place before the first query, which reads its column from this box
    // and gives up on a name that is not in SearchColumns.
    CboQuery->addItems(Employees::SearchColumns);
    CboQuery->setCurrentIndex(0);
    QueryEmployees();
}

void EmployeeList::ReLoad()
{
    // The search text stays as typed and is now applied to the first search column.
    CboQuery->setCurrentIndex(0);
    QueryEmployees();
}

void EmployeeList::QueryEmployees()
{
    const QString column = TrimmedBlanks(CboQuery->currentText());
    // The box can be typed into, so the column may be any text; a name outside the list ends the
    // query here, and the rows on show stay.
    if (!Employees::SearchColumns.contains(column))
        return;
    const QString text = TrimmedBlanks(txtQuery->text());
    // The engines end a text at a NUL, or refuse it: the search would not be the one typed.
    if (text.contains(QChar::Null)) {
        ShowMessage(u"查询内容不能含有空字符（NUL）。"_qs);
        return;
    }
    // The search text's wildcards keep their meaning.
    m_lastColumn = column;
    // "12" becomes "%12%", which finds it anywhere in the column; an empty box gives "%%", which
    // matches any text. Column and pattern are kept, so a later header click repeats this query
    // even if the boxes have changed since. A refused query has returned before this point and
    // leaves the previous pair in force.
    m_lastPattern = u'%' + text + u'%';
    runQuery();
}

// The last query again, in the order of the column whose header was clicked last, if any.
void EmployeeList::runQuery()
{
    showResult(nullptr); // the old result goes before the new one is read
    // The list has no message of its own for a failed search: it shows no rows.
    showResult(Employees::search(m_lastColumn, m_lastPattern,
                                 {DataGrid1->sortColumn(), DataGrid1->sortDescending()}));
}

void EmployeeList::showResult(std::unique_ptr<Recordset> rs)
{
    // The grid is switched first: the assignment below destroys the old recordset, and the grid
    // would be left pointing at it.
    DataGrid1->setDataSource(rs.get());
    m_rs = std::move(rs);
    // A failed search (null) and one without matches both turn off the buttons that need a row;
    // adding needs none.
    const bool found = m_rs && !m_rs->isEmpty();
    CmdAdd->setEnabled(true);
    CmdModify->setEnabled(found);
    CmdDeductions->setEnabled(found);
    CmdDelete->setEnabled(found);
    CmdBank->setEnabled(found);
}

void EmployeeList::openEditor(const QString &flag)
{
    // GYID is passed for "Add" as well, but the editor reads it just when it loads an existing
    // employee.
    auto *editor = new EmployeeEditor(GYID);
    editor->flag = flag;
    connect(editor, &EmployeeEditor::saved, this, &EmployeeList::ReLoad);
    // Comes last because showing the editor makes it load according to `flag`. A save leaves the
    // editor open, so ReLoad runs while this list is still disabled.
    ShowAndWait(editor, this);
}

void EmployeeList::modifyEmployee()
{
    // Having rows does not have to mean that one is current, so this is asked here as well as
    // through the button's state.
    if (!m_rs || !m_rs->hasCurrentRow())
        return;
    // The id is read from the result's first column and must be set before openEditor, which
    // passes GYID on.
    GYID = TrimmedBlanks(FieldText(m_rs->value(0)));
    openEditor(u"Modify"_qs);
}

void EmployeeList::openDeductions()
{
    if (!m_rs || !m_rs->hasCurrentRow())
        return;
    const QString id = TrimmedBlanks(FieldText(m_rs->value(0)));
    ShowAndWait(new EmployeeDeductions(id, TrimmedBlanks(FieldText(m_rs->value(Employees::NameColumn)))),
                this);
}

void EmployeeList::deleteEmployee()
{
    if (!m_rs || m_rs->isEmpty()) {
        ShowMessage(u"没有可删除的数据!"_qs);
        return;
    }
    if (ShowMessage(u"删除该条记录吗?"_qs, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        // Deletes the recordset's current row. If this throws, the new query and the success
        // message are both skipped.
        m_rs->Delete();
        QueryEmployees();
        ShowMessage(u"成功删除的数据!"_qs);
    } catch (const DbError &error) {
        ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation, u"出错"_qs);
    }
}

void EmployeeList::openBankAccount()
{
    if (!m_rs || !m_rs->hasCurrentRow())
        return;
    // Shown without ShowAndWait, which needs a closing signal that this window does not have, so
    // the list stays usable meanwhile. The editor keeps its own copy of the id, so a new search
    // here does not change whose account it saves.
    ShowBeside(new BankAccountEditor(TrimmedBlanks(FieldText(m_rs->value(Employees::IdColumn))),
                                     FieldText(m_rs->value(Employees::NameColumn))),
               this);
}

void EmployeeList::closeEvent(QCloseEvent *event)
{
    // The grid lets go of the recordset before it is destroyed, as in showResult.
    DataGrid1->setDataSource(nullptr);
    m_rs.reset();
    event->accept();
}
