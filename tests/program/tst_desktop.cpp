// The program's windows on the screen this test runs on (offscreen, at the size its CTest entry
// gives): Qt's texts in Chinese, the icon, every window opening inside the work area with all its
// controls and its grid's rows in sight, grids that grow, places kept from one opening to the next,
// the 窗口 menu and the access keys.
#include "MainWindow.h"
#include "Program.h"
#include "RecordsetGrid.h"
#include "ScriptedDialogs.h"
#include "TestCatalog.h"
#include "Twips.h"
#include "WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QtTest>

namespace {

struct ChildKind {
    QString entry;  // the menu entry that opens it
    QString window; // its object name
    QSize designTwips;
    QString button = {}; // pressed in the window of the entry to open it, with the first row current
};

// Every window the menus open, and those the employee list opens; the record windows with their
// designed sizes.
const QList<ChildKind> Children = {
    {u"menuAddpay"_qs, u"gzxx"_qs, {7110, 5895}},
    {u"menu_cf"_qs, u"gzxx_cf"_qs, {5775, 4275}},
    {u"menu_jl"_qs, u"gzxx_jl"_qs, {5820, 4275}},
    {u"menuInquirepay"_qs, u"gzxx_cx"_qs, {}},
    {u"menu_info"_qs, u"ygxx"_qs, {}},
    {u"menu_modify"_qs, u"xgmm"_qs, {}},
    {u"menu_jia"_qs, u"frmUser"_qs, {}},
    {u"m1(0)"_qs, u"zngl_bm"_qs, {}},
    {u"menuPayRules"_qs, u"gzgz"_qs, {}},
    {u"menuPayslip"_qs, u"gzt"_qs, {}},
    {u"menuSummary"_qs, u"gzxx_hz"_qs, {}},
    {u"menuBankList"_qs, u"dfgz"_qs, {}},
    {u"menu_info"_qs, u"ygxx_kc"_qs, {}, u"CmdDeductions"_qs},
    {u"menu_info"_qs, u"yhzh"_qs, {}, u"CmdBank"_qs},
};

// The windows whose grid grows with them.
const QStringList GrowingGrids = {u"gzxx"_qs, u"gzxx_cf"_qs, u"gzxx_jl"_qs, u"gzxx_cx"_qs,
                                  u"ygxx"_qs, u"gzxx_hz"_qs, u"dfgz"_qs};

QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

Q_DECLARE_METATYPE(ChildKind)

class TstDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCatalog> m_catalog;
    ScriptedDialogs m_dialogs;
    QPointer<MainWindow> m_main;

    QMdiArea *area() const { return m_main->findChild<QMdiArea *>(); }
    QMdiSubWindow *open(const QString &entry)
    {
        m_main->findChild<QAction *>(entry)->trigger();
        return area()->activeSubWindow();
    }
    QMdiSubWindow *open(const ChildKind &kind)
    {
        QMdiSubWindow *frame = open(kind.entry);
        if (kind.button.isEmpty())
            return frame;
        frame->widget()->findChild<QTableView *>()->selectRow(0);
        frame->widget()->findChild<QAbstractButton *>(kind.button)->click();
        return area()->activeSubWindow();
    }

private slots:
    void initTestCase()
    {
        SetUpDesktop();
        RegisterProgramWindows();
    }
    void init()
    {
        m_catalog = std::make_unique<TestCatalog>();
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '财务部')"_qs);
        m_catalog->exec(
            u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID, 身份证号, 地址) values "
            u"('10001', '张三', '财务部', '110101199001011234', '上海市浦东新区世纪大道一百号')"_qs);
        m_main = new MainWindow;
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main))
            qFatal("the main window did not become active");
    }
    void cleanup()
    {
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_catalog.reset();
        m_dialogs.clear();
    }

    void qtTextsAreChineseAndTheIconIsOurs()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QStringList texts;
        for (QMessageBox::StandardButton b :
             {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
            texts << box.button(b)->text();
        QCOMPARE(texts, (QStringList{u"确定"_qs, u"取消"_qs, u"是(&Y)"_qs, u"否(&N)"_qs}));
        QCOMPARE(QLocale().monthName(12), u"十二月"_qs);

        const QIcon icon = QApplication::windowIcon();
        const QImage drawn = icon.pixmap(32).toImage();
        QVERIFY(!drawn.isNull());
        QVERIFY(qAlpha(drawn.pixel(16, 16)) == 255); // the SVG was drawn, not an empty default
        QCOMPARE(m_main->windowIcon().cacheKey(), icon.cacheKey());
    }

    void everyWindowOpensInsideTheAreaShowingItsRows_data()
    {
        QTest::addColumn<ChildKind>("kind");
        for (const ChildKind &kind : Children)
            QTest::newRow(qPrintable(kind.window)) << kind;
    }
    void everyWindowOpensInsideTheAreaShowingItsRows()
    {
        QFETCH(ChildKind, kind);
        QMdiSubWindow *frame = open(kind);
        QVERIFY(frame);
        QWidget *window = frame->widget();
        QCOMPARE(window->objectName(), kind.window);
        QCOMPARE(frame->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        // For looking at the windows as they stand (KARVELIN_SCREENSHOTS=FOLDER), on each system.
        if (const QString folder = qEnvironmentVariable("KARVELIN_SCREENSHOTS"); !folder.isEmpty())
            m_main->grab().save(QDir(folder).filePath(kind.window + u".png"_qs));

        // Inside the area; a window whose smallest size is larger keeps that size, and the area
        // scrolls to the rest rather than cutting its controls off.
        const QRect room = area()->viewport()->rect();
        const QSize smallest = frame->minimumSizeHint();
        if (room.width() >= smallest.width() && room.height() >= smallest.height())
            QVERIFY2(room.contains(frame->geometry()),
                     qPrintable(u"%1 in %2"_qs.arg(QVariant(frame->geometry()).toString(),
                                                   QVariant(room).toString())));
        else
            QVERIFY(frame->width() >= smallest.width() && frame->height() >= smallest.height());
        if (!kind.designTwips.isEmpty()) {
            const QSize designed = TwipsToPixels(QRectF(QPointF(), kind.designTwips)).size();
            QVERIFY(frame->width() >= designed.width() && frame->height() >= designed.height());
        }
        // Every control in sight, unless the area is too small for the window's own size.
        const bool roomy =
            frame->sizeHint().height() <= room.height() && frame->sizeHint().width() <= room.width();
        if (frame->sizeHint().height() > room.height())
            QCOMPARE(frame->height(), std::max(room.height(), smallest.height()));
        for (const QWidget *control : window->findChildren<QWidget *>()) {
            if (!control->isVisibleTo(window) || control->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            if (roomy)
                QVERIFY2(window->rect().contains(rectIn(control, window)), qPrintable(control->objectName()));
        }
        if (const auto *grid = window->findChild<QTableView *>();
            grid && GrowingGrids.contains(kind.window)) {
            const int rows = (grid->viewport()->height()) / grid->verticalHeader()->defaultSectionSize();
            if (roomy)
                QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
            // Columns fit what they show, and the user may widen or narrow them.
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                QCOMPARE(grid->horizontalHeader()->sectionResizeMode(column), QHeaderView::Interactive);
                QVERIFY(grid->columnWidth(column) >= grid->horizontalHeader()->sectionSizeHint(column));
            }
        }
    }

    void idCardAndAddressAreShownWhole()
    {
        const QWidget *list = open(u"menu_info"_qs)->widget();
        const auto *grid = list->findChild<RecordsetGrid *>();
        for (const QString &column : {u"身份证号"_qs, u"地址"_qs}) {
            int c = 0;
            while (grid->model()->headerData(c, Qt::Horizontal).toString() != column)
                ++c;
            const QString shown = grid->model()->index(0, c).data().toString();
            QVERIFY2(grid->columnWidth(c) > grid->fontMetrics().horizontalAdvance(shown), qPrintable(column));
        }
    }

    void gridsGrowWithTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        for (const ChildKind &kind : Children)
            if (GrowingGrids.contains(kind.window))
                QTest::newRow(qPrintable(kind.window)) << kind.entry;
    }
    void gridsGrowWithTheWindow()
    {
        QFETCH(QString, entry);
        QMdiSubWindow *frame = open(entry);
        const QSize room = area()->viewport()->size();
        const QSize smallest = frame->minimumSizeHint();
        if (smallest.width() >= room.width() || smallest.height() >= room.height())
            QSKIP("the window is no smaller than this screen's work area");
        frame->resize(frame->size() - QSize(80, 80));
        const auto *grid = frame->widget()->findChild<QTableView *>();
        const QSize before = grid->size();
        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        QTRY_VERIFY(grid->width() > before.width() && grid->height() > before.height());
        QVERIFY(frame->widget()->rect().contains(rectIn(grid, frame->widget())));
    }

    // Every window, however it opens, comes back where it was when it closed.
    void everyWindowComesBackWhereItWas_data() { everyWindowOpensInsideTheAreaShowingItsRows_data(); }
    void everyWindowComesBackWhereItWas()
    {
        QFETCH(ChildKind, kind);
        QPointer<QMdiSubWindow> frame = open(kind);
        const QRect place(QPoint(25, 15), frame->size());
        if (!area()->viewport()->rect().contains(place))
            QSKIP("the window is no smaller than this screen's work area");
        frame->setGeometry(place);
        frame->close();
        QTRY_VERIFY(!frame);
        QCOMPARE(open(kind)->geometry(), place);
    }

    // Each window comes back where and as large as it was, and never outside the work area.
    void placeAndSizeAreKept()
    {
        QMdiSubWindow *frame = open(u"menuInquirepay"_qs);
        const QRect place(30, 20, frame->width() - 40, frame->height() - 30);
        frame->setGeometry(place);
        frame->close();
        QTRY_COMPARE(area()->subWindowList().size(), 0);
        QCOMPARE(open(u"menuInquirepay"_qs)->geometry(), place);

        area()->activeSubWindow()->showMaximized();
        area()->activeSubWindow()->close();
        QTRY_COMPARE(area()->subWindowList().size(), 0);
        frame = open(u"menuInquirepay"_qs);
        QVERIFY(frame->isMaximized());
        frame->showNormal();
        QCOMPARE(frame->geometry(), place);
        frame->close();
        QTRY_COMPARE(area()->subWindowList().size(), 0);

        // A place from a larger screen: the window stays inside this one's area.
        const QSize room = area()->viewport()->size();
        QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
        store.beginGroup(u"Windows/gzxx_cx"_qs);
        for (const auto &[key, value] : {std::pair{u"Left"_qs, room.width() - 50},
                                         {u"Top"_qs, room.height() + 400},
                                         {u"Width"_qs, room.width() + 600},
                                         {u"Height"_qs, 300}})
            store.setValue(key, value);
        store.setValue(u"Maximized"_qs, false);
        store.sync();
        frame = open(u"menuInquirepay"_qs);
        QCOMPARE(frame->geometry(), QRect(0, room.height() - 300, room.width(), 300));
    }

    void windowMenuListsAndArranges()
    {
        open(u"menuAddpay"_qs);
        open(u"menu_info"_qs);
        open(u"menuInquirepay"_qs);
        auto *menu = m_main->findChild<QMenu *>(u"menuWindow"_qs);
        emit menu->aboutToShow();
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries << (action->isSeparator()
                            ? u"-"_qs
                            : action->text() + (action->isChecked() ? u" *"_qs : QString()));
        // The employee list has no caption of its own: its menu entry's stands in.
        QCOMPARE(entries, (QStringList{u"层叠(&C)"_qs, u"平铺(&T)"_qs, u"-"_qs, u"&1 工资信息"_qs,
                                       u"&2 员工基本信息"_qs, u"&3 工资查找 *"_qs}));
        menu->actions().at(3)->trigger();
        QCOMPARE(area()->activeSubWindow()->widget()->objectName(), u"gzxx"_qs);

        // Tiled, every window keeps at least its smallest size: the area scrolls rather than the
        // main window growing past the screen.
        qsizetype menuWindows = 0;
        for (const ChildKind &kind : Children)
            if (kind.button.isEmpty()) {
                open(kind.entry);
                ++menuWindows;
            }
        const QRect mainPlace = m_main->geometry();
        emit menu->aboutToShow();
        m_main->findChild<QAction *>(u"menuTile"_qs)->trigger();
        const QList<QMdiSubWindow *> windows = area()->subWindowList();
        QCOMPARE(windows.size(), menuWindows);
        for (int i = 0; i < windows.size(); ++i)
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
        QCOMPARE(m_main->geometry(), mainPlace);
        m_main->findChild<QAction *>(u"menuCascade"_qs)->trigger();
        QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));
        QCOMPARE(m_main->geometry(), mainPlace);
    }

    // Alt with a menu's letter opens that menu; the record windows' button letters stay theirs.
    void accessKeysOfMenusAndButtonsDoNotClash()
    {
        QMdiSubWindow *frame = open(u"menuAddpay"_qs);
        const QWidget *salary = frame->widget();
        QVERIFY(salary->isAncestorOf(QApplication::focusWidget())); // the keys reach it at once
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(salary->findChild<QWidget *>(u"cmdUpdate"_qs)->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(salary->findChild<QWidget *>(u"cmdEdit"_qs)->isVisible());

        QTest::keyClick(m_main, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(m_main->findChild<QMenu *>(u"menuPay"_qs)->isVisible());
        m_main->findChild<QMenu *>(u"menuPay"_qs)->close();
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
