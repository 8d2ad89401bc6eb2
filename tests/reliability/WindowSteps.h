#pragma once

// What the fault tests do to the program's windows, as a user does it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class ScriptedDialogs;
class TestCatalog;
class MainWindow;

// The menu entries of the windows the fault tests work in.
inline const QString SalaryEntry = u"menuAddpay"_qs;
inline const QString EmployeesEntry = u"menu_info"_qs;
inline const QString SearchEntry = u"menuInquirepay"_qs;
inline const QString UsersEntry = u"menu_jia"_qs;
inline const QString RewardsEntry = u"menu_jl"_qs;

// The rows the fault tests work on: the super administrator admin, employees 10001 张三 and 10002 李四
// of department 01, and a salary record of 2026-01 for each, with a basic pay of 3000.
void AddSmallPayroll(const TestCatalog &catalog);

// The rows the window's grid of that name shows.
int ShownRows(const QWidget *window, const QString &grid);

// One thing a user does in a window of the main window.
struct WindowOperation {
    const char *name;
    QString menuEntry; // opens the window, or brings it forward
    std::function<void(QWidget *)> run;
};
// What it showed: the texts of the boxes that report (an OK button only: a question asked before the
// database is reached is no report), and whether its window is still open.
struct Outcome {
    QStringList reports;
    bool windowOpen;
};
// Brings the operation's window forward, opening it if need be, and runs the operation; ends the test
// program when that takes longer than 30 seconds.
Outcome RunOperation(MainWindow *main, ScriptedDialogs &dialogs, const WindowOperation &operation);
