/*
 * Builds the program's frame window: a menu bar from a fixed table, a work area for child windows
 * and a status bar with a running clock. The name of a menu entry is the thread through it: it
 * becomes the action's object name, goes to openWindow when the action fires, selects the factory
 * there and stays on the child window as a property, so that choosing the entry again finds the
 * open window. Closing runs the other way, children first, then the saved position, then the
 * frame. A new login is offered only after that whole sequence has succeeded.
 */
#include "frmMain.h"

#include "SessionWindows.h"
#include "Twips.h"
#include "UserLevels.h"
#include "WindowRegistry.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <charconv>

namespace {

struct MenuEntry {
    QString name;
    QString caption;
};

struct Menu {
    QString name;
    QString caption;
    QList<MenuEntry> entries;
};

// Built on the first call and kept until the program ends, so the reference stays valid. An
// entry's name is more than a label: createMenus compares it and openWindow looks it up, so a
// renamed entry must be renamed there and in the window registry too.
const QList<Menu> &Menus()
{
    static const QList<Menu> menus = {
        {u"menuSystem"_qs,
         u"系统管理"_qs,
         {{u"menuLogin"_qs, u"重新登陆"_qs},
          {u"menu_modify"_qs, u"修改密码"_qs},
          {u"menu_jia"_qs, u"添加用户"_qs},
          {u"menu_history"_qs, u"修改记录"_qs},
          {u"menuExit"_qs, u"退出系统"_qs}}},
        {u"m(1)"_qs, u"职能管理"_qs, {{u"m1(0)"_qs, u"部门管理"_qs}}},
        {u"menuManrecord"_qs, u"员工信息管理"_qs, {{u"menu_info"_qs, u"员工基本信息"_qs}}},
        {u"menuPay"_qs,
         u"员工工资管理"_qs,
         {{u"menuAddpay"_qs, u"员工工资信息"_qs},
          {u"menu_jl"_qs, u"员工奖励信息"_qs},
          {u"menu_cf"_qs, u"员工考勤信息"_qs},
          {u"menuInquirepay"_qs, u"员工工资信息查询"_qs},
          {u"menuPayRules"_qs, u"工资规则"_qs},
          {u"menuPayslip"_qs, u"工资条"_qs},
          {u"menuSummary"_qs, u"月度工资汇总"_qs},
          {u"menuBankList"_qs, u"代发工资清单"_qs}}},
    };
    return menus;
}

// Marks a child window with the menu entry that opened it.
constexpr char MenuEntryProperty[] = "karvelinMenuEntry";

// The shortest decimal text that reads back as the same single-precision value: "1500", "-60",
// "1234.5".
QString SingleText(double value)
{
    char text[64];
    // The narrowing to float comes first, so the digits are the shortest for single precision:
    // 1234.56789 gives "1234.5679". Even the longest float in fixed notation fits in 64
    // characters. No terminating zero is written, hence the explicit length below.
    const auto result = std::to_chars(text, text + sizeof text, float(value), std::chars_format::fixed);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace

// Nobody holds the pointer: the frame deletes itself on closing, through WA_DeleteOnClose.
void ShowMainWindow()
{
    (new frmMain)->show();
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"frmMain"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Karvelin"_qs);
    // The screen's free area as well, for a display without a window manager to maximize it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_workspace = new QMdiArea(this);
    // Qt's counterpart of the system's application-workspace colour.
    m_workspace->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_workspace);

    createMenus();
    createStatusBar();
}

void frmMain::createMenus()
{
    for (const Menu &menu : Menus()) {
        QMenu *bar = menuBar()->addMenu(menu.caption);
        bar->setObjectName(menu.name);
        for (const MenuEntry &entry : menu.entries) {
            QAction *action = bar->addAction(entry.caption);
            action->setObjectName(entry.name);
            // Who changed what is shown to super administrators only, as of the login.
            if (entry.name == u"menu_history")
                action->setVisible(IsSuperAdministrator());
            // Two entries act on the frame itself; the others open a child window by name. The
            // lambda keeps its own copy of the name.
            if (entry.name == u"menuLogin")
                connect(action, &QAction::triggered, this, &frmMain::reLogin);
            else if (entry.name == u"menuExit")
                connect(action, &QAction::triggered, this, &frmMain::close);
            else
                connect(action, &QAction::triggered, this, [this, name = entry.name] { openWindow(name); });
        }
    }
}

void frmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"sbStatusBar"_qs);
    auto *status = new QLabel(u"Status"_qs, bar);
    m_date = new QLabel(bar);
    m_time = new QLabel(bar);
    // Only the first element spells out std::pair; the element type of the whole list is deduced
    // from it.
    for (const auto &[panel, name] :
         {std::pair{status, u"Panels(1)"_qs}, {m_date, u"Panels(2)"_qs}, {m_time, u"Panels(3)"_qs}})
        panel->setObjectName(name);
    bar->addWidget(status, 1);
    bar->addPermanentWidget(m_date);
    bar->addPermanentWidget(m_time);
    // Filled once by hand, since the timer first fires after a full second.
    showDateAndTime();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmMain::showDateAndTime);
    clock->start(1000);
}

void frmMain::showDateAndTime()
{
    // Date and time come from one reading, so they agree at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setText(locale().toString(now.date(), QLocale::ShortFormat));
    m_time->setText(locale().toString(now.time(), QLocale::ShortFormat));
}

QWidget *frmMain::openWindow(const QString &menuEntry)
{
    // At most one child per entry: an open one is shown again and activated instead of being
    // created twice.
    for (QMdiSubWindow *open : m_workspace->subWindowList()) {
        if (open->property(MenuEntryProperty).toString() == menuEntry) {
            open->show();
            m_workspace->setActiveSubWindow(open);
            return open->widget();
        }
    }
    const WindowFactory create = WindowFor(menuEntry);
    if (!create)
        return nullptr;
    QWidget *child = create();
    QMdiSubWindow *window = m_workspace->addSubWindow(child);
    window->setProperty(MenuEntryProperty, menuEntry);
    // A child that closes itself takes its frame along; an empty frame would stand in for it.
    connect(child, &QObject::destroyed, window, &QMdiSubWindow::close);
    window->show();
    return child;
}

void frmMain::reLogin()
{
    // close() returns false when a child refused and closeEvent ignored the event; the session
    // then simply goes on. Deletion on close is deferred, so this object is still valid here.
    if (close())
        ShowLoginWindow();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    if (!isMinimized())
        savePosition();
    event->accept();
}

// Each child runs its own closing steps; one that refuses to close keeps the frame open.
bool frmMain::closeChildWindows()
{
    // The list is a copy, so children leaving the work area do not disturb the loop. Those closed
    // before a refusal stay closed.
    const QList<QMdiSubWindow *> children = m_workspace->subWindowList();
    for (QMdiSubWindow *child : children)
        if (!child->close())
            return false;
    return true;
}

// Written for whoever wants them; the program never reads them back. A failed write is not reported.
void frmMain::savePosition()
{
    const QRectF outer = PixelsToTwips(frameGeometry(), screen());
    QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
    store.beginGroup(u"Settings"_qs);
    store.setValue(u"MainLeft"_qs, SingleText(outer.x()));
    store.setValue(u"MainTop"_qs, SingleText(outer.y()));
    store.setValue(u"MainWidth"_qs, SingleText(outer.width()));
    store.setValue(u"MainHeight"_qs, SingleText(outer.height()));
}
