// Backup and restore on the engine under test: an embedded catalog copied while eight copies write
// into it, the copy checked before it counts, put back only when nobody has the catalog open, and
// the automatic copy of each day; a catalog on a server names the server's own tool.
#include "CatalogBackup.h"
#include "CatalogSchema.h"
#include "CatalogTest.h"
#include "Database.h"
#include "DbErrorText.h"
#include "FullDisk.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

// Returns the first column of the first row as a number, or -1 when the file cannot be opened or
// the query fails, so an unreadable file never passes for an empty table. It reads the file
// through Qt's SQLite driver, not through the program's own connections.
int count(const QString &file, const QString &sql)
{
    const QString name = u"backup-check"_qs;
    int rows = -1;
    {
        // The database and query handles live in this inner block because Qt wants them gone
        // before removeDatabase() drops the connection's name, which the next call registers
        // again.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                rows = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The first column of every row, "" for NULL.
QStringList column(const QString &file, const QString &sql)
{
    const QString name = u"backup-rows"_qs;
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // A failed query becomes a row of its own, so a comparison with the expected rows
            // fails and shows the engine's message. A file that does not open gives an empty list.
            if (q.exec(sql))
                while (q.next())
                    values << q.value(0).toString();
            else
                values << u"failed: "_qs + q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

// SQLite answers the single row "ok" for a sound file and one row for each problem otherwise;
// joining them shows all the problems in the failed comparison.
QString integrity(const QString &file)
{
    return column(file, u"PRAGMA integrity_check"_qs).join(u'\n');
}

// restoreRacedByWriters() compares whole messages with this text to tell the expected refusal,
// which it retries, from a real failure, so it must match the program's wording exactly.
const QString SoleUseRefusal = u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs;

// Another copy of the program (catalog_copy), its lines read as they come.
struct OtherCopy {
    QProcess process;

    // The folder goes first because catalog_copy reads it as its first argument and the mode as
    // its second. The constructor does not wait for the start.
    OtherCopy(const QString &folder, const QStringList &arguments)
    {
        process.start(QStringLiteral(KARVELIN_CATALOG_COPY), QStringList{folder} + arguments);
    }
    // A helper may still be waiting for input when a failed check leaves the test early. Killing
    // it and waiting for its end keeps it from holding the catalog while cleanup() runs.
    ~OtherCopy()
    {
        process.kill();
        process.waitForFinished(30000);
    }
    // The next line it prints, or "" when it printed none in 60 s.
    QString nextLine()
    {
        // Output may arrive in pieces, so this waits until a whole line is buffered. The 60 s
        // apply to each wait, and a process that ended without a line also gives "".
        while (!process.canReadLine())
            if (!process.waitForReadyRead(60000))
                return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // Waits up to 60 s for the process to end, then returns the lines nobody has read. Lines
    // already taken by nextLine() are not among them.
    QStringList restOfLines()
    {
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

} // namespace

// Each test function, and each data row of one, gets a catalog of its own from init(). Several
// tests add department 01 before the backup and 02 after it, so that one row in 部门表 means the
// restored state and two rows the state before it.
class TstCatalogBackup : public CatalogTest {
    Q_OBJECT

    // Rows enough that a copy takes a while, and its pages several steps.
    void fillCatalog()
    {
        // The recursion ends at i = 3000, so there are 3000 rows of 1000 hex characters each,
        // about 3 MB. The number 'F' keeps them apart from the writers' rows, which begin with W.
        m_catalog->exec(u"insert into 员工考勤表 (员工编号, 备注) with recursive n(i) as (select 1 union all "
                        u"select i + 1 from n where i < 3000) select 'F', hex(randomblob(500)) from n"_qs);
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_params = ProgramConnectionParams();
        // On a server only serverNamesItsTool() has something to check; the other tests are
        // skipped here, before their bodies run.
        if (!CopiesCatalogItself(m_params) &&
            QString::fromLatin1(QTest::currentTestFunction()) != u"serverNamesItsTool")
            QSKIP("an embedded catalog's copies");
    }
    void cleanup()
    {
        // Connections the test left idle are closed before the catalog they belong to is dropped.
        CloseIdleConnections();
        dropCatalog();
    }

    // An embedded catalog has no advice to give, so the text is empty. On a server the advice
    // names pg_dump, and BackUpCatalog() must refuse with that same text.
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

    void backupWhileEightCopiesWrite()
    {
        constexpr int Copies = 8;
        // Each writer counts up from 1 without gaps, so its entry is both the last number
        // committed and the number of its rows.
        std::atomic<int> committed[Copies] = {};
        std::atomic<bool> stop{false};
        QString failures[Copies];
        QList<QThread *> writers;
        for (int copy = 0; copy < Copies; ++copy) {
            writers << QThread::create([&, copy] {
                try {
                    const ConnectionPtr connection = OpenPrivateConnection(m_params);
                    for (int n = 1; !stop; ++n) {
                        RunQuery(connection, u"insert into 员工考勤表 (员工编号, 备注) values (?, ?)"_qs,
                                 {u"W%1"_qs.arg(copy), n});
                        // Stored only after the insert has returned, so whatever the test reads
                        // here is a lower bound of what is committed.
                        committed[copy] = n;
                    }
                } catch (const DbError &error) {
                    // Each thread writes only its own entry, and the test reads them after wait(),
                    // so the strings need no lock.
                    failures[copy] = error.description();
                }
            });
            writers.last()->start();
        }
        const auto allWriting = [&] {
            for (const std::atomic<int> &c : committed)
                if (c < 20)
                    return false;
            return true;
        };
        // The backup starts once every writer has at least 20 rows, so it runs in the middle of
        // the writing and not before some thread has begun.
        QTRY_VERIFY_WITH_TIMEOUT(allWriting(), 30000);
        int before[Copies];
        for (int copy = 0; copy < Copies; ++copy)
            before[copy] = committed[copy];
        const QString file = m_catalog->folder() + u"备份 副本.sqlite"_qs;
        // The error is kept as text and checked later. A failed check returns from the function at
        // once, and the threads use its local variables, so they must be stopped and joined first.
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
        QVERIFY(!QFileInfo::exists(file + u".part"_qs));
        for (int copy = 0; copy < Copies; ++copy) {
            // Every row committed before the copy began, and of the later ones a first part only:
            // the catalog as it stood at one moment.
            const QString where = u" from 员工考勤表 where 员工编号 = 'W%1'"_qs.arg(copy);
            const int rows = count(file, u"select count(*)"_qs + where);
            QVERIFY2(rows >= before[copy], qPrintable(u"%1 < %2"_qs.arg(rows).arg(before[copy])));
            // Equal count and maximum mean no gap: rows 1 to 57 give 57 and 57, while a copy
            // lacking row 40 would give 56 and 57. The cast is needed because as text "9" would
            // rank above "10".
            QCOMPARE(count(file, u"select max(cast(备注 as integer))"_qs + where), rows);
        }
    }

    // A backup goes only to a new name, or over a file the user chose to replace: never over what
    // the program runs on, nor into a folder or a device.
    void backupRefusesWhatItMustNotReplace_data()
    {
        QTest::addColumn<QString>("target"); // in the catalog's folder
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("refusal"); // %1 the target
        // The enum travels through the data table as an int and is turned back by
        // ExistingFile(existing). Most rows ask for Replace, to show that even this choice does
        // not lift the refusal.
        const int replace = int(ExistingFile::Replace);
        const QString catalog = u"不能写入 %1：它是正在使用的数据库文件。"_qs;
        const QString notRegular = u"不能写入 %1：它不是普通文件。"_qs;
        QTest::newRow("the catalog") << u"db_rlgl.sqlite"_qs << replace << catalog;
        QTest::newRow("its write-ahead log") << u"db_rlgl.sqlite-wal"_qs << replace << catalog;
        QTest::newRow("its journal") << u"db_rlgl.sqlite-journal"_qs << replace << catalog;
        QTest::newRow("the settings")
            << u"UserDefault.ini"_qs << replace << u"不能写入 %1：它是程序的设置文件。"_qs;
        QTest::newRow("a folder") << u"folder"_qs << replace << notRegular;
        QTest::newRow("a device") << DeviceName << replace << notRegular;
        QTest::newRow("a file not chosen to be replaced")
            << u"other.sqlite"_qs << int(ExistingFile::Refuse) << u"%1 已经存在，没有替换它。"_qs;
    }
    void backupRefusesWhatItMustNotReplace()
    {
        QFETCH(QString, target);
        QFETCH(int, existing);
        QFETCH(QString, refusal);
        const QString path = m_catalog->folder() + target;
        if (target == DeviceName && !MakeDevice(path))
            QSKIP("a device node needs root");
        QVERIFY(QDir().mkdir(m_catalog->folder() + u"folder"_qs));
        QFile other(m_catalog->folder() + u"other.sqlite"_qs);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("the user's own");
        other.close();
        // QDir::System is needed to list a device node, and Hidden shows any dot file a refused
        // backup might leave behind.
        const auto entries = [&] {
            return QDir(m_catalog->folder())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        // Taken after the folder, the file and the device have been made, so a difference later
        // can come only from the backup.
        const QStringList before = entries();
        const QFileInfo was(path);

        const QString error = DbErrorText([&] { BackUpCatalog(m_params, path, ExistingFile(existing)); });

        QCOMPARE(error, refusal.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(entries(), before);
        QCOMPARE(QFileInfo(path).size(), was.size());
        // 0 shows that the table is there and can still be read; count() would give -1 had the
        // catalog been damaged.
        QCOMPARE(count(m_params.databaseName, u"select count(*) from 部门表"_qs), 0);
    }

    // The file starts as plain text, so a passing CheckCatalogCopy() proves that its content was
    // exchanged and not merely left in place.
    void aFileChosenToBeReplacedIsReplaced()
    {
        const QString path = m_catalog->folder() + u"other.sqlite"_qs;
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("the user's own");
        other.close();
        BackUpCatalog(m_params, path, ExistingFile::Replace);
        QCOMPARE(CheckCatalogCopy(m_params, path), CurrentSchemaVersion());
    }

    void aBackupToAFullDiskFailsAndLeavesNoFile()
    {
        const FullDisk disk;
        if (!disk.valid())
            QSKIP(qPrintable(disk.why()));
        fillCatalog();
        const QString error = DbErrorText([&] { BackUpCatalog(m_params, disk.filePath(u"copy.sqlite"_qs)); });
        // Only the beginning is compared; the rest of the message is left open and printed if the
        // check fails.
        QVERIFY2(error.startsWith(u"备份没有完成："_qs), qPrintable(error));
        // An empty listing rules out a partly written file under any name, not just copy.sqlite.
        QCOMPARE(disk.entries(), QStringList());
    }

    void restoreWaitsUntilNobodyHasTheCatalogOpen()
    {
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        BackUpCatalog(m_params, copy);
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('02', '销售部')"_qs);

        // Another copy of the program; then a connection of this one.
        QProcess other;
        other.start(QStringLiteral(KARVELIN_CATALOG_HOLDER), {m_catalog->folder()});
        QVERIFY(other.waitForReadyRead(30000));
        // The holder prints this only after it has read from the catalog, so the restore below is
        // sure to meet an open connection.
        QCOMPARE(other.readLine().trimmed(), QByteArray("open"));
        const QString refusal = u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs;
        QCOMPARE(DbErrorText([&] { RestoreCatalog(m_params, copy); }), refusal);
        // Ends the holder's standard input, which ends its waiting loop. Once it has exited, the
        // test's own connection is the one left in the way.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(DbErrorText([&] { RestoreCatalog(m_params, copy); }), refusal); // the test's own connection
        // Both departments are still there, so neither refused restore changed the catalog.
        QCOMPARE(count(m_params.databaseName, u"select count(*) from 部门表"_qs), 2);

        // With the last connection closed the restore may go ahead. The catalog then has the
        // copy's one department, and the file it returns holds the replaced catalog with two, in
        // the same folder.
        m_catalog->db().close();
        QString kept;
        QCOMPARE(DbErrorText([&] { kept = RestoreCatalog(m_params, copy); }), QString());
        QCOMPARE(count(m_params.databaseName, u"select count(*) from 部门表"_qs), 1);
        QCOMPARE(count(kept, u"select count(*) from 部门表"_qs), 2);
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(m_params.databaseName).absolutePath());
        // The restored catalog is the program's again, as any catalog is.
        QCOMPARE(ProgramCatalogSchemaVersion(), CurrentSchemaVersion());
    }

    void copiesThatFailTheirChecksAreRefused_data()
    {
        // Either the single word "garbage", which makes a file that is no database, or SQL
        // statements run in order on a good copy.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no catalog at all") << QStringList{u"garbage"_qs} << u"没有通过完整性检查"_qs;
        // The number must stay above CurrentSchemaVersion() for this row to mean a newer schema.
        QTest::newRow("a newer schema")
            << QStringList{u"UPDATE SchemaVersion SET Version = 999"_qs} << u"比本程序认识的版本"_qs;
        QTest::newRow("another program's file")
            << QStringList{u"DROP TABLE 员工奖励表"_qs} << u"缺少表 员工奖励表"_qs;
        QTest::newRow("a dropped history trigger") << QStringList{u"DROP TRIGGER history_salary_update"_qs}
                                                   << u"缺少触发器 history_salary_update"_qs;
        QTest::newRow("an extra table")
            << QStringList{u"CREATE TABLE 外来表 (x TEXT)"_qs} << u"多出表 外来表"_qs;
        QTest::newRow("a trigger that deletes employees")
            << QStringList{u"CREATE TRIGGER wipe AFTER INSERT ON 部门表 BEGIN DELETE FROM 员工基本信息表; END"_qs}
            << u"多出触发器 wipe"_qs;
        // The trigger keeps its name, table and event and loses only its effect, so a check by
        // name alone would let it pass; the definition has to be compared.
        QTest::newRow("a closing check that lets everything through")
            << QStringList{u"DROP TRIGGER closed_month_salary_delete"_qs,
                           u"CREATE TRIGGER closed_month_salary_delete BEFORE DELETE ON 工资表 BEGIN SELECT 1; END"_qs}
            << u"触发器 closed_month_salary_delete 与本程序的不同"_qs;
        QTest::newRow("a view that shows other rows")
            << QStringList{u"DROP VIEW vJl"_qs, u"CREATE VIEW vJl AS SELECT 1 AS 所属工资月份"_qs}
            << u"视图 vJl 与本程序的不同"_qs;
    }
    void copiesThatFailTheirChecksAreRefused()
    {
        QFETCH(QStringList, damage);
        QFETCH(QString, message);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        if (damage == QStringList{u"garbage"_qs}) {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else {
            BackUpCatalog(m_params, copy);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"damage"_qs);
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            for (const QString &statement : damage)
                QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
            db.close();
            // The handle is released before removeDatabase(), as Qt requires; the queries above
            // were temporaries and are already gone.
            db = {};
            QSqlDatabase::removeDatabase(u"damage"_qs);
        }
        // Otherwise the refusal for a catalog in use could come in place of the message under
        // test.
        m_catalog->db().close();
        const QString error = DbErrorText([&] { RestoreCatalog(m_params, copy); });
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(ProgramCatalogSchemaVersion(), CurrentSchemaVersion());
        // Refused before anything was touched: no file of a replaced catalog either.
        QCOMPARE(QDir(m_catalog->folder()).entryList({u"*恢复前*"_qs}), QStringList());
    }

    void restoreRacedByWriters()
    {
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        BackUpCatalog(m_params, copy);
        m_catalog->db().close();
        const QString stop = m_catalog->folder() + u"stop"_qs;
        constexpr int Writers = 4;
        // OtherCopy holds a QProcess, which can be neither copied nor moved, so the vector keeps
        // pointers.
        std::vector<std::unique_ptr<OtherCopy>> writers;
        for (int w = 0; w < Writers; ++w) {
            writers.push_back(std::make_unique<OtherCopy>(m_catalog->folder(),
                                                          QStringList{u"write"_qs, u"W%1"_qs.arg(w), stop}));
            QVERIFY(writers.back()->process.waitForStarted(30000));
        }
        QStringList firstLines;
        for (const auto &writer : writers)
            firstLines << writer->nextLine();
        // Every writer has committed its row 1 before the first restore, so there are acknowledged
        // rows at stake from the start.
        QCOMPARE(firstLines, QStringList(Writers, u"ok 1"_qs));

        // Restores, refused while a writer has the catalog open, until a few went through.
        QStringList kept, failures;
        // Ends after ten successful restores or 2000 attempts, so the test finishes even if the
        // writers seldom leave the catalog free.
        for (int attempt = 0; attempt < 2000 && kept.size() < 10; ++attempt) {
            QString file;
            const QString error = DbErrorText([&] { file = RestoreCatalog(m_params, copy); });
            if (error.isEmpty())
                kept << file;
            else if (error != SoleUseRefusal)
                failures << error;
        }
        // The writers look for this file before each commit, so creating it ends their loops.
        QFile(stop).open(QIODevice::WriteOnly);
        QStringList acknowledged, refusals;
        for (int w = 0; w < Writers; ++w) {
            // The line "ok 1" was already taken by nextLine() above and will not come again, so
            // that commit is added by hand.
            acknowledged << u"W%1 1"_qs.arg(w);
            for (const QString &line : writers[w]->restOfLines()) {
                // From writer 2 the line "ok 17" becomes "W2 17", the same form the query below
                // builds from 员工编号 and 备注.
                if (line.startsWith(u"ok "_qs))
                    acknowledged << u"W%1 %2"_qs.arg(w).arg(line.mid(3));
                else
                    refusals << line;
            }
        }
        QCOMPARE(failures, QStringList());
        QVERIFY2(!kept.isEmpty(), "no restore found the catalog free");
        // A commit refused to its writer is no fault; a broken catalog is.
        for (const QString &refusal : std::as_const(refusals))
            QVERIFY2(refusal.endsWith(u"database is locked"_qs), qPrintable(refusal));

        // Every acknowledged commit is in the catalog, or in the file a later restore kept.
        QSet<QString> held;
        // The copy was made before the writers began, so each restore removes their rows from the
        // catalog. A row committed between two restores is then found only in the file the second
        // one kept, which is why all the files are searched together.
        for (const QString &file : kept + QStringList{m_params.databaseName}) {
            QCOMPARE(integrity(file), u"ok"_qs);
            for (const QString &row :
                 column(file, u"select 员工编号 || ' ' || 备注 from 员工考勤表 where 员工编号 like 'W%'"_qs))
                held.insert(row);
        }
        QStringList lost;
        // The check goes one way only: each acknowledged commit must be found, while rows found
        // without an acknowledgement are no failure.
        for (const QString &commit : std::as_const(acknowledged))
            if (!held.contains(commit))
                lost << commit;
        QCOMPARE(lost, QStringList());
    }

    void crashBetweenTheStepsLeavesAWholeCatalog_data()
    {
        // The names are those catalog_copy compares with its progress: "before" at a total of 0,
        // "during" while done is below total, "after" when they are equal.
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("departments"); // 1 restored, 2 the catalog as it was
        QTest::newRow("replaced catalog kept, nothing copied") << u"before"_qs << 2;
        QTest::newRow("part of the pages copied") << u"during"_qs << 2;
        QTest::newRow("restore committed") << u"after"_qs << 1;
    }
    void crashBetweenTheStepsLeavesAWholeCatalog()
    {
        QFETCH(QString, step);
        QFETCH(int, departments);
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        fillCatalog();
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        BackUpCatalog(m_params, copy);
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('02', '销售部')"_qs);
        m_catalog->db().close();

        {
            // The helper stops inside the progress callback once it has printed "reached", so the
            // kill hits exactly this step. The block ends its life before the catalog is opened
            // again.
            OtherCopy restorer(m_catalog->folder(), {u"restore"_qs, copy, step});
            QCOMPARE(restorer.nextLine(), u"reached"_qs);
            restorer.process.kill();
            QVERIFY(restorer.process.waitForFinished(30000));
        }
        // The next start of the program.
        QCOMPARE(ProgramCatalogSchemaVersion(), CurrentSchemaVersion());
        QSqlQuery rows = RunQuery(OpenConnection(), u"select count(*) from 部门表"_qs, {});
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), departments);
        // The result is let go first, so that its connection is no longer in use when the idle
        // ones are closed.
        rows = {};
        CloseIdleConnections();
        QCOMPARE(integrity(m_params.databaseName), u"ok"_qs);
        // The 3000 rows were added before the backup, so both the old and the restored catalog
        // must have them all, whichever step was interrupted.
        QCOMPARE(column(m_params.databaseName, u"select count(*) from 员工考勤表"_qs),
                 QStringList{u"3000"_qs});
    }

    void keptFilesNeverOverwriteEachOther()
    {
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        const QString copy = m_catalog->folder() + u"copy.sqlite"_qs;
        BackUpCatalog(m_params, copy);
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('02', '销售部')"_qs);
        m_catalog->db().close();
        // Files an earlier restore kept, named for this second and the next few.
        const QFileInfo catalog(m_params.databaseName);
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        // Covers the present second and the nine after it, so a restore within that time meets a
        // name already taken. For db_rlgl.sqlite at 09:15:30 on 24 December 2026 the name is
        // db_rlgl-恢复前-20261224-091530.sqlite.
        for (int second = 0; second < 10; ++second) {
            earlier << catalog.absolutePath() +
                           u"/%1-恢复前-%2.%3"_qs.arg(catalog.completeBaseName(),
                                                      now.addSecs(second).toString(u"yyyyMMdd-HHmmss"_qs),
                                                      catalog.suffix());
            QFile file(earlier.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept by an earlier restore");
        }

        const QString first = RestoreCatalog(m_params, copy);
        // The second restore replaces what the first one put back, so its kept file has one
        // department where the first has two.
        const QString second = RestoreCatalog(m_params, copy);
        QVERIFY(first != second);
        for (const QString &file : std::as_const(earlier)) {
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("kept by an earlier restore"));
        }
        QCOMPARE(count(first, u"select count(*) from 部门表"_qs), 2);
        QCOMPARE(count(second, u"select count(*) from 部门表"_qs), 1);
    }

    void eachDayKeepsTheLastThirty()
    {
        const QString folder = DailyBackupFolder(m_params);
        QVERIFY(QDir().mkpath(folder));
        const QDate today(2026, 12, 24);
        // Makes empty files for 24 November to 23 December. The new copy is the 31st, so the one
        // of 24 November goes; 30 daily files and mine.sqlite make the 31 expected below.
        for (int day = 1; day <= 30; ++day)
            QFile(folder + u"/db_rlgl-%1.sqlite"_qs.arg(today.addDays(-day).toString(u"yyyy-MM-dd"_qs)))
                .open(QIODevice::WriteOnly);
        QFile(folder + u"/mine.sqlite"_qs).open(QIODevice::WriteOnly);

        QVERIFY(DailyBackupDue(m_params, today));
        QCOMPARE(TakeDailyBackup(m_params, today), folder + u"/db_rlgl-2026-12-24.sqlite"_qs);
        QVERIFY(!DailyBackupDue(m_params, today));
        // An empty path means that no copy was taken, because the day already has a whole one.
        QCOMPARE(TakeDailyBackup(m_params, today), QString());
        const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 31);
        QCOMPARE(kept.first(), u"db_rlgl-2026-11-25.sqlite"_qs); // the oldest went
        QVERIFY(kept.contains(u"mine.sqlite"_qs));               // a file of the user's own stays
        QCOMPARE(CheckCatalogCopy(m_params, folder + u"/db_rlgl-2026-12-24.sqlite"_qs),
                 CurrentSchemaVersion());
    }

    void dailyCopyCountsOnlyAWholeCopyOfItsDay_data()
    {
        QTest::addColumn<QStringList>("present"); // name=kind: empty, garbage, or cut (a copy cut short)
        QTest::addColumn<QStringList>("left");
        const QDate today(2026, 12, 24);
        const auto daily = [](const QDate &day) {
            return u"db_rlgl-%1.sqlite"_qs.arg(day.toString(Qt::ISODate));
        };
        // Thirty files are dated after today. With today's copy there are 31, and the one to go is
        // tomorrow's: the new copy stays although its date is the earliest. The list is built in
        // name order because the listing is compared that way.
        QStringList later, kept{daily(today)};
        for (int day = 1; day <= 30; ++day) {
            later << daily(today.addDays(day)) + u"=empty"_qs;
            if (day > 1)
                kept << daily(today.addDays(day));
        }
        QTest::newRow("clock set back") << later << kept;
        QTest::newRow("an empty file of the day")
            << QStringList{daily(today) + u"=empty"_qs} << QStringList{daily(today)};
        QTest::newRow("a copy of the day cut short")
            << QStringList{daily(today) + u"=cut"_qs} << QStringList{daily(today)};
        QTest::newRow("another file of the day")
            << QStringList{daily(today) + u"=garbage"_qs} << QStringList{daily(today)};
        // Unfinished parts of daily copies go, whichever day they belong to. mine.sqlite.part
        // stays because its name is not that of a daily copy.
        QTest::newRow("parts of killed runs")
            << QStringList{daily(today.addDays(-1)) + u".0a1b2c3d.part=garbage"_qs,
                           daily(today) + u".deadbeef.part=cut"_qs, u"mine.sqlite.part=garbage"_qs}
            << QStringList{daily(today), u"mine.sqlite.part"_qs};
    }
    void dailyCopyCountsOnlyAWholeCopyOfItsDay()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, left);
        const QString folder = DailyBackupFolder(m_params);
        QVERIFY(QDir().mkpath(folder));
        const QString whole = m_catalog->folder() + u"whole.sqlite"_qs;
        BackUpCatalog(m_params, whole);
        for (const QString &entry : std::as_const(present)) {
            // An entry is split at "=" into file name and kind. For "empty" nothing is written,
            // since opening the file for writing has already created it.
            const QString kind = entry.section(u'=', 1);
            QFile file(folder + u'/' + entry.section(u'=', 0, 0));
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"garbage")
                file.write(QByteArray(8192, 'x'));
            else if (kind == u"cut") {
                QFile copy(whole);
                QVERIFY(copy.open(QIODevice::ReadOnly));
                // Half of a real copy begins like a genuine database, so looking at its beginning
                // would not be enough to reject it.
                file.write(copy.read(copy.size() / 2));
            }
        }
        const QDate today(2026, 12, 24);
        const QString taken = folder + u"/db_rlgl-2026-12-24.sqlite"_qs;
        // The day still counts as due although some rows already have a file with its name,
        // because that file is not a whole copy.
        QVERIFY(DailyBackupDue(m_params, today));
        QCOMPARE(TakeDailyBackup(m_params, today), taken);
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), left);
        QCOMPARE(CheckCatalogCopy(m_params, taken), CurrentSchemaVersion());
        QVERIFY(!DailyBackupDue(m_params, today));
    }

    void copiesTakeTheDayOnceWhenStartedTogether()
    {
        fillCatalog();
        constexpr int Copies = 4;
        std::vector<std::unique_ptr<OtherCopy>> copies;
        for (int c = 0; c < Copies; ++c) {
            copies.push_back(
                std::make_unique<OtherCopy>(m_catalog->folder(), QStringList{u"daily"_qs, u"2026-12-24"_qs}));
            // Waiting for each "ready" takes the differing start-up times out of the race; all
            // four then stand before their read and are released together.
            QCOMPARE(copies.back()->nextLine(), u"ready"_qs);
        }
        for (const auto &copy : copies)
            copy->process.write("go\n");
        for (const auto &copy : copies)
            QVERIFY(copy->process.waitForBytesWritten(30000));
        QStringList said;
        for (const auto &copy : copies)
            said << copy->nextLine();
        said.sort();
        const QString taken = DailyBackupFolder(m_params) + u"/db_rlgl-2026-12-24.sqlite"_qs;
        // "none" sorts before "taken", so the expected list is three times "none" and then the
        // path: exactly one process took the copy and the others reported no error.
        QCOMPARE(said, (QStringList(Copies - 1, u"none"_qs) << u"taken "_qs + taken));
        QCOMPARE(QDir(DailyBackupFolder(m_params)).entryList(QDir::Files),
                 QStringList{u"db_rlgl-2026-12-24.sqlite"_qs});
        QCOMPARE(CheckCatalogCopy(m_params, taken), CurrentSchemaVersion());
    }

    void copiesAreForTheirOwnerOnly()
    {
        SKIP_WITHOUT_FILE_MODES();
        // With this mask ordinary new files would come out as 644 and folders as 755, so the
        // stricter modes expected below have to be set by the program itself.
        const int umaskBefore = SetUmask(022);
        // Puts the mask back even when a failed check returns early, since it applies to the whole
        // process and would carry over into later tests.
        const auto restoreUmask = qScopeGuard([&] { SetUmask(umaskBefore); });
        const QString daily = TakeDailyBackup(m_params, QDate(2026, 12, 24));
        const QString own = m_catalog->folder() + u"own.sqlite"_qs;
        BackUpCatalog(m_params, own);
        m_catalog->db().close();
        const QString kept = RestoreCatalog(m_params, own);
        // Written in base 8, so the numbers read as file modes usually do: 600 is read and write
        // for the owner alone, 700 adds entering the folder.
        const QStringList modes = {QString::number(FileMode(DailyBackupFolder(m_params)), 8),
                                   QString::number(FileMode(daily), 8), QString::number(FileMode(own), 8),
                                   QString::number(FileMode(kept), 8)};
        QCOMPARE(modes, (QStringList{u"700"_qs, u"600"_qs, u"600"_qs, u"600"_qs}));
    }

private:
    // Set anew by init() for each test, after newCatalog() has run.
    ConnectionParams m_params;
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstCatalogBackup)
#include "tst_catalog_backup.moc"
