#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// One employee's bank account (form yhzh): the bank's name and the account number his salary is paid to.
class BankAccountEditor : public QWidget {
    Q_OBJECT
public:
    BankAccountEditor(const QString &employeeId, const QString &employeeName, QWidget *parent = nullptr);

    QLabel *lblEmployee;
    QLabel *lblBank;
    QLineEdit *txtBank;
    QLabel *lblAccount;
    QLineEdit *txtAccount;
    QPushButton *cmdSave;
    QPushButton *cmdDelete;
    QPushButton *cmdClose;

private:
    void save();
    void removeAccount();

    QString m_employeeId;
};

// The account number as the bank takes it: the digits typed, blanks between groups dropped.
// Empty text when it is not 8 to 32 digits; `problem` then says what is wrong.
QString CheckedAccountNumber(const QString &typed, QString &problem);
