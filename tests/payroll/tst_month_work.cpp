// The month's work in the windows on the engine under test: a new month made from the last one, a
// closed month refused by every window that writes its records (also when another copy closed it
// after the window opened), closing and reopening from the salary window, and the history window.
#include "BoundLineEdit.h"
#include "ChangeHistory.h"
#include "FieldBoxes.h"
#include "MainWindow.h"
#include "MonthClosings.h"
#include "Program.h"
#include "RecordsetGrid.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// The month the tests work on. Despite its name it starts open: a test closes it with
// MonthClosings::close or through the salary window, after init() has written its records.
const QString Closed = u"2026-11"_qs;
// Compared whole, so each refusal, whether from the window or from the catalog, must use exactly
// these words. The month is written out here and has to change together with Closed.
const QString Refusal = u"2026-11 已结账，不能修改。"_qs;

// What a test needs to know of one of the three windows that write a month's records.
struct MonthWindow {
    QString menuEntry;
    QString table;
    // Index of the box holding 所属工资月份, the value by which a record belongs to a closed or an open
    // month.
    int monthBox;
    int typableBox; // one the user types into freely
};

// A name other than the first two gets the reward window's values, so a mistyped name is not
// noticed here.
MonthWindow Window(const QString &name)
{
    if (name == u"gzxx")
        return {u"menuAddpay"_qs, u"工资表"_qs, 9, 13};
    if (name == u"gzxx_cf")
        return {u"menu_cf"_qs, u"员工考勤表"_qs, 4, 0};
    return {u"menu_jl"_qs, u"员工奖励表"_qs, 4, 0};
}

// Typing alone does not finish an entry; moving the focus away does, and a closed month typed into
// the month box is refused at that moment. The caller names the box to go to, which must differ
// from the one typed into.
void retype(const QWidget *window, int index, const QString &text, int leaveTo)
{
    TypeOver(FieldBox(window, index), text);
    FieldBox(window, leaveTo)->setFocus(Qt::TabFocusReason);
}

// The recordset behind a grid, so a test reads the rows that the window itself holds rather than
// the catalog. The grid must already have a data source. Tests call it again after a search
// instead of keeping an earlier reference.
Recordset &rowsOf(const QWidget *window, const QString &grid = u"grdDataGrid"_qs)
{
    return *ControlOf<RecordsetGrid>(window, grid)->dataSource();
}

// Moves the window's recordset to the first row of the month.
void goToMonth(const QWidget *window, const QString &month)
{
    // Rows are read by number while searching, so the current row changes only once a match is
    // found. With several rows of one month the first wins.
    Recordset &rs = rowsOf(window);
    const int column = rs.fieldIndex(u"所属工资月份"_qs);
    for (int row = 0; row < rs.RecordCount(); ++row)
        if (rs.valueAt(row, column).toString() == month) {
            rs.moveToRow(row);
            return;
        }
    // Marks the test as failed but returns only from this helper; the calling test goes on with
    // whatever row was current.
    QFAIL("no row of the month");
}

// Clicks a row of the grid other than the current one.
void leaveThroughTheGrid(const QWidget *window)
{
    auto *grid = ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
    // Row 1 when the current row is 0, otherwise row 0, so the click always leaves the current
    // row. This needs two rows, which init() provides with one per month in each table.
    const int row = grid->dataSource()->currentRow() == 0 ? 1 : 0;
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Each test gets a fresh catalog from init(), works the windows by menu entries and buttons, and
// checks the outcome in the catalog, the grid's recordset or the recorded dialogs. Inputs and
// answers have to be queued before the press that asks for them.
class TstMonthWork : public WindowTest {
    Q_OBJECT

    QWidget *open(const QString &menuEntry, const QString &user = u"admin"_qs)
    {
        openMainWindow(user);
        return openChild(menuEntry);
    }
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return m_catalog->scalar(sql, values).toInt();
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
        // The last argument is the user's level: 1 is a super administrator, who may do the
        // month's work, while the clerk's 3 may not.
        AddUser(*m_catalog, u"admin"_qs, u"pw"_qs, 1);
        AddUser(*m_catalog, u"clerk"_qs, u"pw"_qs, 3);
        for (const QString &id : {u"10001"_qs, u"10002"_qs, u"10003"_qs})
            m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, ?)"_qs,
                            {id, u"员工"_qs + id});
        // One salary, attendance and reward record for 10001 in each month. The detail amounts are
        // 0, so a test that adds a reward of 80 can expect a total of exactly 80.
        for (const QString &month : {u"2026-10"_qs, Closed}) {
            m_catalog->exec(
                u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资) values ('10001', '员工10001', ?, 3000)"_qs,
                {month});
            for (const QString &table : {u"员工考勤表"_qs, u"员工奖励表"_qs})
                m_catalog->exec(u"insert into %1 (员工编号, 所属工资月份, %2) values ('10001', ?, 0)"_qs.arg(
                                    table, table == u"员工考勤表" ? u"惩罚金额"_qs : u"奖励金额"_qs),
                                {month});
        }
    }
    void cleanup()
    {
        // The windows work on the catalog, so they go before it is dropped.
        closeWindows();
        dropCatalog();
    }

    void newMonthCopiesTheLastAndListsWhomItSkipped()
    {
        // Without this 10001 would already have a November record and be skipped like 10002. It
        // also leaves October as the only row the next update touches.
        m_catalog->exec(u"delete from 工资表 where 所属工资月份 = ?"_qs, {Closed});
        m_catalog->exec(
            u"update 工资表 set 职务津贴 = 500, 工龄工资 = 200, 实发工资 = 1 where 员工编号 = '10001'"_qs);
        // The cases for skipping: 10002 has records in both months, and 10009 has an October
        // record but no entry in 员工基本信息表. Only 10001 is left to copy.
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资) values ('10002', '2026-10', 4000), "
            u"('10009', '2026-10', 100), ('10002', '2026-11', 4100)"_qs);
        m_catalog->exec(
            u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) values ('10001', '2026-11', 100.5)"_qs);
        QWidget *window = open(u"menuAddpay"_qs);
        QVERIFY(ControlOf<QPushButton>(window, u"cmdNewMonth"_qs)->isVisible());
        // The first input is the month to make, the second the month to copy from.
        m_dialogs.inputs << u"2026-11"_qs << u"2026-10"_qs;

        Press(window, u"cmdNewMonth"_qs);

        // The latest month present is 2026-11, from the record of 10002, so 2026-12 is offered
        // even though the test then types an earlier one.
        QCOMPARE(m_dialogs.prompts.value(0).prefilled, u"2026-12"_qs); // after the latest month
        QCOMPARE(m_dialogs.prompts.value(1).prefilled, u"2026-10"_qs); // before the one typed
        QCOMPARE(
            m_dialogs.messageTexts(),
            QStringList{u"已新建 2026-11 的工资记录 1 条。\n以下员工在 2026-11 已有工资记录，没有复制：10002"
                        u"\n以下员工编号已不在员工基本信息表中，没有复制：10009"_qs});
        // The copied record of 10001 and the one 10002 already had.
        QCOMPARE(count(u"select count(*) from 工资表 where 所属工资月份 = '2026-11'"_qs), 2);
        const QString copied =
            u"select %1 from 工资表 where 所属工资月份 = '2026-11' and 员工编号 = '10001'"_qs;
        // The fixed amounts come from October, the reward total from November's own rows: 100.5 +
        // 0. 应发工资 follows as 3000 + 500 + 200 + 100.5 - 0 = 3800.5.
        for (const auto &[column, value] : {std::pair{u"基本工资"_qs, 3000.0},
                                            {u"职务津贴"_qs, 500.0},
                                            {u"奖励总额"_qs, 100.5},
                                            {u"惩罚总额"_qs, 0.0},
                                            {u"应发工资"_qs, 3800.5}})
            QCOMPARE(m_catalog->scalar(copied.arg(column)).toDouble(), value);
        QCOMPARE(m_catalog->scalar(copied.arg(u"员工姓名"_qs)).toString(), u"员工10001"_qs);
        // Three October records (10001, 10002, 10009) and two of November.
        QCOMPARE(rowsOf(window).RecordCount(), 5); // the window shows the new record

        // A closed month takes no new records.
        MonthClosings::close(u"2026-12"_qs);
        m_dialogs.clear();
        m_dialogs.inputs << u"2026-12"_qs << u"2026-11"_qs;
        Press(window, u"cmdNewMonth"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"2026-12 已结账，不能修改。"_qs});
    }

    void monthWorkIsForSuperAdministrators()
    {
        QWidget *window = open(u"menuAddpay"_qs, u"clerk"_qs);
        for (const QString &button : {u"cmdNewMonth"_qs, u"cmdCloseMonth"_qs})
            QVERIFY(!ControlOf<QPushButton>(window, button)->isVisible());
        QVERIFY(!m_main->findChild<QAction *>(u"menu_history"_qs)->isVisible());
        // A hidden action can still be triggered from code, so the history window has to refuse
        // the clerk itself and not rely on the menu.
        m_main->findChild<QAction *>(u"menu_history"_qs)->trigger();
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"只有超级管理员才能查看修改记录。"_qs});
        // Only the salary window remains. The check waits because the refused window may need the
        // event loop to go away.
        QTRY_COMPARE(m_main->findChild<QMdiArea *>()->subWindowList().size(), 1);
    }

    void closedMonthIsRefusedByEveryWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closedAfterOpening"); // by another copy: the catalog refuses it
        for (const char *name : {"gzxx", "gzxx_cf", "gzxx_jl"}) {
            QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s closed elsewhere", name) << QString::fromLatin1(name) << true;
        }
    }
    void closedMonthIsRefusedByEveryWindow()
    {
        QFETCH(QString, name);
        QFETCH(bool, closedAfterOpening);
        const MonthWindow kind = Window(name);
        if (!closedAfterOpening)
            MonthClosings::close(Closed);
        QWidget *window = open(kind.menuEntry);
        if (closedAfterOpening)
            MonthClosings::close(Closed);
        // Counted before any attempt, so the comparison at the end shows that no refused step
        // added or removed a record.
        const int rows = count(u"select count(*) from %1"_qs.arg(kind.table));
        m_dialogs.clear();

        goToMonth(window, Closed);
        Press(window, u"cmdEdit"_qs);
        // Leaves to the month box without changing it, so what is refused is the edit of a record
        // in a closed month, not the month's entry.
        retype(window, kind.typableBox, u"9"_qs, kind.monthBox);
        if (closedAfterOpening) {
            // Leaving the edited row through the grid saves it: refused in the same words.
            leaveThroughTheGrid(window);
            QCOMPARE(m_dialogs.messageTexts(), QStringList{Refusal});
            m_dialogs.clear();
        }
        // In the case closed elsewhere this is the second try at the same edit: the refused click
        // on the grid left it pending.
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Refusal});
        Press(window, u"cmdCancel"_qs);
        // The delete command acts on the current row, so the closed month's record is made current
        // again after the cancel.
        goToMonth(window, Closed);
        m_dialogs.clear();
        Press(window, u"cmdDelete"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Refusal});
        // A new record cannot even take the month: the window knows it is closed by now.
        m_dialogs.clear();
        Press(window, u"cmdAdd"_qs);
        retype(window, kind.monthBox, Closed, kind.typableBox);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Refusal});
        Press(window, u"cmdCancel"_qs);

        QCOMPARE(count(u"select count(*) from %1"_qs.arg(kind.table)), rows);
        QCOMPARE(count(u"select count(*) from %1 where 所属工资月份 = ?"_qs.arg(kind.table), {Closed}), 1);
        // The open month goes on as ever.
        goToMonth(window, u"2026-10"_qs);
        m_dialogs.clear();
        Press(window, u"cmdEdit"_qs);
        retype(window, kind.typableBox, u"9"_qs, kind.monthBox);
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        // The history names the user logged in to the window.
        QCOMPARE(
            m_catalog->scalar(u"select 用户 from 修改记录 where 表名 = ? order by ID desc"_qs, {kind.table})
                .toString(),
            u"admin"_qs);
    }

    void closingAndReopeningFromTheSalaryWindow()
    {
        m_catalog->exec(
            u"insert into 员工奖励表 (员工编号, 所属工资月份, 奖励金额) values ('10001', ?, 80)"_qs,
            {Closed});
        QWidget *window = open(u"menuAddpay"_qs);
        // Makes a November record current before the command, whose prompt is then expected to
        // offer that month.
        goToMonth(window, Closed);
        m_dialogs.inputs << Closed;
        m_dialogs.answers << Dialogs::Yes;
        Press(window, u"cmdCloseMonth"_qs);
        QCOMPARE(m_dialogs.prompts.value(0).prefilled, Closed);
        // The question answered with Yes is recorded as well, so the outcome is the last message.
        QCOMPARE(m_dialogs.messageTexts().last(), u"2026-11 已结账。"_qs);
        QCOMPARE(MonthClosings::closed(), QSet<QString>{Closed});
        // Closed with the month's totals rolled up.
        QCOMPARE(
            m_catalog->scalar(u"select 奖励总额 from 工资表 where 所属工资月份 = ?"_qs, {Closed}).toDouble(),
            80.0);

        m_dialogs.clear();
        // For a month already closed the same button reopens it, asking for the month and then for
        // a reason.
        m_dialogs.inputs << Closed << QString(); // no reason: nothing happens
        Press(window, u"cmdCloseMonth"_qs);
        QCOMPARE(MonthClosings::closed(), QSet<QString>{Closed});
        // Nothing is cleared in between: the press before must have used up both its inputs, or
        // this one would read a leftover first.
        m_dialogs.inputs << Closed << u"补发奖金"_qs;
        Press(window, u"cmdCloseMonth"_qs);
        QCOMPARE(m_dialogs.messageTexts().last(), u"2026-11 已重新开账。"_qs);
        QVERIFY(MonthClosings::closed().isEmpty());
        QCOMPARE(count(u"select count(*) from 月份结账 where 重开原因 = '补发奖金' and 重开人 = 'admin'"_qs),
                 1);
        // Editable again in the window.
        goToMonth(window, Closed);
        m_dialogs.clear();
        Press(window, u"cmdEdit"_qs);
        retype(window, 13, u"9"_qs, 9);
        Press(window, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
    }

    void historyWindowFiltersNewestFirst()
    {
        m_catalog->exec(u"update 工资表 set 基本工资 = 3100 where 所属工资月份 = '2026-10'"_qs);
        m_catalog->exec(u"update 员工基本信息表 set 姓名 = '李四' where 员工ID = '10002'"_qs);
        QWidget *window = open(u"menu_history"_qs);
        const Recordset &all = rowsOf(window, u"dgHistory"_qs);
        // Changes made by plain SQL are recorded too, so this counts the inserts of init() along
        // with the two updates above.
        const int everyChange = count(u"select count(*) from 修改记录"_qs);
        QCOMPARE(all.RecordCount(), everyChange);
        // The rename of 10002 was the last change, so it stands first.
        QCOMPARE(all.valueAt(0, all.fieldIndex(u"表名"_qs)).toString(), u"员工基本信息表"_qs);

        auto *table = ControlOf<QComboBox>(window, u"cboTable"_qs);
        table->setCurrentIndex(table->findText(u"工资表"_qs));
        TypeOver(ControlOf<QLineEdit>(window, u"txtMonth"_qs), u"2026-10"_qs);
        TypeOver(ControlOf<QLineEdit>(window, u"txtEmployee"_qs), u"10001"_qs);
        Press(window, u"cmdSearch"_qs);
        Recordset &found = rowsOf(window, u"dgHistory"_qs);
        // The insert of 10001's October record in init() and the raise to 3100; the November
        // insert is filtered out by the month.
        QCOMPARE(found.RecordCount(), 2);
        QCOMPARE(found.valueAt(0, found.fieldIndex(u"操作"_qs)).toString(), u"修改"_qs);
        QCOMPARE(found.valueAt(0, found.fieldIndex(u"新值"_qs)).toString(), u"基本工资=3100"_qs);
        QCOMPARE(found.valueAt(1, found.fieldIndex(u"操作"_qs)).toString(), u"添加"_qs);
        Press(window, u"cmdClear"_qs);
        QCOMPARE(rowsOf(window, u"dgHistory"_qs).RecordCount(), everyChange);
    }

    // A restore's row names the whole catalog, which the table filter offers too.
    void historyWindowFindsTheRestores()
    {
        // Writes only the history row; no restore runs, and the two paths are plain text here.
        ChangeHistory::recordRestore(m_catalog->db(), Dialect::of(TestEngine()), u"admin"_qs,
                                     u"/backups/copy.sqlite"_qs, u"/data/kept.sqlite"_qs);
        QWidget *window = open(u"menu_history"_qs);
        auto *table = ControlOf<QComboBox>(window, u"cboTable"_qs);
        table->setCurrentIndex(table->findText(u"数据库"_qs));
        Press(window, u"cmdSearch"_qs);
        const Recordset &found = rowsOf(window, u"dgHistory"_qs);
        // The changes recorded by init() belong to other tables, so the filter leaves this one
        // row.
        QCOMPARE(found.RecordCount(), 1);
        QCOMPARE(found.valueAt(0, found.fieldIndex(u"操作"_qs)).toString(), u"恢复"_qs);
        QCOMPARE(found.valueAt(0, found.fieldIndex(u"新值"_qs)).toString(),
                 u"从 /backups/copy.sqlite 恢复；原来的数据库保存为 /data/kept.sqlite"_qs);
    }
};

QTEST_MAIN(TstMonthWork)
#include "tst_month_work.moc"
