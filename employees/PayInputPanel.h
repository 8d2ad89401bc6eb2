#pragma once

#include "Recordset.h"

#include <QGroupBox>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class RecordsetGrid;

// One table of an employee's pay inputs in a frame: his rows in a grid, and the buttons that add a
// row and delete the current one. A new row takes the employee's id with the first value typed into
// it, so that one left untouched goes as any untouched new row does; each row is checked by its
// table's rule before it is written, and a refused one keeps what was typed.
class PayInputPanel : public QGroupBox {
    Q_OBJECT
public:
    // The object names of the grid and of its two buttons.
    struct Names {
        QString grid, add, remove;
    };
    // The hint below the grid tells what the rows mean.
    PayInputPanel(const QString &title, const QString &hint, const Names &names, QWidget *parent = nullptr);

    struct Rows {
        std::unique_ptr<Recordset> recordset; // nullptr when they could not be read
        QStringList shownColumns;             // the others (the employee's id, the key) stay hidden
        QString employeeColumn;
        QString employee;
        Recordset::RowCheck check;
    };
    void setRows(Rows rows);
    // Editable: cells can be edited and rows added and deleted. Otherwise the rows are only shown.
    void setEditable(bool editable);
    // A cell of the column is edited by picking one of these texts.
    void setChoices(const QString &column, const QStringList &choices);

    // Writes the change still pending, the cell being edited included, as the window closes. A row
    // that is refused is shown with its refusal and a question: true when the change may be given
    // up and the window close, false when the operator stays to correct it.
    bool finishBeforeClosing();
    // Lets the rows go: the grid empties and the connection closes.
    void release();

    RecordsetGrid *grid;
    QPushButton *add;
    QPushButton *remove;
    QLabel *hint;

private:
    void addRow();
    void deleteRow();
    void fillEmployee(int column);
    void showFirstColumn();
    void commitCellEdit();
    void updateButtons();

    std::unique_ptr<Recordset> m_rows;
    QString m_employeeColumn;
    QString m_employee;
    bool m_editable = false;
};
