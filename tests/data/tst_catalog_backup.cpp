// Backup and restore on the engine under test: an embedded catalog copied while eight copies write
// into it, the copy checked before it counts, put back only when nobody has the catalog open, and
// the automatic copy of each day; a catalog on a server names the server's own tool.
#include "CatalogBackup.h"
#include "CatalogSchema.h"
#include "CatalogTest.h"
#include "Database.h"
#include "DbErrorText.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>

namespace {

// Gives the first number of the query's result, or -1 if the file cannot be opened or the query
// fails, so a failure does not pass as an empty table. It opens a connection of its own, apart
// from the program's.
int count(const QString &file, const QString &sql)
{
    const QString name = u"backup-check"_qs;
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                rows = q.value(0).toInt();
        }
        db.close();
    }
    // The connection name is fixed, so it has to be free again for the next call. The handle and
    // query above are gone by now, as removeDatabase() requires.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

class TstCatalogBackup : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    // Each test gets a fresh catalog and the connection parameters that go with it. On an engine
    // whose catalog the program does not copy itself, every test but serverNamesItsTool is skipped
    // here.
    void init()
    {
        newCatalog();
        m_params = ProgramConnectionParams();
        if (!CopiesCatalogItself(m_params) &&
            QString::fromLatin1(QTest::currentTestFunction()) != u"serverNamesItsTool")
            QSKIP("an embedded catalog's copies");
    }
    // The program's idle connections are closed first, so that they do not hold the catalog while
    // it is dropped.
    void cleanup()
    {
        CloseIdleConnections();
        dropCatalog();
    }

    // An embedded catalog needs no advice, so the text is empty. On a server, asking for a backup
    // fails with the same advice that names the tool.
    void serverNamesItsTool()
    {
        if (CopiesCatalogItself(m_params)) {
            QCOMPARE(ServerBackupAdvice(m_params), QString());
            return;
        }
        QVERIFY(ServerBackupAdvice(m_params).contains(u"pg_dump"_qs));
        QCOMPARE(DbErrorText([&] { BackUpCatalog(m_params, m_catalog->folder() + u"copy.sqlite"_qs); }),
                 ServerBackupAdvice(m_params));
    }

    // Eight threads, each with its own connection, insert rows numbered 1, 2, 3 and so on while
    // the copy is made. The numbers later show whether the copy is one moment of the catalog or a
    // mixture.
    void backupWhileEightCopiesWrite()
    {
        constexpr int Copies = 8;
        std::atomic<int> committed[Copies] = {};
        std::atomic<bool> stop{false};
        QString failures[Copies];
        QList<QThread *> writers;
        for (int copy = 0; copy < Copies; ++copy) {
            // The index is captured by value because the loop moves on while the thread runs;
            // everything else is shared by reference and has to outlive the threads.
            writers << QThread::create([&, copy] {
                try {
                    const ConnectionPtr connection = OpenPrivateConnection(m_params);
                    for (int n = 1; !stop; ++n) {
                        RunQuery(connection, u"insert into 员工考勤表 (员工编号, 备注) values (?, ?)"_qs,
                                 {u"W%1"_qs.arg(copy), n});
                        // Set after the insert has returned, so the count never runs ahead of the
                        // rows written.
                        committed[copy] = n;
                    }
                } catch (const DbError &error) {
                    failures[copy] = error.description();
                }
            });
            writers.last()->start();
        }
        // Waits until each writer has 20 rows in, so that the backup starts in the middle of real
        // writing.
        const auto allWriting = [&] {
            for (const std::atomic<int> &c : committed)
                if (c < 20)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allWriting(), 30000);
        // Taken before the backup starts, these counts are the fewest rows the copy may hold for
        // each writer.
        int before[Copies];
        for (int copy = 0; copy < Copies; ++copy)
            before[copy] = committed[copy];
        const QString file = m_catalog->folder() + u"备份 副本.sqlite"_qs;
        // The error is kept for later and not compared at once: a failed compare leaves the
        // function, and the running threads would go on using its local variables.
        const QString error = DbErrorText([&] { BackUpCatalog(m_params, file); });
        stop = true;
        for (QThread *writer : writers) {
            writer->wait();
            delete writer;
        }
        QCOMPARE(error, QString());
        for (const QString &failure : failures)
            QCOMPARE(failure, QString());

        QCOMPARE(CheckCatalogCopy(m_params, file), CurrentSchemaVersion());
        // No partial file may stay beside the finished copy.
        QVERIFY(!QFileInfo::exists(file + u".part"_qs));
        for (int copy = 0; copy < Copies; ++copy) {
            // Every row committed before the copy began, and of the later ones a first part only:
            // the catalog as it stood at one moment.
            const QString where = u" from 员工考勤表 where 员工编号 = 'W%1'"_qs.arg(copy);
            const int rows = count(file, u"select count(*)"_qs + where);
            QVERIFY2(rows >= before[copy], qPrintable(u"%1 < %2"_qs.arg(rows).arg(before[copy])));
            // The numbers start at 1 without gaps, so the highest equals the row count. Had the
            // copy rows 1, 2 and 4, the count would be 3 but the highest 4.
            QCOMPARE(count(file, u"select max(cast(备注 as integer))"_qs + where), rows);
        }
    }

    void restoreWaitsUntilNobodyHasTheCatalogOpen()
    {
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        BackUpCatalog(m_params, copy);
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('02', '销售部')"_qs);

        // Another copy of the program; then a connection of this one.
        QProcess other;
        // The helper prints "open" after its first query, so reading that line makes sure that the
        // catalog is in use before the restore is tried.
        other.start(QStringLiteral(KARVELIN_CATALOG_HOLDER), {m_catalog->folder()});
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("open"));
        const QString refusal = u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs;
        QCOMPARE(DbErrorText([&] { RestoreCatalog(m_params, copy); }), refusal);
        // The helper waits for the end of its input, so closing the channel makes it finish and
        // give up the catalog.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(DbErrorText([&] { RestoreCatalog(m_params, copy); }), refusal); // the test's own connection
        // The refused attempts changed nothing: both departments are still there.
        QCOMPARE(count(m_params.databaseName, u"select count(*) from 部门表"_qs), 2);

        m_catalog->db().close();
        QString kept;
        QCOMPARE(DbErrorText([&] { kept = RestoreCatalog(m_params, copy); }), QString());
        // The copy was made with one department, and the second came later. So the restored
        // catalog has one row, and the replaced catalog, kept in the same folder, still has two.
        QCOMPARE(count(m_params.databaseName, u"select count(*) from 部门表"_qs), 1);
        QCOMPARE(count(kept, u"select count(*) from 部门表"_qs), 2);
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(m_params.databaseName).absolutePath());
        // The restored catalog is the program's again, as any catalog is.
        QCOMPARE(ProgramCatalogSchemaVersion(), CurrentSchemaVersion());
    }

    // The damage is an SQL statement run on a good copy, except for the word garbage, which makes
    // the test write a file that is no database.
    void copiesThatFailTheirChecksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no catalog at all") << QByteArray("garbage") << u"没有通过完整性检查"_qs;
        QTest::newRow("a newer schema")
            << QByteArray("UPDATE SchemaVersion SET Version = 999") << u"比本程序认识的版本"_qs;
        QTest::newRow("another program's file")
            << QByteArray("DROP TABLE 员工奖励表") << u"缺少表 员工奖励表"_qs;
    }
    void copiesThatFailTheirChecksAreRefused()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, message);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        if (damage == "garbage") {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else {
            BackUpCatalog(m_params, copy);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"damage"_qs);
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QString::fromUtf8(damage)));
            db.close();
            // The handle has to let go of the connection before its name is removed.
            db = {};
            QSqlDatabase::removeDatabase(u"damage"_qs);
        }
        // With the test's own connection open the restore would be refused for that reason, and
        // the copy would not be what is tested.
        m_catalog->db().close();
        const QString error = DbErrorText([&] { RestoreCatalog(m_params, copy); });
        QVERIFY2(error.contains(message), qPrintable(error));
        // After a refused copy the catalog in use still opens with the current schema.
        QCOMPARE(ProgramCatalogSchemaVersion(), CurrentSchemaVersion());
    }

    // The 30 empty files run from 2026-11-24 to 2026-12-23. Today's copy makes 31 of them, so the
    // one of 11-24 goes; 30 daily copies and mine.sqlite leave 31 files.
    void eachDayKeepsTheLastThirty()
    {
        const QString folder = DailyBackupFolder(m_params);
        QVERIFY(QDir().mkpath(folder));
        const QDate today(2026, 12, 24);
        for (int day = 1; day <= 30; ++day)
            QFile(folder + u"/db_rlgl-%1.sqlite"_qs.arg(today.addDays(-day).toString(u"yyyy-MM-dd"_qs)))
                .open(QIODevice::WriteOnly);
        QFile(folder + u"/mine.sqlite"_qs).open(QIODevice::WriteOnly);

        QVERIFY(DailyBackupDue(m_params, today));
        QCOMPARE(TakeDailyBackup(m_params, today), folder + u"/db_rlgl-2026-12-24.sqlite"_qs);
        // Once today's file exists nothing is due, and a second call returns an empty name instead
        // of copying again.
        QVERIFY(!DailyBackupDue(m_params, today));
        QCOMPARE(TakeDailyBackup(m_params, today), QString());
        const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 31);
        QCOMPARE(kept.first(), u"db_rlgl-2026-11-25.sqlite"_qs); // the oldest went
        QVERIFY(kept.contains(u"mine.sqlite"_qs));               // a file of the user's own stays
        QCOMPARE(CheckCatalogCopy(m_params, folder + u"/db_rlgl-2026-12-24.sqlite"_qs),
                 CurrentSchemaVersion());
    }

private:
    ConnectionParams m_params;
};

QTEST_GUILESS_MAIN(TstCatalogBackup)
#include "tst_catalog_backup.moc"
