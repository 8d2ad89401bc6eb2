#pragma once

#include "CatalogTest.h"
#include "SettingsFolder.h"

#include <QPointer>
#include <QString>

class MainWindow;

// The state a login leaves behind, the key of the row it matched included; an empty name logs out.
void LogInAs(const QString &name);

// A new main window, shown and active; ends the test program when it does not show. Its menu entries
// open the windows registered for them (RegisterWindow).
MainWindow *OpenMainWindow();

// The base of a test program that drives the program's windows on the engine under test: the
// catalog and boxes of CatalogTest, the per-user settings store in a folder of the program's own, and
// the program kept running when its last window closes.
class WindowTest : public CatalogTest {
    Q_OBJECT

public:
    WindowTest();

protected:
    // The main window as a login of `user` leaves it, in m_main.
    MainWindow *openMainWindow(const QString &user = u"admin"_qs);
    // The window of the menu entry, opened in m_main and made the work area's active child.
    QWidget *openChild(const QString &menuEntry);
    // In cleanup(): every window deleted, and nobody logged in.
    void closeWindows();

    QPointer<MainWindow> m_main;

private:
    UserSettingsStore m_userSettings;
};
