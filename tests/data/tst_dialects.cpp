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
};

QTEST_APPLESS_MAIN(TstDialects)
#include "tst_dialects.moc"
