// What the dialects make of the program's statements, as text: SQL Server cannot run here, so its
// differences are checked in the words it is sent.
#include "Dialect.h"

#include <QtTest>

class TstDialects : public QObject {
    Q_OBJECT

private slots:
    // Only % and _ are wildcards: a set of characters in brackets is not. (The other engines run
    // their searches in the window tests.)
    void sqlServerLikeTakesBracketsAsTheyAre_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("a set") << u"%[a]\\_%"_qs << u"%[[]a]\\_%"_qs;
        QTest::newRow("brackets in a row") << u"[[^x-y]"_qs << u"[[][[]^x-y]"_qs;
    }
    void sqlServerLikeTakesBracketsAsTheyAre()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, parameter);
        const Dialect::Like like = Dialect::of(Engine::SqlServer).likeCondition(u"姓名"_qs, pattern);
        QCOMPARE(like.condition, u"[姓名] LIKE ?"_qs);
        QCOMPARE(like.parameter, parameter);
    }

    // An explicit ID goes into an identity column between IDENTITY_INSERT on and off, off again
    // also after a failed insert; a stored record's ID cannot change there.
    void sqlServerTakesATypedIdentityOnlyWhenInserting()
    {
        const Dialect &sqlServer = Dialect::of(Engine::SqlServer);
        const Dialect::KeyByHand insert = sqlServer.keyByHand(u"工资表"_qs, u"ID"_qs, true);
        QCOMPARE(insert.before, u"SET IDENTITY_INSERT [工资表] ON"_qs);
        QCOMPARE(insert.after, u"SET IDENTITY_INSERT [工资表] OFF"_qs);
        QVERIFY(!insert.afterTakesKey);
        QCOMPARE(insert.undo, insert.after);
        QCOMPARE(sqlServer.insertStatement(u"工资表"_qs, {u"ID"_qs, u"所属工资月份"_qs}, QString()),
                 u"INSERT INTO [工资表] ([ID], [所属工资月份]) VALUES (?, ?)"_qs);
        QVERIFY(!sqlServer.updatesGeneratedKey());
    }
};

QTEST_APPLESS_MAIN(TstDialects)
#include "tst_dialects.moc"
