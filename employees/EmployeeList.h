#pragma once

#include "Recordset.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordsetGrid;

// The employees found by the last search (form ygxx), in id order, with the employee the operator picked;
// from here the editor adds or modifies an employee, the current one's deductions and contribution
// bases are kept, and the current one is deleted.
class EmployeeList : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeList(QWidget *parent = nullptr);

    // Searches the department column again with the search text as it stands: the editor calls
    // this after every save.
    void ReLoad();

    // The id of the employee the editor opens in its modify mode.
    QString GYID;

    QGroupBox *Frame1;
    RecordsetGrid *DataGrid1;
    QLabel *Label8;
    QComboBox *CboQuery;
    QLineEdit *txtQuery;
    QPushButton *CmdQuery;
    QGroupBox *Frame2;
    QPushButton *CmdAdd;
    QPushButton *CmdModify;
    QPushButton *CmdDeductions;
    QPushButton *CmdDelete;
    QPushButton *CmdBank; // the current employee's bank account
    QPushButton *CmdExit;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void QueryEmployees();
    void runQuery();
    void showResult(std::unique_ptr<Recordset> rs);
    void openEditor(const QString &flag);
    void modifyEmployee();
    void openDeductions();
    void deleteEmployee();
    void openBankAccount();

    std::unique_ptr<Recordset> m_rs;
    QString m_lastColumn; // the condition of the rows shown, for reading them again in another order
    QString m_lastPattern;
};
