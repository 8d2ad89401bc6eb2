// The attendance and reward windows on the engine under test, opened from the main window's menus:
// their boxes, the moments at which each rolls its amounts up into the salary records, and what the
// user sees when a roll-up fails. The sums themselves are tested with the roll-up.
#include "BoundLineEdit.h"
#include "FieldBoxes.h"
#include "MainWindow.h"
#include "Program.h"
#include "RecordsetGrid.h"
#include "SalaryWindowFixture.h"
#include "Twips.h"
#include "TypeText.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// What a test needs to know of one of the two windows.
struct DetailWindow {
    QString menuEntry;
    QString caption;
    QSize sizeTwips;
    int gridTopTwips;
    QString table;
    QString amountColumn;
    QString itemColumn;
    QString totalColumn;
    QString view;
};

DetailWindow Window(const QString &name)
{
    if (name == u"gzxx_cf")
        return {u"menu_cf"_qs,  u"考勤表"_qs,   {5775, 4275},   2415,     u"员工考勤表"_qs,
                u"惩罚金额"_qs, u"考勤项目"_qs, u"惩罚总额"_qs, u"vCf"_qs};
    return {u"menu_jl"_qs,  u"员工奖励表"_qs, {5820, 4275},   2520,     u"员工奖励表"_qs,
            u"奖励金额"_qs, u"奖励项目"_qs,   u"奖励总额"_qs, u"vJl"_qs};
}

const QString Month = u"2026-01"_qs;
const QString Employee = u"10001"_qs;

// Replaces a box's text and leaves the box, as a user does.
void retype(const QWidget *window, int index, const QString &text)
{
    TypeOver(FieldBox(window, index), text);
    FieldBox(window, index == 0 ? 2 : 0)->setFocus(Qt::TabFocusReason);
}

// A name chosen from the window's name list.
void pickName(const QWidget *window, const QString &name)
{
    auto *list = ControlOf<QComboBox>(window, u"Combo1"_qs);
    list->setCurrentIndex(list->findText(name));
    emit list->activated(list->currentIndex());
}

// A new row typed in and saved with the update command.
void addRow(const QWidget *window, const QString &month, const QString &amount)
{
    Press(window, u"cmdAdd"_qs);
    retype(window, 5, Employee);
    retype(window, 4, month);
    if (!amount.isEmpty())
        retype(window, 1, amount);
    Press(window, u"cmdUpdate"_qs);
}

} // namespace

class TstAttendanceRewards : public WindowTest {
    Q_OBJECT

    DetailWindow m_kind;

    // Opens the window from its menu entry, inside a main window.
    QWidget *open(const QString &name)
    {
        m_kind = Window(name);
        openMainWindow();
        m_main->findChild<QAction *>(m_kind.menuEntry)->trigger();
        QMdiSubWindow *frame = area()->subWindowList().value(0);
        return frame ? frame->widget() : nullptr;
    }
    QMdiArea *area() const { return m_main->findChild<QMdiArea *>(); }

    void salary(const QString &month) const
    {
        m_catalog->exec(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份) values (?, '张三', ?)"_qs,
                        {Employee, month});
    }
    // A detail row written past the window, as another copy of the program would.
    void detail(const QString &amount, const QString &remark = QString()) const
    {
        m_catalog->exec(
            u"insert into %1 (员工编号, 员工姓名, 所属工资月份, %2, 备注) values (?, '张三', ?, ?, ?)"_qs.arg(
                m_kind.table, m_kind.amountColumn),
            {Employee, Month, amount, remark});
    }
    QString total(const QString &month = Month) const
    {
        const QVariant value = m_catalog->scalar(
            u"select %1 from 工资表 where 所属工资月份 = ? and 员工编号 = ?"_qs.arg(m_kind.totalColumn),
            {month, Employee});
        return value.isNull() ? u"NULL"_qs : QString::number(value.toDouble());
    }
    int detailRows(const QString &condition) const
    {
        return m_catalog->scalar(u"select count(*) from %1 where %2"_qs.arg(m_kind.table, condition)).toInt();
    }
    void expectMessages(int count, const QString &text = QString()) const
    {
        QCOMPARE(m_dialogs.messages.size(), count);
        for (const ScriptedDialogs::Message &m : m_dialogs.messages) {
            QVERIFY(!m.text.isEmpty());
            QCOMPARE(m.text, text.isEmpty() ? m_dialogs.messages.first().text : text);
            QCOMPARE(m.buttons, Dialogs::Buttons(Dialogs::Ok));
            QCOMPARE(m.icon, Dialogs::Icon::None);
            QCOMPARE(m.title, u"Karvelin"_qs);
        }
    }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, '张三')"_qs, {Employee});
    }
    void cleanup()
    {
        closeWindows(); // re-login leaves a login window behind too
        dropCatalog();
    }

    void windows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("attendance") << u"gzxx_cf"_qs;
        QTest::newRow("rewards") << u"gzxx_jl"_qs;
    }

    // A column takes what its box takes, but for the widths that remain, whose refusal names the
    // column: the window stays in Adding, the box keeps the text and nothing is stored.
    void textsAsLongAsTheBoxesTake_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("a long attendance item") << 2 << QString(200, u'迟') << QString();
        QTest::newRow("an employee number beyond its width")
            << 5 << u"10001000010"_qs << u"“员工编号”最多只能存 10 个字符，现在有 11 个字符，没有保存。"_qs;
    }
    void textsAsLongAsTheBoxesTake()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QWidget *window = open(u"gzxx_cf"_qs);
        Press(window, u"cmdAdd"_qs);
        retype(window, 5, Employee);
        retype(window, 4, Month);
        retype(window, index, text);
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(ControlOf<QPushButton>(window, u"cmdUpdate"_qs)->isHidden(), refusal.isEmpty());
        QCOMPARE(FieldBox(window, index)->text(), text);
        QCOMPARE(detailRows(u"1 = 1"_qs), refusal.isEmpty() ? 1 : 0);
    }

    // One box a row, each after its label, the name list beside the name box, the grid below; the
    // name pick fills the first two boxes. A second choice of the menu entry brings the window forward.
    void looksAsDesigned_data() { windows_data(); }
    void looksAsDesigned()
    {
        QFETCH(QString, name);
        m_kind = Window(name);
        salary(Month);
        detail(u"10.5"_qs, u"迟到"_qs);
        detail(u"20"_qs);
        QWidget *window = open(name);
        m_main->findChild<QAction *>(m_kind.menuEntry)->trigger();
        QCOMPARE(area()->subWindowList().size(), 1);
        QMdiSubWindow *frame = area()->subWindowList().first();
        QCOMPARE(frame->widget(), window);
        QCOMPARE(window->objectName(), name);
        QCOMPARE(frame->windowTitle(), m_kind.caption);
        const QSize designed = TwipsToPixels(QRectF(QPointF(), m_kind.sizeTwips)).size();
        QVERIFY(frame->width() >= designed.width() && frame->height() >= designed.height());

        const QList<std::pair<int, QString>> boxes = {
            {5, u"员工编号"_qs},    {6, u"员工姓名"_qs}, {0, u"备注"_qs},         {1, m_kind.amountColumn},
            {2, m_kind.itemColumn}, {3, u"日期"_qs},     {4, u"所属工资月份"_qs},
        };
        QCOMPARE(window->findChildren<BoundLineEdit *>().size(), boxes.size());
        const auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        const auto *grid = ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
        QList<QRect> places{names->geometry(), grid->geometry()};
        int lastTop = -1;
        for (const auto &[index, field] : boxes) {
            const BoundLineEdit *b = FieldBox(window, index);
            const auto *label = ControlOf<QLabel>(window, u"lblLabels"_qs, index);
            QCOMPARE(b->dataField(), field);
            QCOMPARE(label->text(), field + u':');
            QVERIFY(b->isEnabled());
            QVERIFY(b->y() > lastTop);
            QCOMPARE(label->y(), b->y());
            QVERIFY(label->geometry().right() < b->x());
            lastTop = b->y();
            places << label->geometry() << b->geometry();
        }
        QCOMPARE(names->y(), FieldBox(window, 6)->y());
        QVERIFY(names->x() > FieldBox(window, 6)->geometry().right());
        QVERIFY(names->geometry().right() < window->width());
        QCOMPARE(grid->y(), TwipsToPixels(m_kind.gridTopTwips, Qt::Vertical));
        for (int i = 0; i < places.size(); ++i)
            for (int j = i + 1; j < places.size(); ++j)
                QVERIFY2(!places[i].intersects(places[j]), qPrintable(u"%1 and %2"_qs.arg(i).arg(j)));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(FieldBox(window, 0)->text(), u"迟到"_qs);

        // Looked at by hand: KARVELIN_SHOTS=folder saves the window with its rows.
        if (const QString shots = qEnvironmentVariable("KARVELIN_SHOTS"); !shots.isEmpty()) {
            frame->move(10, 10);
            QTest::qWait(200);
            QDir().mkpath(shots);
            QVERIFY(frame->grab().save(shots + u"/%1.png"_qs.arg(name)));
            const QSize opened = frame->size();
            frame->resize(opened + QSize(160, 120)); // the grid takes what the window gains
            QTest::qWait(200);
            QVERIFY(frame->grab().save(shots + u"/%1-larger.png"_qs.arg(name)));
            frame->resize(opened);
        }

        retype(window, 5, QString());
        retype(window, 6, QString());
        pickName(window, u"张三"_qs);
        QCOMPARE(FieldBox(window, 5)->text(), Employee);
        QCOMPARE(FieldBox(window, 6)->text(), u"张三"_qs);
        expectMessages(0);
    }

    // The moments each window rolls up at. A detail row written past the window after it opened
    // shows whether a roll-up ran since; the update adds one of 100 through the window.
    void rollsUpAtItsMoments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("total");
        const QList<std::tuple<const char *, const char *, const char *>> moments = {
            {"move to another row", "30", "30"},
            {"change of a row", "30", "35"},
            {"pick of the row's own employee", "30", "35"}, // a field written, though with its value
            {"delete", "30", "35"}, // the deleted row still counted, until the next roll-up
            {"update", "30", "135"},
            {"close command", "35", "35"},
            {"re-login", "35", "35"},
            {"main window closed", "35", "35"},
        };
        for (const auto &[moment, attendance, rewards] : moments) {
            QTest::addRow("attendance, %s", moment)
                << u"gzxx_cf"_qs << QString::fromUtf8(moment) << QString::fromUtf8(attendance);
            QTest::addRow("rewards, %s", moment)
                << u"gzxx_jl"_qs << QString::fromUtf8(moment) << QString::fromUtf8(rewards);
        }
    }
    void rollsUpAtItsMoments()
    {
        QFETCH(QString, name);
        QFETCH(QString, moment);
        QFETCH(QString, total);
        m_kind = Window(name);
        salary(Month);
        detail(u"10"_qs);
        detail(u"20"_qs);
        QPointer<QWidget> window = open(name);
        QCOMPARE(this->total(), u"30"_qs); // at opening
        detail(u"5"_qs);

        if (moment == u"move to another row")
            ControlOf<QPushButton>(window, u"cmdNext"_qs)->click();
        else if (moment == u"change of a row")
            retype(window, 0, u"补记"_qs);
        else if (moment == u"pick of the row's own employee")
            pickName(window, u"张三"_qs);
        else if (moment == u"delete")
            Press(window, u"cmdDelete"_qs);
        else if (moment == u"update")
            addRow(window, Month, u"100"_qs);
        else if (moment == u"close command")
            Press(window, u"cmdClose"_qs);
        else if (moment == u"re-login")
            m_main->findChild<QAction *>(u"menuLogin"_qs)->trigger();
        else if (moment == u"main window closed")
            m_main->close();

        QCOMPARE(this->total(), total);
        expectMessages(0);
        const bool closes =
            moment == u"close command" || moment == u"re-login" || moment == u"main window closed";
        if (closes)
            QTRY_VERIFY(!window);
        else
            QVERIFY(window);
    }

    // Entered before the month's salary record exists, a penalty or reward is counted by the first
    // roll-up after the record is made.
    void detailBeforeItsSalaryRecordArrivesLater_data() { windows_data(); }
    void detailBeforeItsSalaryRecordArrivesLater()
    {
        QFETCH(QString, name);
        QWidget *window = open(name);
        addRow(window, u"2026-02"_qs, u"40000.5"_qs);
        QCOMPARE(detailRows(u"所属工资月份 = '2026-02' and %1 = 40000.5"_qs.arg(m_kind.amountColumn)), 1);
        salary(u"2026-02"_qs);
        QCOMPARE(total(u"2026-02"_qs), u"NULL"_qs);
        Press(window, u"cmdClose"_qs);
        QCOMPARE(total(u"2026-02"_qs), u"40000.5"_qs);
        expectMessages(0);
    }

    // A roll-up that fails at opening or closing is shown once each time; the window opens with its
    // rows all the same, and closes.
    void failingRollUpAtOpeningAndClosing_data() { windows_data(); }
    void failingRollUpAtOpeningAndClosing()
    {
        QFETCH(QString, name);
        m_kind = Window(name);
        salary(Month);
        detail(u"10"_qs);
        m_catalog->exec(u"drop view %1"_qs.arg(m_kind.view));
        QPointer<QWidget> window = open(name);
        QVERIFY(window);
        expectMessages(1);
        QCOMPARE(ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs)->model()->rowCount(), 1);
        QCOMPARE(FieldBox(window, 1)->text(), u"10"_qs);
        Press(window, u"cmdClose"_qs);
        QTRY_VERIFY(!window);
        expectMessages(2);
        QCOMPARE(total(), u"NULL"_qs);
    }

    // A roll-up that fails after the update command saved a reward is shown as the command's error;
    // the reward stays saved and the window is back in Browse. With the view gone the save's own
    // roll-up, before the row is written, fails as well.
    void failingRollUpAfterUpdate_data()
    {
        QTest::addColumn<bool>("dropView");
        QTest::addColumn<int>("boxes");
        QTest::newRow("empty sum") << false << 1;
        QTest::newRow("view gone") << true << 2;
    }
    void failingRollUpAfterUpdate()
    {
        QFETCH(bool, dropView);
        QFETCH(int, boxes);
        salary(u"2026-02"_qs);
        QWidget *window = open(u"gzxx_jl"_qs);
        Press(window, u"cmdAdd"_qs);
        retype(window, 5, Employee);
        retype(window, 4, u"2026-02"_qs);
        if (dropView) {
            retype(window, 1, u"7"_qs);
            m_catalog->exec(u"drop view vJl"_qs);
        }
        Press(window, u"cmdUpdate"_qs);
        expectMessages(boxes);
        if (!dropView)
            QVERIFY(m_dialogs.messageTexts().value(0).contains(u"奖励金额"_qs));
        QVERIFY(!ControlOf<QPushButton>(window, u"cmdAdd"_qs)->isHidden());
        QCOMPARE(StatusOf(window), u"Record: 1"_qs);
        QCOMPARE(detailRows(u"所属工资月份 = '2026-02'"_qs), 1);
        QCOMPARE(total(u"2026-02"_qs), u"NULL"_qs);
    }

    // A roll-up that fails before a change of a row is shown once, and the change goes ahead.
    void failingRollUpNeverBlocksTheChange()
    {
        m_kind = Window(u"gzxx_jl"_qs);
        salary(Month);
        detail(u"10"_qs);
        detail(u"20"_qs);
        QWidget *window = open(u"gzxx_jl"_qs);
        m_catalog->exec(u"drop view vJl"_qs);

        retype(window, 0, u"补记"_qs);
        expectMessages(1);
        ControlOf<QPushButton>(window, u"cmdNext"_qs)->click(); // saves the changed row
        expectMessages(2);
        QCOMPARE(detailRows(u"备注 = '补记'"_qs), 1);
        Press(window, u"cmdDelete"_qs);
        expectMessages(3);
        QCOMPARE(detailRows(u"1 = 1"_qs), 1);
        QCOMPARE(total(), u"30"_qs);
    }
};

QTEST_MAIN(TstAttendanceRewards)
#include "tst_attendance_rewards.moc"
