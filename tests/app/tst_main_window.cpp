// The main window offscreen: its menus and status bar, child windows registered by the test, the
// closing steps of re-login and exit, and the position it leaves in the per-user settings store.
#include "MainWindow.h"
#include "ProgramEnd.h"
#include "SettingsFolder.h"
#include "TestWindows.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

namespace {

// The order is part of the contract: storedPosition() returns the values in this order, and the
// expected lists are written as left, top, width, height.
const QStringList PositionKeys = {u"MainLeft"_qs, u"MainTop"_qs, u"MainWidth"_qs, u"MainHeight"_qs};

// The values of the position keys present in the per-user settings store, in their order.
QStringList storedPosition()
{
    QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
    store.beginGroup(u"Settings"_qs);
    // Missing keys are skipped, so an empty list means that nothing was saved and four values mean
    // a complete position.
    QStringList values;
    for (const QString &key : PositionKeys)
        if (store.contains(key))
            values << store.value(key).toString();
    return values;
}

// A child window that tells when its closing steps ran, and whether the main window had saved its
// position by then. It may refuse to close.
class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(bool refuseClose = false) : m_refuseClose(refuseClose) {}
    // The count and the list below are static because they must outlive the windows, which may be
    // gone when a test reads them. init() resets both.
    static inline int created = 0;
    static inline QStringList closed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event makes close() fail and keeps the window open. The early return keeps
        // a refused closing out of `closed`.
        if (m_refuseClose) {
            event->ignore();
            return;
        }
        // The suffix turns the order of steps into text: if the position is already stored when a
        // child closes, its name no longer equals the bare entry name and the comparison in
        // closingClosesChildrenFirst fails.
        closed << objectName() + (!storedPosition().isEmpty() ? u" after save"_qs : QString());
    }

private:
    bool m_refuseClose;
};

// Registers a factory under the object name of a menu entry. The factory captures by value because
// it runs later, when the entry is chosen, and `created` counts its runs.
void registerProbe(const QString &entry, bool refuseClose = false)
{
    RegisterWindow(entry, [entry, refuseClose] {
        auto *window = new ProbeWindow(refuseClose);
        // The window carries its entry's name, so a test can tell which child is active and which
        // have closed.
        window->setObjectName(entry);
        ++ProbeWindow::created;
        return window;
    });
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT

    UserSettingsStore m_userSettings;
    SettingsFolder m_settings; // the login window of a re-login reads its user name here
    int m_programEnds = 0;

    static QMdiArea *workspace(const MainWindow *main) { return ControlOf<QMdiArea>(main, QString()); }
    // Works as a click on the menu entry would. The tests look at the result right after this
    // returns, so they rely on the entry's work being done within trigger().
    static void choose(const MainWindow *main, const QString &entry)
    {
        ControlOf<QAction>(main, entry)->trigger();
    }

private slots:
    // Several tests close the last visible window. With Qt's default the application would then
    // quit, though later tests still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        // A position left by an earlier test or data row would otherwise pass for one saved by the
        // current row.
        QSettings(u"Karvelin"_qs, u"Karvelin"_qs).clear();
        ProbeWindow::created = 0;
        ProbeWindow::closed.clear();
        m_programEnds = 0;
        // The handler only counts, so a request to end the program can't stop the test run. It
        // holds `this`, which is why cleanup() takes it out again.
        SetProgramEnd([this] { ++m_programEnds; });
    }
    void cleanup()
    {
        // The windows go first, while the registry and the counting handler are still in place.
        DeleteAllWindows();
        ClearWindowRegistry();
        SetProgramEnd({});
    }

    void windowMenusAndStatusBar()
    {
        const MainWindow *main = OpenMainWindow();
        QCOMPARE(main->windowTitle(), u"Karvelin"_qs);
        QVERIFY(main->isMaximized());
        QCOMPARE(workspace(main)->background().color(), main->palette().color(QPalette::Dark));

        // The menu tree is flattened to "name text" lines, with entries indented by two blanks.
        // One comparison thus covers names, captions, order and nesting, and an added separator
        // would show up as an extra blank line.
        QStringList menus;
        for (QAction *bar : main->menuBar()->actions()) {
            menus << bar->menu()->objectName() + u' ' + bar->text();
            for (QAction *entry : bar->menu()->actions())
                menus << u"  "_qs + entry->objectName() + u' ' + entry->text();
        }
        const QStringList expected = {
            u"menuSystem 系统管理(&S)"_qs,
            u"  menuLogin 重新登陆(&L)"_qs,
            u"  menu_modify 修改密码(&P)"_qs,
            u"  menu_jia 添加用户(&U)"_qs,
            u"  menuImport 数据导入(&I)"_qs,
            u"  menuBackup 备份/恢复(&B)"_qs,
            u"  menu_history 修改记录(&H)"_qs,
            u"  menuExit 退出系统(&X)"_qs,
            u"m(1) 职能管理(&F)"_qs,
            u"  m1(0) 部门管理(&D)"_qs,
            u"menuManrecord 员工信息管理(&M)"_qs,
            u"  menu_info 员工基本信息(&I)"_qs,
            u"menuPay 员工工资管理(&P)"_qs,
            u"  menuAddpay 员工工资信息(&S)"_qs,
            u"  menu_jl 员工奖励信息(&R)"_qs,
            u"  menu_cf 员工考勤信息(&A)"_qs,
            u"  menuInquirepay 员工工资信息查询(&Q)"_qs,
            u"  menuPayRules 工资规则(&G)"_qs,
            u"  menuPayslip 工资条(&T)"_qs,
            u"  menuSummary 月度工资汇总(&H)"_qs,
            u"  menuBankList 代发工资清单(&B)"_qs,
            u"menuWindow 窗口(&W)"_qs,
            u"  menuCascade 层叠(&C)"_qs,
            u"  menuTile 平铺(&T)"_qs,
        };
        QCOMPARE(menus, expected);

        // The date and the time as a Chinese office writes them, whatever the locale.
        const QStatusBar *bar = ControlOf<QStatusBar>(main, u"sbStatusBar"_qs);
        QCOMPARE(ControlOf<QLabel>(bar, u"Panels(1)"_qs)->text(), u"Status"_qs);
        // QTRY_COMPARE reads both sides again at each try, so a label that lags behind the clock,
        // or a second or a day that ends between the two reads, doesn't fail the test.
        QTRY_COMPARE(ControlOf<QLabel>(bar, u"Panels(2)"_qs)->text(),
                     QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
        QTRY_COMPARE(ControlOf<QLabel>(bar, u"Panels(3)"_qs)->text(),
                     QTime::currentTime().toString(u"HH:mm:ss"_qs));
    }

    void childWindowExistsOnce()
    {
        registerProbe(u"menuAddpay"_qs);
        registerProbe(u"menu_jl"_qs);
        MainWindow *main = OpenMainWindow();
        QMdiArea *area = workspace(main);

        choose(main, u"menuAddpay"_qs);
        choose(main, u"menu_jl"_qs);
        // The first entry is chosen a second time: its window must come to the front instead of
        // being built again, so `created` stays at 2.
        choose(main, u"menuAddpay"_qs);
        QCOMPARE(ProbeWindow::created, 2);
        QCOMPARE(area->subWindowList().size(), 2);
        QCOMPARE(area->activeSubWindow()->widget()->objectName(), u"menuAddpay"_qs);

        // After a real close the entry builds a new window: `created` goes from 2 to 3 while the
        // area is back at two. A closed window left hidden in the area would make that three.
        area->activeSubWindow()->close();
        choose(main, u"menuAddpay"_qs);
        QCOMPARE(ProbeWindow::created, 3);
        QCOMPARE(area->subWindowList().size(), 2);

        choose(main, u"m1(0)"_qs); // no window registered: nothing happens
        QCOMPARE(area->subWindowList().size(), 2);
        QVERIFY(main->isVisible());
    }

    // Every child runs its own closing steps first, then the main window saves its position and goes.
    void closingClosesChildrenFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("loginShown");
        QTest::newRow("re-login") << u"menuLogin"_qs << true;
        QTest::newRow("exit") << u"menuExit"_qs << false;
        // An empty `how` stands for closing the main window directly instead of through a menu
        // entry.
        QTest::newRow("close box") << QString() << false;
    }
    void closingClosesChildrenFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, loginShown);
        registerProbe(u"menuAddpay"_qs);
        registerProbe(u"menu_cf"_qs);
        MainWindow *main = OpenMainWindow();
        choose(main, u"menuAddpay"_qs);
        choose(main, u"menu_cf"_qs);

        if (how.isEmpty())
            main->close();
        else
            choose(main, how);

        // The test doesn't fix which child closes first, so the names are sorted. "menuAddpay"
        // comes before "menu_cf" because 'A' sorts before '_'.
        ProbeWindow::closed.sort();
        QCOMPARE(ProbeWindow::closed, (QStringList{u"menuAddpay"_qs, u"menu_cf"_qs}));
        QCOMPARE(storedPosition().size(), 4);
        QVERIFY(!ShownWindow(u"frmMain"_qs));
        QCOMPARE(ShownWindow(u"frmLogin"_qs) != nullptr, loginShown);
        // The handler from init() must not have been called by this point in any of the three
        // rows, exit included.
        QCOMPARE(m_programEnds, 0);
    }

    // One refusing child must stop the whole sequence before its later steps: the main window
    // stays, no login window appears and no position is stored.
    void childRefusingToCloseKeepsMainOpen()
    {
        registerProbe(u"menu_jl"_qs, true);
        MainWindow *main = OpenMainWindow();
        choose(main, u"menu_jl"_qs);

        choose(main, u"menuLogin"_qs);

        QVERIFY(ShownWindow(u"frmMain"_qs));
        QVERIFY(!ShownWindow(u"frmLogin"_qs));
        QVERIFY(storedPosition().isEmpty());
    }

    // At 96 logical dots per inch a pixel is 15 twips.
    void positionWrittenUnlessMinimized_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("normal") << Qt::WindowNoState << QRect(100, 50, 640, 480)
                                << QStringList{u"1500"_qs, u"750"_qs, u"9600"_qs, u"7200"_qs};
        // Negative coordinates are kept and not clamped to the screen: -4 * 15 = -60 and -7 * 15 =
        // -105.
        QTest::newRow("partly off the screen") << Qt::WindowNoState << QRect(-4, -7, 301, 203)
                                               << QStringList{u"-60"_qs, u"-105"_qs, u"4515"_qs, u"3045"_qs};
        // The same frame as in the first row, but a minimized window must write no key at all.
        QTest::newRow("minimized") << Qt::WindowMinimized << QRect(100, 50, 640, 480) << QStringList();
    }
    void positionWrittenUnlessMinimized()
    {
        QFETCH(Qt::WindowState, state);
        QFETCH(QRect, frame);
        QFETCH(QStringList, written);
        MainWindow *main = OpenMainWindow();
        // The expected numbers hold only at this density: 1440 twips per inch / 96 = 15.
        QCOMPARE(main->screen()->logicalDotsPerInchX(), 96.0);
        QCOMPARE(main->screen()->logicalDotsPerInchY(), 96.0);
        // The main window opens maximized, so it must return to the normal state before a position
        // and size of its own can take effect.
        main->setWindowState(Qt::WindowNoState);
        main->move(frame.topLeft());
        // resize() takes the size without the window frame, while the expected values include it,
        // so the frame's share is subtracted first.
        main->resize(frame.size() - (main->frameGeometry().size() - main->size()));
        // The window system may apply the geometry late. The state is changed only once the frame
        // is in place.
        QTRY_COMPARE(main->frameGeometry(), frame);
        main->setWindowState(state);

        main->close();

        QCOMPARE(storedPosition(), written);
    }

    void maximizedPositionIsTheFrame()
    {
        MainWindow *main = OpenMainWindow();
        // Read before closing, as the stored values must match the frame the window had while it
        // was maximized, not its size when restored.
        const QRect frame = main->frameGeometry();
        main->close();
        QCOMPARE(storedPosition(),
                 (QStringList{QString::number(frame.x() * 15), QString::number(frame.y() * 15),
                              QString::number(frame.width() * 15), QString::number(frame.height() * 15)}));
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
