// Values read through RowCells are the ones QSqlQuery::value() hands over, on the engine under test:
// on PostgreSQL they are read from the driver's result, for each kind of column the program reads,
// in a result read row by row and in one read whole.
#include "CatalogTest.h"
#include "RowCells.h"

#include <QSqlQuery>
#include <QtTest>

class TstRowCells : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        const bool pg = m_catalog->engine() == Engine::PostgreSql;
        m_catalog->exec(
            pg ? u"CREATE TABLE cells (k integer, amount numeric(19,4), whole integer, big bigint, "
                 "name varchar(20), note text, real double precision, flag boolean)"_qs
               : u"CREATE TABLE cells (k INTEGER, amount NUMERIC, whole INTEGER, big INTEGER, "
                 "name TEXT, note TEXT, real REAL, flag INTEGER)"_qs);
        const QString insert = u"INSERT INTO cells VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs;
        const QVariant nullText(QMetaType::fromType<QString>());
        const QVariant nullNumber(QMetaType::fromType<int>());
        m_catalog->exec(insert, {1, u"3105.5"_qs, 7, 9000000000LL, u"10001"_qs, u"张三 "_qs, 0.1,
                                 pg ? QVariant(true) : QVariant(1)});
        m_catalog->exec(insert,
                        {2, nullText, nullNumber, nullNumber, nullText, nullText, nullNumber, nullNumber});
        m_catalog->exec(insert, {3, u"-0.0001"_qs, -5, -1, u""_qs, u"2026-05 "_qs, 1e-5,
                                 pg ? QVariant(false) : QVariant(0)});
        // Beyond what an amount holds, though numeric(19,4) takes it.
        m_catalog->exec(insert, {4, u"999999999999999.9999"_qs, 0, 0, u"x"_qs, u"12.5"_qs, 1e20, nullNumber});
    }
    void cleanup() { dropCatalog(); }

    void cellsAreWhatTheDriverHandsOver_data()
    {
        QTest::addColumn<bool>("forwardOnly");
        QTest::newRow("row by row") << true;
        QTest::newRow("whole") << false;
    }
    void cellsAreWhatTheDriverHandsOver()
    {
        QFETCH(bool, forwardOnly);
        QSqlQuery rows(m_catalog->db());
        rows.setForwardOnly(forwardOnly);
        rows.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(rows.exec(u"SELECT amount, whole, big, name, note, real, flag FROM cells ORDER BY k"_qs));
        int seen = 0;
        while (rows.next()) {
            const RowCells cells(rows);
            for (int c = 0; c < 7; ++c) {
                const QVariant value = rows.value(c);
                const QByteArray where = QByteArray::number(seen) + "/" + QByteArray::number(c);
                QVERIFY2(cells.isNull(c) == value.isNull(), where);
                QVERIFY2(cells.text(c) == value.toString(), where + ": " + cells.text(c).toUtf8());
                QVERIFY2(cells.amount(c) == Amount::fromVariant(value), where);
            }
            ++seen;
        }
        QCOMPARE(seen, 4);
        QCOMPARE(RowCells(rows).amount(0), std::nullopt); // past the end
    }
};

QTEST_MAIN(TstRowCells)
#include "tst_row_cells.moc"
