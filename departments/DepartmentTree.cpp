#include "DepartmentTree.h"

#include "ChildWindow.h"

#include "DatabaseOperations.h"
#include "DbError.h"
#include "Departments.h"
#include "Dialogs.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct ToolbarEntry {
    QString key; // empty for a separator
    QString caption;
};

const QList<ToolbarEntry> ToolbarEntries = {
    {u"ok"_qs, u"确定"_qs},     {u"cancel"_qs, u"取消"_qs},    {},
    {u"addnew"_qs, u"添加"_qs}, {u"child"_qs, u"添加下级"_qs}, {},
    {u"modify"_qs, u"修改"_qs}, {u"del"_qs, u"删除"_qs},       {},
    {u"expand"_qs, u"展开"_qs}, {u"nexpand"_qs, u"收缩"_qs},   {},
    {u"exit"_qs, u"退出"_qs},
};

// The entries the two states switch, by index from 0: "ok" and "cancel", and "addnew" to "nexpand".
constexpr int ConfirmButtons = 2;
constexpr int FirstBrowseButton = 3;
constexpr int LastBrowseButton = 10;

} // namespace

DepartmentTree::DepartmentTree(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"zngl_bm"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    // A child window of the main window sits in a fixed dialog frame without minimize and maximize.
    UseFixedDialogFrame(this);

    buildToolbar();
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(u"TreeView1"_qs);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(240, 280);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClick(node); });

    auto *boxes = new QGridLayout;
    const QStringList captions = {u"部门编号:"_qs, u"部门名称:"_qs, u"部门主管:"_qs};
    const QStringList labelNames = {u"Label1(0)"_qs, u"Label1(2)"_qs, u"Label1(3)"_qs};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(captions[i], this);
        Label1[i]->setObjectName(labelNames[i]);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(u"Text1(%1)"_qs.arg(i));
        Text1[i]->setMinimumWidth(180);
        boxes->addWidget(Label1[i], i, 0);
        boxes->addWidget(Text1[i], i, 1);
    }
    boxes->setRowStretch(3, 1);
    // The head box is the last one typed into; Enter there hands the focus on.
    connect(Text1[2], &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(boxes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(Toolbar1);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(QString());
    tree_change();
    tlbState(true);
    // Selecting by code shows nothing in the boxes: only a click does.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void DepartmentTree::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_qs);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolbarEntry &entry : ToolbarEntries) {
        QAction *button = entry.key.isEmpty() ? Toolbar1->addSeparator() : Toolbar1->addAction(entry.caption);
        button->setObjectName(entry.key);
        button->setProperty("key", entry.key);
        m_buttons << button;
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction *button) { buttonClick(button->property("key").toString()); });
}

void DepartmentTree::tree_change()
{
    TreeView1->clear();
    QString message;
    m_rs = Departments::inCodeOrder(message);
    if (m_rs) {
        QSet<QString> keys;
        for (int row = 0; row < m_rs->RecordCount(); ++row) {
            const QString code = FieldText(m_rs->valueAt(row, 0));
            const QString name = FieldText(m_rs->valueAt(row, 1));
            auto *node =
                new QTreeWidgetItem(TreeView1, {u'(' + TrimmedBlanks(code) + u')' + TrimmedBlanks(name)});
            // A name that cannot serve as a key (empty, or taken by an earlier node) leaves the node
            // without one.
            if (!name.isEmpty() && !keys.contains(name)) {
                keys.insert(name);
                node->setData(0, KeyRole, name);
            }
        }
    }
    closeRecordset();
}

void DepartmentTree::tlbState(bool state)
{
    for (int i = 0; i < ConfirmButtons; ++i)
        m_buttons[i]->setEnabled(!state);
    for (int i = FirstBrowseButton; i <= LastBrowseButton; ++i)
        m_buttons[i]->setEnabled(state);
    for (QLineEdit *box : Text1)
        box->setReadOnly(state);
}

void DepartmentTree::buttonClick(const QString &key)
{
    if (key == u"ok")
        confirm();
    else if (key == u"cancel")
        tlbState(true);
    else if (key == u"addnew")
        startEditing(true);
    else if (key == u"modify")
        startEditing(false);
    else if (key == u"del")
        deleteDepartment();
    else if (key == u"expand")
        setExpanded(true);
    else if (key == u"nexpand")
        setExpanded(false);
    else if (key == u"exit")
        CloseChildWindow(this);
    // "child" has nothing to do: departments have no parent.
}

void DepartmentTree::nodeClick(QTreeWidgetItem *node)
{
    const QVariant key = node->data(0, KeyRole);
    if (!key.isValid())
        return;
    try {
        openRecordset([&] { return Departments::openByName(key); });
        if (m_rs->RecordCount() > 0)
            for (int i = 0; i < 3; ++i)
                Text1[i]->setText(FieldText(m_rs->value(i)));
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
    closeRecordset();
}

void DepartmentTree::confirm()
{
    tlbState(true);
    try {
        if (AddMode) {
            openRecordset(Departments::openForAdding);
            m_rs->AddNew();
        } else {
            openRecordset([&] { return Departments::openByCode(Text1[0]->text()); });
        }
        // Modifying finds the row by the code in the box: a changed code finds none and saves nothing.
        if (m_rs->RecordCount() > 0) {
            for (int i = 0; i < 3; ++i)
                m_rs->setValue(i, Text1[i]->text());
            m_rs->Update();
        }
    } catch (const DbError &error) {
        ShowMessage(error.description());
        // Back to editing, so that what was typed can be corrected and confirmed again.
        tlbState(false);
    }
    closeRecordset();
    tree_change();
}

void DepartmentTree::startEditing(bool adding)
{
    AddMode = adding;
    tlbState(false);
    if (adding)
        for (QLineEdit *box : Text1)
            box->clear();
    Text1[2]->setFocus();
}

void DepartmentTree::deleteDepartment()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    if (node->childCount() > 0) {
        ShowMessage(u"此部门存在下级部门，不允许删除！"_qs);
        return;
    }
    // A node without a key names no department, so there is nothing to delete.
    const QVariant key = node->data(0, KeyRole);
    if (!key.isValid())
        return;
    try {
        Departments::deleteByName(key);
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
    tree_change();
}

void DepartmentTree::setExpanded(bool expanded)
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setExpanded(expanded);
}

// Closing the frame runs this window's own closing steps and removes the frame with it.
void DepartmentTree::openRecordset(const std::function<std::unique_ptr<Recordset>()> &open)
{
    closeRecordset();
    m_rs = open();
}

void DepartmentTree::closeRecordset()
{
    if (m_rs)
        m_rs->Close();
}
