#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;

// The frame window (form frmMain): its menus, the child windows open in it (one per menu entry) and the
// status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Shows the entry's window as a child, creating it only when it is not open, and brings it to
    // the front. Returns the window; nullptr when the entry opens no window.
    QWidget *openWindow(const QString &menuEntry);

signals:
    // Once, after the window's first paint: from then on it stands on the screen.
    void firstPainted();
    // 重新登陆 closed the window: the session goes back to a login.
    void reloginRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void fillWindowMenu(QMenu *menu);
    void createStatusBar();
    void showDateAndTime();
    void reLogin();
    bool closeChildWindows();
    void savePosition();

    QMdiArea *m_workspace;
    QLabel *m_date;
    QLabel *m_time;
};
