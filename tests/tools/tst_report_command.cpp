// karvelin-report run as a process on the catalog under test: each output read back, the user's
// password and right checked, a month without records, bad usage, and never a partial file.
#include "BankListFiles.h"
#include "CatalogTest.h"
#include "ConsoleText.h"
#include "ChineseCodePages.h"
#include "FullDisk.h"
#include "PaydayFixture.h"
#include "Settings.h"
#include "SheetReader.h"
#include "TestFiles.h"
#include "TestUsers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// QStringLiteral needs a literal at compile time, so KARVELIN_REPORT_BIN has to be defined as a
// quoted string when this test is built.
const QString ReportBinary = QStringLiteral(KARVELIN_REPORT_BIN);

struct ToolRun {
    // Stays -1 when the process could not be started and is also set for a crash, so neither can
    // pass for the 0, 1 or 2 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TstReportCommand : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        SetUmask(022);
    }
    void init()
    {
        newCatalog();
        FillPayday(*m_catalog);
        AddUser(*m_catalog, u"clerk"_qs, u"secret"_qs, 3);
        AddUser(*m_catalog, u"nobody"_qs, u"secret"_qs, 0);
        SetCompanyName(u"星河科技"_qs);
        m_out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_out.reset();
        dropCatalog();
    }

    void payslipsAsPdfAndWorkbook()
    {
        const ToolRun pdf =
            report({u"payslips"_qs, u"--format"_qs, u"pdf"_qs, u"--output"_qs, out(u"工资条.pdf"_qs)});
        QCOMPARE(pdf.exitCode, 0);
        QCOMPARE(pdf.out, ConsoleText(u"已写出 %1：4 张工资条。\n"_qs.arg(QDir::toNativeSeparators(out(u"工资条.pdf"_qs)))));
        QVERIFY(PdfFontsEmbedded(out(u"工资条.pdf"_qs)));
        const QString text = PdfText(out(u"工资条.pdf"_qs));
        QCOMPARE(text.count(u"星河科技 工资条"_qs), 4);
        for (const QString &figure :
             {u"实发工资:3,105.00"_qs, u"实发工资:12,345.67"_qs, u"实发工资:90.50"_qs})
            QVERIFY2(text.contains(figure), qPrintable(figure));

        const ToolRun xlsx = report({u"payslips"_qs, u"--department"_qs, u"销售部"_qs, u"--format"_qs,
                                     u"xlsx"_qs, u"--output"_qs, out(u"工资条.xlsx"_qs)});
        QCOMPARE(xlsx.exitCode, 0);
        const QList<QVariantList> rows = ReadFirstSheet(out(u"工资条.xlsx"_qs));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].mid(0, 3), (QVariantList{u"2026-12"_qs, u"10002"_qs, u"李四"_qs}));
        QCOMPARE(rows[1].last(), QVariant(12345.67));
    }

    // The arguments carry their own --month as the start of the range, hence withMonth is false;
    // otherwise report() would append a second --month.
    void summaryOverARange()
    {
        const ToolRun run = report({u"summary"_qs, u"--month"_qs, u"2026-11"_qs, u"--to"_qs, u"2026-12"_qs,
                                    u"--format"_qs, u"xlsx"_qs, u"--output"_qs, out(u"汇总.xlsx"_qs)},
                                   /*withMonth=*/false);
        QCOMPARE(run.exitCode, 0);
        const QList<QVariantList> rows = ReadFirstSheet(out(u"汇总.xlsx"_qs));
        QCOMPARE(rows[0], QVariantList{u"星河科技 月度工资汇总 2026-11至2026-12 全部部门"_qs});
        // Row 0 is the title and row 1 the column headings, so index 2 is the first department,
        // which is row 3 in the sheet's own numbering.
        QCOMPARE(rows[2].mid(0, 3), (QVariantList{u"研发部"_qs, 2.0, 10000.0}));
        QCOMPARE(rows.last().mid(0, 3), (QVariantList{u"合计"_qs, 4.0, 25100.5}));
        // The total is checked twice: above as a value, here as a formula. C3:C5 covers the three
        // department rows at indexes 2 to 4, so a fourth department in the fixture would change
        // this range.
        QCOMPARE(ReadFirstSheetFormulas(out(u"汇总.xlsx"_qs)).last().value(2), QVariant(u"SUM(C3:C5)"_qs));
    }

    // The employees the bank cannot pay are in the file and told on standard error.
    void bankListInGbk()
    {
        const ToolRun run = report({u"bank"_qs, u"--format"_qs, u"csv"_qs, u"--encoding"_qs, u"gbk"_qs,
                                    u"--output"_qs, out(u"bank.csv"_qs)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 ConsoleText(u"已写出 %1：2 人，合计 15,450.67。\n"_qs.arg(QDir::toNativeSeparators(out(u"bank.csv"_qs)))));
        QVERIFY(run.err.contains(u"未列入代发：王五（员工编号 10003）没有银行账户"_qs));
        QFile file(out(u"bank.csv"_qs));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = FromGb18030(file.readAll()).split(u"\r\n"_qs);
        QCOMPARE(lines[1], u"1,张三,110101199001011234,工商银行北京分行,6222020200112233445,3105.00"_qs);
        QCOMPARE(lines[3], u"合计,共 2 人,,,,15450.67"_qs);
        QCOMPARE(lines[5], UnpaidHeading);
    }

    // Each refusal leaves no file behind, says why on standard error, and exits non-zero.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Has no --user, so each row adds its own and "no user" can pass it unchanged. Exit code 2
        // marks arguments that are wrong in themselves, 1 a well-formed request that is refused.
        const QStringList pdf = {u"payslips"_qs, u"--month"_qs, u"2026-12"_qs, u"--format"_qs, u"pdf"_qs};
        QTest::newRow("a month without records")
            << QStringList{u"payslips"_qs, u"--month"_qs, u"2027-01"_qs, u"--format"_qs,
                           u"pdf"_qs,      u"--user"_qs,  u"clerk"_qs}
            << u"secret"_qs << 1 << u"2027-01 没有工资记录，没有写出文件。"_qs;
        QTest::newRow("a department without records")
            << pdf + QStringList{u"--department"_qs, u"财务部"_qs, u"--user"_qs, u"clerk"_qs} << u"secret"_qs
            << 1 << u"2026-12 财务部 没有工资记录，没有写出文件。"_qs;
        // Differs from the real password in the case of one letter only. The message is the same
        // as for an unknown user, so the output does not tell which of the two was wrong.
        QTest::newRow("a wrong password")
            << pdf + QStringList{u"--user"_qs, u"clerk"_qs} << u"Secret"_qs << 1 << u"用户名或密码错误。"_qs;
        QTest::newRow("an unknown user")
            << pdf + QStringList{u"--user"_qs, u"nemo"_qs} << u"secret"_qs << 1 << u"用户名或密码错误。"_qs;
        QTest::newRow("no right to read salaries")
            << pdf + QStringList{u"--user"_qs, u"nobody"_qs} << u"secret"_qs << 1
            << u"用户 nobody 没有查看工资的权限。"_qs;
        // A null QString stands for no input at all; an empty but non-null one would still send a
        // newline, which is a different case.
        QTest::newRow("no password") << pdf + QStringList{u"--user"_qs, u"clerk"_qs} << QString() << 1
                                     << u"标准输入中没有密码。"_qs;
        QTest::newRow("a month in another form")
            << QStringList{u"payslips"_qs, u"--month"_qs, u"2026/12"_qs, u"--format"_qs,
                           u"pdf"_qs,      u"--user"_qs,  u"clerk"_qs}
            << u"secret"_qs << 2 << u"--month 应写作 yyyy-MM，例如 2026-12，而不是“2026/12”。"_qs;
        QTest::newRow("a format the kind has not")
            << QStringList{u"payslips"_qs, u"--month"_qs, u"2026-12"_qs, u"--format"_qs,
                           u"csv"_qs,      u"--user"_qs,  u"clerk"_qs}
            << u"secret"_qs << 2 << u"payslips 只能写成 pdf 或 xlsx。"_qs;
        QTest::newRow("no user") << pdf << u"secret"_qs << 2 << u"缺少 --user。"_qs;
        QTest::newRow("an unknown kind")
            << QStringList{u"salaries"_qs, u"--month"_qs, u"2026-12"_qs, u"--format"_qs,
                           u"pdf"_qs,      u"--user"_qs,  u"clerk"_qs}
            << u"secret"_qs << 2 << u"请给出要写的资料：payslips、summary 或 bank。"_qs;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // --output is given in every row, so a missing output path is never the reason for the
        // refusal.
        const ToolRun run = tool(arguments + QStringList{u"--output"_qs, out(u"out.pdf"_qs)},
                                 password.isNull() ? QByteArray() : password.toUtf8() + '\n');
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(u"karvelin-report: "_qs + message), qPrintable(run.err));
        // Hidden files are listed too, so a temporary file left under a dotted name also fails the
        // test.
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The temporary folder exists but its subfolder "none" is never created, so the arguments are
    // valid and the failure comes at writing: exit code 1, not 2.
    void aFolderThatIsNotThereFails()
    {
        const ToolRun run =
            report({u"payslips"_qs, u"--format"_qs, u"pdf"_qs, u"--output"_qs, out(u"none/x.pdf"_qs)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(u"无法在"_qs));
    }

    // Nothing the program runs on, and nothing but a regular file, is written over; each refusal
    // names the file, exits 1 and leaves it as it was.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("target"); // in the catalog's folder
        QTest::addColumn<QString>("reason");
        const QString catalog = u"不能写入 %1：它是正在使用的数据库文件。"_qs;
        const QString notRegular = u"不能写入 %1：它不是普通文件。"_qs;
        QTest::newRow("the catalog") << u"db_rlgl.sqlite"_qs << catalog;
        QTest::newRow("its write-ahead log") << u"db_rlgl.sqlite-wal"_qs << catalog;
        QTest::newRow("its shared memory") << u"db_rlgl.sqlite-shm"_qs << catalog;
        QTest::newRow("its journal") << u"db_rlgl.sqlite-journal"_qs << catalog;
        QTest::newRow("a link to the catalog") << u"link-to-catalog"_qs << catalog;
        QTest::newRow("the settings") << u"UserDefault.ini"_qs << u"不能写入 %1：它是程序的设置文件。"_qs;
        QTest::newRow("the key") << u"(key)"_qs << u"不能写入 %1：它是保护数据库密码的密钥文件。"_qs;
        QTest::newRow("a folder") << u"folder"_qs << notRegular;
        QTest::newRow("a link to a folder") << u"link-to-folder"_qs << notRegular;
        QTest::newRow("a device like /dev/full") << DeviceName << notRegular;
        QTest::newRow("a link to /dev/full") << u"link-to-device"_qs << notRegular;
        QTest::newRow("a file there, without --force")
            << u"old.pdf"_qs << u"%1 已经存在；要替换它，请加 --force。"_qs;
    }
    void refusedTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        if (m_catalog->engine() != Engine::Sqlite && reason.contains(u"数据库文件"_qs))
            QSKIP("a catalog on a server has no file");
        const QString folder = m_catalog->folder();
        QDir().mkdir(folder + u"folder"_qs);
        bool linked = MakeSymbolicLink(folder + u"db_rlgl.sqlite"_qs, folder + u"link-to-catalog"_qs);
        linked = MakeSymbolicLink(folder + u"folder"_qs, folder + u"link-to-folder"_qs) && linked;
        linked = MakeSymbolicLink(SystemDevice, folder + u"link-to-device"_qs) && linked;
        if (target.startsWith(u"link-to"_qs) && !linked)
            QSKIP(NoSymbolicLinks);
        if (target == DeviceName && !MakeDevice(folder + target))
            QSKIP("a device node needs root");
        writeFile(folder + u"old.pdf"_qs, "old");
        writeFile(keyPath(), QByteArray(32, 'k'));
        const QString path = target == u"(key)"_qs ? keyPath() : folder + target;
        const QMap<QString, QByteArray> before = filesOf(folder);

        const ToolRun run = report({u"payslips"_qs, u"--format"_qs, u"pdf"_qs, u"--output"_qs, path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(ConsoleText(u"karvelin-report: "_qs + reason.arg(QDir::toNativeSeparators(path)) + u'\n')),
                 qPrintable(run.err));
        QCOMPARE(filesOf(folder), before);
        QCOMPARE(bytesOf(keyPath()), QByteArray(32, 'k'));
        QCOMPARE(QFileInfo(folder + DeviceName).isFile(), false);
        QCOMPARE(QFileInfo(SystemDevice).isFile(), false);
    }

    // With --force a file there is replaced, by a whole one that only its owner reads.
    void forceReplaces()
    {
        writeFile(out(u"old.pdf"_qs), "old");
        const ToolRun run = report(
            {u"payslips"_qs, u"--format"_qs, u"pdf"_qs, u"--output"_qs, out(u"old.pdf"_qs), u"--force"_qs});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(PdfText(out(u"old.pdf"_qs)).count(u"星河科技 工资条"_qs), 4);
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.pdf"_qs});
        QVERIFY(report({u"--help"_qs}).out.contains(u"--force"_qs));
        SKIP_WITHOUT_FILE_MODES();
        QCOMPARE(FileMode(out(u"old.pdf"_qs)), 0600);
    }

    void outputsArePrivate_data() { formats(); }
    // Under the usual umask 022, every output is written for its owner only.
    void outputsArePrivate()
    {
        QFETCH(QStringList, arguments);
        SKIP_WITHOUT_FILE_MODES();
        const QString path = out(u"out"_qs);
        const ToolRun run = report(arguments + QStringList{u"--output"_qs, path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(FileMode(path), 0600);
    }

    void aFullDiskFailsEveryFormat_data() { formats(); }
    // A disk that takes not one byte more: exit 1 with the reason, nothing said written, no file.
    void aFullDiskFailsEveryFormat()
    {
        QFETCH(QStringList, arguments);
        const FullDisk disk;
        if (!disk.valid())
            QSKIP(qPrintable(disk.why()));
        const ToolRun run = report(arguments + QStringList{u"--output"_qs, disk.filePath(u"out"_qs)});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(u"karvelin-report: 无法写入 %1："_qs.arg(QDir::toNativeSeparators(disk.filePath(u"out"_qs)))),
                 qPrintable(run.err));
        QCOMPARE(disk.entries(), QStringList());
    }

private:
    static void formats()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList bank = {u"bank"_qs, u"--format"_qs};
        QTest::newRow("payslips pdf") << QStringList{u"payslips"_qs, u"--format"_qs, u"pdf"_qs};
        QTest::newRow("payslips xlsx") << QStringList{u"payslips"_qs, u"--format"_qs, u"xlsx"_qs};
        QTest::newRow("summary pdf") << QStringList{u"summary"_qs, u"--format"_qs, u"pdf"_qs};
        QTest::newRow("summary xlsx") << QStringList{u"summary"_qs, u"--format"_qs, u"xlsx"_qs};
        QTest::newRow("bank xlsx") << bank + QStringList{u"xlsx"_qs};
        QTest::newRow("bank csv") << bank + QStringList{u"csv"_qs};
        QTest::newRow("bank csv in gbk") << bank + QStringList{u"csv"_qs, u"--encoding"_qs, u"gbk"_qs};
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every name of the folder, hidden ones too, with the bytes of the regular files; but the
    // catalog's shared memory, which every reader writes to.
    static QMap<QString, QByteArray> filesOf(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = name.endsWith(u"-shm"_qs) || !QFileInfo(folder + name).isFile()
                              ? QByteArray()
                              : bytesOf(folder + name);
        return files;
    }
    // The key of the user the tool runs as, in a configuration folder of the test's own.
    QString keyPath() const { return m_out->filePath(u"config/Karvelin/secret.key"_qs); }
    QString out(const QString &name) const { return m_out->filePath(name); }
    // As the clerk, for the month of the fixture unless the arguments name one.
    ToolRun report(const QStringList &arguments, bool withMonth = true)
    {
        QStringList all = arguments + QStringList{u"--user"_qs, u"clerk"_qs};
        if (withMonth)
            all << u"--month"_qs << PaydayMonth;
        return tool(all, "secret\n");
    }
    ToolRun tool(const QStringList &arguments, const QByteArray &input)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(UserConfigVariable), m_out->filePath(u"config"_qs));
        process.setProcessEnvironment(environment);
        process.start(ReportBinary, arguments + QStringList{u"--settings-dir"_qs, m_catalog->folder()});
        if (!process.waitForStarted())
            return {};
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Made in init() and reset in cleanup(), which deletes the folder with the files a test wrote;
    // out() may be called only between the two.
    std::unique_ptr<QTemporaryDir> m_out;
};

// Starts a QCoreApplication, so the test runs on a machine without a display. The .moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstReportCommand)
#include "tst_report_command.moc"
