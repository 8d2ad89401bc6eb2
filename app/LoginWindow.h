#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;

// The login window (form frmLogin): the user name and password typed, and the failed attempts since it
// opened.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

signals:
    // The user is logged in and the window has closed: the session's main window comes next.
    void loggedIn();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layOutControls();
    void placeOnScreen();
    void logIn();
    // Whether the catalog's schema version lets the login of this user go on.
    bool catalogVersionAccepted(const Recordset &user);
    void upgradeClearTextPassword(Recordset &user);
    void countFailure();
    void cancel();
    // Closes the window; after a successful login it saves the user name and says so.
    void closeWindow();

    QLabel *imgKey;
    QLabel *lblUser[2];
    QLineEdit *TxtUser;
    QLineEdit *txtPws;
    QPushButton *IsBOK;
    QPushButton *IsBCancel;

    int FailedAttempts = 0;
    bool m_placed = false;
    bool m_closing = false;
};
