// The checks the employee editor makes before it stores a row, without any window.
#include "EmployeeChecks.h"

#include <QtTest>

class TstEmployeeChecks : public QObject {
    Q_OBJECT

private slots:
    // Each row passes the checks before the one it reports, so the table shows their order; only the
    // first failure is told.
    void firstFailingCheck_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("problem");
        const QString card = u"31010119900501001X"_qs;
        QTest::newRow("no id, nothing else")
            << u"  "_qs << QString() << QString() << QString() << QString() << u"员工ID为空； "_qs;
        QTest::newRow("initial id") << u"12345678"_qs << QString() << QString() << QString() << QString()
                                    << u"员工ID不是5位； "_qs;
        QTest::newRow("four digits") << u" 1234 "_qs << u"王"_qs << u"男"_qs << card << u"财务部"_qs
                                     << u"员工ID不是5位； "_qs;
        QTest::newRow("only the name reported")
            << u"10001"_qs << u" "_qs << u"男"_qs << QString() << QString() << u"姓名为空； "_qs;
        QTest::newRow("no sex") << u"10001"_qs << u"王"_qs << u" "_qs << card << u"财务部"_qs
                                << u"性别为空； "_qs;
        QTest::newRow("no card") << u"10001"_qs << u"王"_qs << u"女"_qs << u"  "_qs << u"财务部"_qs
                                 << u"身份证号为空； "_qs;
        QTest::newRow("card of 17") << u"10001"_qs << u"王"_qs << u"女"_qs << card.left(17) << u"财务部"_qs
                                    << u"身份证号不是18位； "_qs;
        QTest::newRow("no department")
            << u"10001"_qs << u"王"_qs << u"女"_qs << card << u" "_qs << u"所属部门ID为空； "_qs;
        QTest::newRow("all pass") << u" 10001 "_qs << u"王"_qs << u"女"_qs << u" "_qs + card << u"财务部"_qs
                                  << QString();
        // Only the blank " " is trimmed: a full-width space or a tab is a character of the entry.
        QTest::newRow("full-width space after the id")
            << u"12345\u3000"_qs << u"王"_qs << u"男"_qs << card << u"财务部"_qs << u"员工ID不是5位； "_qs;
        QTest::newRow("tab after the card") << u"10001"_qs << u"王"_qs << u"女"_qs << card + u'\t'
                                            << u"财务部"_qs << u"身份证号不是18位； "_qs;
        QTest::newRow("a full-width space is a name")
            << u"10001"_qs << u"\u3000"_qs << u"男"_qs << card << u"财务部"_qs << QString();
        // Characters, not bytes.
        QTest::newRow("five Chinese characters")
            << u"一二三四五"_qs << u"王"_qs << u"女"_qs << card << u"财务部"_qs << QString();
    }
    void firstFailingCheck()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QString, idCard);
        QFETCH(QString, department);
        QFETCH(QString, problem);
        QCOMPARE(FirstEntryProblem({id, name, sex, idCard, department}), problem);
    }
};

QTEST_APPLESS_MAIN(TstEmployeeChecks)
#include "tst_employee_checks.moc"
