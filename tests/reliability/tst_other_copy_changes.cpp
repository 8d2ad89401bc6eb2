// One copy's salary window while another copy changes the same rows underneath it: what the window
// saves is the row the operator edits, and a row it has left is not written again.
#include "BoundLineEdit.h"
#include "RecordsetGrid.h"
#include "SalaryWindow.h"
#include "ScriptedDialogs.h"
#include "TestCatalog.h"
#include "TestWindows.h"
#include "TypeText.h"

#include <QPushButton>
#include <QtTest>

class TstOtherCopyChanges : public QObject {
    Q_OBJECT

    ScriptedDialogs m_dialogs;

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }

    // The window brings the first row's computed columns into line when it opens, and saves them when
    // the operator picks another row. The row read back then carries the total another copy's roll-up
    // wrote meanwhile; it must stay as saved, or the next update would save it too and refuse the
    // operator's edit for that row's sake once another copy had changed it.
    void leftRowIsNotChangedAgain()
    {
        TestCatalog catalog;
        for (const QString &employee : {u"10001"_qs, u"10002"_qs})
            catalog.exec(u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 职务津贴, 工龄工资, "
                         u"奖励总额, 惩罚总额) "
                         "values (?, '2026-01', 3000, 500, 200, 0, 0)"_qs,
                         {employee});
        auto *window = new SalaryWindow;
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));

        catalog.exec(u"update 工资表 set 奖励总额 = 77 where 员工编号 = '10001'"_qs); // a roll-up elsewhere
        auto *grid = ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
        const QModelIndex second = grid->model()->index(1, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        QCOMPARE(grid->currentIndex().row(), 1);
        catalog.exec(u"update 工资表 set 应发工资 = 1 where 员工编号 = '10001'"_qs); // a save elsewhere

        ControlOf<QPushButton>(window, u"cmdEdit"_qs)->click();
        auto *basicPay = ControlOf<QLineEdit>(window, u"txtFields(3)"_qs);
        basicPay->selectAll();
        TypeText(basicPay, u"3100"_qs);
        ControlOf<QPushButton>(window, u"cmdUpdate"_qs)->click();

        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QCOMPARE(catalog.scalar(u"select 基本工资 from 工资表 where 员工编号 = '10002'"_qs).toInt(), 3100);
        QCOMPARE(catalog.scalar(u"select 应发工资 from 工资表 where 员工编号 = '10001'"_qs).toInt(), 1);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TstOtherCopyChanges)
#include "tst_other_copy_changes.moc"
