#pragma once

#include "Recordset.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class ygxx;

// One employee being added or modified: the entries of his row, the department names he can be
// filed under, and the row itself, which a save writes back. The list that opened the editor waits,
// disabled, until it closes.
class ygxx_tj : public QWidget {
    Q_OBJECT
public:
    explicit ygxx_tj(ygxx *list, QWidget *parent = nullptr);

    // "Add" opens the editor for a new employee; anything else for the list's GYID. Set before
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
    void enableList();

    QPointer<ygxx> m_list;
    std::unique_ptr<Recordset> m_rs;
    bool m_loaded = false;
    int m_departmentCount = 0; // the department names at the top of CboBMID's list
    QHash<QLineEdit *, int> m_limits;
    // A stored date the picker cannot show (NULL) is written back as it was, unless the operator
    // picks a date.
    QHash<QDateEdit *, bool> m_keepsStoredDate;
};
