#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;

// Changing the logged-in user's own password (form xgmm): the old password typed once, the new one twice.
// After a change the window is only hidden, and shows again with what was typed.
class ChangePassword : public QWidget {
    Q_OBJECT
public:
    explicit ChangePassword(QWidget *parent = nullptr);

private:
    void confirm();
    // Empties the two new-password boxes and puts the focus into the first.
    void typeNewPasswordAgain();
    // Writes the hash of the new password into that row; false after a failure, which has been
    // shown and changed nothing.
    bool storeNewPassword(Recordset &rows, int row);
    void cancel();

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Text1;
    QLabel *Label3;
    QLineEdit *Text2;
    QLabel *Label4;
    QLineEdit *Text3;
    QPushButton *Command1;
    QPushButton *Command2;
};
