#include "MainWindow.h"

#include "ChildWindow.h"
#include "DateText.h"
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
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <charconv>

namespace {

// A caption and its access letter: shown as "caption(&letter)".
struct MenuEntry {
    QString name;
    QString caption;
    QChar key;
};

struct Menu {
    QString name;
    QString caption;
    QChar key;
    QList<MenuEntry> entries;
};

// The bar's letters stay clear of the record windows' buttons (A, C, D, E, U), whose Alt keys would
// otherwise be shared with a menu and serve neither.
const QList<Menu> &Menus()
{
    static const QList<Menu> menus = {
        {u"menuSystem"_qs,
         u"系统管理"_qs,
         u'S',
         {{u"menuLogin"_qs, u"重新登陆"_qs, u'L'},
          {u"menu_modify"_qs, u"修改密码"_qs, u'P'},
          {u"menu_jia"_qs, u"添加用户"_qs, u'U'},
          {u"menuImport"_qs, u"数据导入"_qs, u'I'},
          {u"menuBackup"_qs, u"备份/恢复"_qs, u'B'},
          {u"menu_history"_qs, u"修改记录"_qs, u'H'},
          {u"menuExit"_qs, u"退出系统"_qs, u'X'}}},
        {u"m(1)"_qs, u"职能管理"_qs, u'F', {{u"m1(0)"_qs, u"部门管理"_qs, u'D'}}},
        {u"menuManrecord"_qs, u"员工信息管理"_qs, u'M', {{u"menu_info"_qs, u"员工基本信息"_qs, u'I'}}},
        {u"menuPay"_qs,
         u"员工工资管理"_qs,
         u'P',
         {{u"menuAddpay"_qs, u"员工工资信息"_qs, u'S'},
          {u"menu_jl"_qs, u"员工奖励信息"_qs, u'R'},
          {u"menu_cf"_qs, u"员工考勤信息"_qs, u'A'},
          {u"menuInquirepay"_qs, u"员工工资信息查询"_qs, u'Q'},
          {u"menuPayRules"_qs, u"工资规则"_qs, u'G'},
          {u"menuPayslip"_qs, u"工资条"_qs, u'T'},
          {u"menuSummary"_qs, u"月度工资汇总"_qs, u'H'},
          {u"menuBankList"_qs, u"代发工资清单"_qs, u'B'}}},
    };
    return menus;
}

QString WithAccessKey(const QString &caption, QChar key)
{
    return caption + u"(&"_qs + key + u')';
}

// The caption of the menu entry, for a window that has none of its own.
QString EntryCaption(const QString &name)
{
    for (const Menu &menu : Menus())
        for (const MenuEntry &entry : menu.entries)
            if (entry.name == name)
                return entry.caption;
    return {};
}

// Marks a child window with the menu entry that opened it.
constexpr char MenuEntryProperty[] = "karvelinMenuEntry";

// The shortest decimal text that reads back as the same single-precision value: "1500", "-60",
// "1234.5".
QString SingleText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, float(value), std::chars_format::fixed);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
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
    // Child windows that do not all fit (tiled, or moved aside) are scrolled to; without scroll
    // bars the area would make the main window grow past the screen instead.
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);
    // The work area's background is the first thing the window paints.
    m_workspace->viewport()->installEventFilter(this);

    createMenus();
    createStatusBar();
}

void MainWindow::createMenus()
{
    for (const Menu &menu : Menus()) {
        QMenu *bar = menuBar()->addMenu(WithAccessKey(menu.caption, menu.key));
        bar->setObjectName(menu.name);
        for (const MenuEntry &entry : menu.entries) {
            QAction *action = bar->addAction(WithAccessKey(entry.caption, entry.key));
            action->setObjectName(entry.name);
            // Who changed what is shown to super administrators only, as of the login.
            if (entry.name == u"menu_history")
                action->setVisible(IsSuperAdministrator());
            if (entry.name == u"menuLogin")
                connect(action, &QAction::triggered, this, &MainWindow::reLogin);
            else if (entry.name == u"menuExit")
                connect(action, &QAction::triggered, this, &MainWindow::close);
            else
                connect(action, &QAction::triggered, this, [this, name = entry.name] { openWindow(name); });
        }
    }
    QMenu *windows = menuBar()->addMenu(u"窗口(&W)"_qs);
    windows->setObjectName(u"menuWindow"_qs);
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { fillWindowMenu(windows); });
    fillWindowMenu(windows);
}

// Arranging the child windows, and the open ones to bring forward, as they stand when it opens.
void MainWindow::fillWindowMenu(QMenu *menu)
{
    menu->clear();
    const QList<QMdiSubWindow *> open = m_workspace->subWindowList();
    QAction *cascade = menu->addAction(u"层叠(&C)"_qs, m_workspace, &QMdiArea::cascadeSubWindows);
    cascade->setObjectName(u"menuCascade"_qs);
    QAction *tile = menu->addAction(u"平铺(&T)"_qs, m_workspace, &QMdiArea::tileSubWindows);
    tile->setObjectName(u"menuTile"_qs);
    for (QAction *arrange : {cascade, tile})
        arrange->setEnabled(!open.isEmpty());
    if (!open.isEmpty())
        menu->addSeparator();
    for (qsizetype i = 0; i < open.size(); ++i) {
        QMdiSubWindow *window = open[i];
        QString caption = window->windowTitle();
        if (caption.isEmpty())
            caption = EntryCaption(window->property(MenuEntryProperty).toString());
        // The first nine take their number as access key.
        const QString number = i < 9 ? u'&' + QString::number(i + 1) : QString::number(i + 1);
        QAction *entry = menu->addAction(number + u' ' + caption);
        entry->setCheckable(true);
        entry->setChecked(window == m_workspace->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (window)
                m_workspace->setActiveSubWindow(window);
        });
    }
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"sbStatusBar"_qs);
    auto *status = new QLabel(u"Status"_qs, bar);
    m_date = new QLabel(bar);
    m_time = new QLabel(bar);
    for (const auto &[panel, name] :
         {std::pair{status, u"Panels(1)"_qs}, {m_date, u"Panels(2)"_qs}, {m_time, u"Panels(3)"_qs}})
        panel->setObjectName(name);
    bar->addWidget(status, 1);
    bar->addPermanentWidget(m_date);
    bar->addPermanentWidget(m_time);
    showDateAndTime();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::showDateAndTime);
    clock->start(1000);
}

void MainWindow::showDateAndTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    // As a Chinese office writes them, whatever the system's locale.
    m_date->setText(DateText(now.date()));
    m_time->setText(now.time().toString(u"HH:mm:ss"_qs));
}

QWidget *MainWindow::openWindow(const QString &menuEntry)
{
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
    ShowInWorkArea(m_workspace, child)->setProperty(MenuEntryProperty, menuEntry);
    return child;
}

void MainWindow::reLogin()
{
    if (close())
        emit reloginRequested();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_workspace->viewport()) {
        watched->removeEventFilter(this);
        // Queued, so that the paint is done and on the screen first.
        QMetaObject::invokeMethod(this, &MainWindow::firstPainted, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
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
bool MainWindow::closeChildWindows()
{
    const QList<QMdiSubWindow *> children = m_workspace->subWindowList();
    for (QMdiSubWindow *child : children)
        if (!child->close())
            return false;
    return true;
}

// Written for whoever wants them; the program never reads them back. A failed write is not reported.
void MainWindow::savePosition()
{
    const QRectF outer = PixelsToTwips(frameGeometry(), screen());
    QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
    store.beginGroup(u"Settings"_qs);
    store.setValue(u"MainLeft"_qs, SingleText(outer.x()));
    store.setValue(u"MainTop"_qs, SingleText(outer.y()));
    store.setValue(u"MainWidth"_qs, SingleText(outer.width()));
    store.setValue(u"MainHeight"_qs, SingleText(outer.height()));
}
