#pragma once

#include "Recordset.h"

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The department table as a flat tree (form zngl_bm), one node per department in code order, the clicked
// department's code, name and head in three boxes, and a toolbar that adds, modifies and deletes.
class DepartmentTree : public QWidget {
    Q_OBJECT
public:
    // The item data role that holds a node's key, the untrimmed department name.
    static constexpr int KeyRole = Qt::UserRole;

    explicit DepartmentTree(QWidget *parent = nullptr);

    // Rebuilds the tree from the department table.
    void tree_change();
    // True: browse state; false: edit state.
    void tlbState(bool state);

    // Set by "addnew", cleared by "modify": whether "ok" inserts a row or updates one.
    bool AddMode = false;

    QToolBar *Toolbar1;
    QTreeWidget *TreeView1;
    QLineEdit *Text1[3];
    QLabel *Label1[3]; // Label1(0), Label1(2), Label1(3)

private:
    void buildToolbar();
    void buttonClick(const QString &key);
    void nodeClick(QTreeWidgetItem *node);
    void confirm();
    void deleteDepartment();
    void startEditing(bool adding);
    void setExpanded(bool expanded);
    void openRecordset(const std::function<std::unique_ptr<Recordset>()> &open);
    void closeRecordset();

    QList<QAction *> m_buttons; // the 13 toolbar entries, separators included, by index from 0
    std::unique_ptr<Recordset> m_rs;
};
