#pragma once

#include "Recordset.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
// One employee being added or modified (form ygxx_tj): the entries of his row, the department names he can be
// filed under, and the row itself, which a save writes back. It tells whoever opened it when it
// saved and when it closes (the employee list reloads, and waits disabled until then).
class EmployeeEditor : public QWidget {
    Q_OBJECT
public:
    // The employee whose row "Modify" loads: the list's GYID when it opened the editor.
    explicit EmployeeEditor(const QString &employeeId, QWidget *parent = nullptr);

    // "Add" opens the editor for a new employee; anything else for the employee id. Set before
    // the editor is shown: it takes effect when the editor loads, at its first showing.
    QString flag;

    QGroupBox *FramePerson;
    QComboBox *CboBMID;
    QLineEdit *txtYGID;
    QLineEdit *txtName;
    QComboBox *CboSex;
    QDateEdit *DTPicker1;
    QLineEdit *txtJG;
    QDateEdit *DTPicker2;
    QLineEdit *txtID;
    QLineEdit *txtZhZMM;
    QLineEdit *txtXL;
    QLineEdit *txtPhone;
    QLineEdit *Text1;
    QGroupBox *Frame1;
    QPushButton *CmdAdd;
    QPushButton *CmdSave;
    QPushButton *CmdCancel;
    QPushButton *CmdExit;

signals:
    // A row was written: the list shows the stored rows again.
    void saved();
    // The editor is closing: the list that waits for it takes input again.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildEntries();
    void buildButtons();
    QLineEdit *textBox(const QString &name, int limit, const QString &initialText);
    QDateEdit *datePicker(const QString &name);

    void Load();
    bool loadDepartments();
    void refuseSaving();
    void LoadEmployee();
    void showStoredText(QLineEdit *box, const QString &column);
    void showStoredDate(QDateEdit *picker, const QString &column);
    void selectStoredDepartment();
    bool ValidateEmployee();
    void WriteEmployeeFields();
    void writeDate(QDateEdit *picker, const QString &column);
    void clearForNewEmployee();
    void save();
    void cancel();

    QString m_employeeId;
    std::unique_ptr<Recordset> m_rs;
    bool m_loaded = false;
    int m_departmentCount = 0; // the department names at the top of CboBMID's list
    QHash<QLineEdit *, int> m_limits;
    // A stored date is written back as it was, unless the operator picks a date: the picker may not
    // be able to show it (NULL, or beyond its range).
    QHash<QDateEdit *, bool> m_keepsStoredDate;
};
