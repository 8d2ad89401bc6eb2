// The one way the program writes its files: what it refuses to write over, what a full disk or a
// file appearing meanwhile leaves (nothing), the modes it gives, and the leftovers of killed runs.
#include "FullDisk.h"
#include "SafeFile.h"
#include "SecretProtection.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plain text stands in for a database. It fills both the catalog and its log, and refusedTargets()
// compares the catalog with it afterwards to show that a refused write changed no byte.
const QByteArray Catalog = "the catalog";

// A file that can't be opened reads as "(none)", so a missing file fails a comparison with a
// readable value instead of passing for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Opens for reading and writing because WriteOnly alone would truncate the file; only its
// modification time may change here.
void age(const QString &path, int seconds)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-seconds);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
}

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    // With mask 022, a folder made the ordinary way gets 0755 and a file 0644. The 0700 and 0600
    // expected below can therefore come only from the code under test.
    void initTestCase() { SetUmask(022); }
    void init();
    void refusedTargets_data();
    void refusedTargets();
    void writes_data();
    void writes();
    void aFileThatAppearsMeanwhileIsKept();
    void aFullDiskLeavesNothing();
    void staleTemporaryFilesGo();
    void privateFoldersAndFiles();

private:
    QString at(const QString &name) const { return m_settings->filePath(name); }
    QString keyPath() const { return m_config->path() + u"/Karvelin/secret.key"_qs; }
    // Hidden is needed to see temporary files, whose names start with a dot, and System to see
    // dangling links and device nodes. Without them, leftovers would go unnoticed.
    QStringList folderEntries() const
    {
        return QDir(m_settings->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<SettingsFolder> m_settings;
    bool m_symbolicLinks = false; // whether the system made the links
};

namespace {

// Tells which rows depend on m_symbolicLinks. "hard-link" is not among them: init() requires that
// one to be made.
bool IsSymbolicLink(const QString &name)
{
    return name.startsWith(u"link-to"_qs) || name == u"dangling"_qs;
}

} // namespace

// A settings folder whose settings name the embedded catalog beside them, with its log, and this
// user's key; links of every kind next to them.
void TestSafeFile::init()
{
    m_settings.reset();
    m_config = std::make_unique<QTemporaryDir>();
    // The variable has to name the new folder before ProtectSecret() runs, as the key is expected
    // beneath it. The check of SecretKeyPath() below confirms this, and "link-to-key" relies on
    // it.
    qputenv(UserConfigVariable, QFile::encodeName(m_config->path()));
    m_settings = std::make_unique<SettingsFolder>();
    WriteIni(u"SqlEngine"_qs, u"sqlite"_qs);
    WriteIni(u"SqlServer"_qs, u"db_rlgl.sqlite"_qs);
    put(at(u"db_rlgl.sqlite"_qs), Catalog);
    put(at(u"db_rlgl.sqlite-wal"_qs), Catalog);
    QVERIFY(ProtectSecret(u"x"_qs)); // makes the key
    QCOMPARE(SecretKeyPath(), keyPath());
    QVERIFY(QDir().mkdir(at(u"folder"_qs)));
    put(at(u"other.pdf"_qs), "other");
    const QList<std::pair<QString, QString>> links = {{u"link-to-catalog"_qs, at(u"db_rlgl.sqlite"_qs)},
                                                      {u"link-to-folder"_qs, at(u"folder"_qs)},
                                                      {u"link-to-device"_qs, SystemDevice},
                                                      {u"link-to-key"_qs, keyPath()},
                                                      {u"dangling"_qs, at(u"none"_qs)},
                                                      {u"link-to-other.pdf"_qs, at(u"other.pdf"_qs)}};
    m_symbolicLinks = true;
    // MakeSymbolicLink() stands left of && so that each link is still attempted after one has
    // failed. A single failure leaves the flag false, and the rows using symbolic links are then
    // skipped.
    for (const auto &[name, target] : links)
        m_symbolicLinks = MakeSymbolicLink(target, at(name)) && m_symbolicLinks;
    // A second name for the same file, with no link to resolve: comparing paths can't reveal that
    // it is the catalog.
    QVERIFY(MakeHardLink(at(u"db_rlgl.sqlite"_qs), at(u"hard-link"_qs)));
}

// Each reason is only the end of the expected message; refusedTargets() puts the path and the
// wording before it.
void TestSafeFile::refusedTargets_data()
{
    QTest::addColumn<QString>("target"); // in the settings folder
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("reason");
    const QString catalog = u"它是正在使用的数据库文件。"_qs;
    const QString notRegular = u"它不是普通文件。"_qs;
    const int replace = int(ExistingFile::Replace);
    QTest::newRow("the catalog") << u"db_rlgl.sqlite"_qs << replace << catalog;
    // Names the same file by a detour through "folder", which init() makes, so the path differs as
    // text only.
    QTest::newRow("the catalog spelt otherwise") << u"folder/../db_rlgl.sqlite"_qs << replace << catalog;
    QTest::newRow("its write-ahead log") << u"db_rlgl.sqlite-wal"_qs << replace << catalog;
    // Neither this file nor the journal exists in the fixture, so the refusal has to follow from
    // the name beside the catalog.
    QTest::newRow("its shared memory, not there yet") << u"db_rlgl.sqlite-shm"_qs << replace << catalog;
    QTest::newRow("its journal, not there yet") << u"db_rlgl.sqlite-journal"_qs << replace << catalog;
    QTest::newRow("a link to the catalog") << u"link-to-catalog"_qs << replace << catalog;
    QTest::newRow("a hard link to the catalog") << u"hard-link"_qs << replace << catalog;
    QTest::newRow("the settings") << u"UserDefault.ini"_qs << replace << u"它是程序的设置文件。"_qs;
    QTest::newRow("the key") << u"link-to-key"_qs << replace << u"它是保护数据库密码的密钥文件。"_qs;
    QTest::newRow("a folder") << u"folder"_qs << replace << notRegular;
    QTest::newRow("a link to a folder") << u"link-to-folder"_qs << replace << notRegular;
    QTest::newRow("a device like /dev/full") << DeviceName << replace << notRegular;
    QTest::newRow("a link to a device") << u"link-to-device"_qs << replace << notRegular;
    QTest::newRow("a link to nothing") << u"dangling"_qs << replace << notRegular;
    QTest::newRow("a file there, not to be replaced")
        << u"other.pdf"_qs << int(ExistingFile::Refuse) << u"已经存在，没有替换它。"_qs;
}

void TestSafeFile::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(int, existing);
    QFETCH(QString, reason);
    const QString path = at(target);
    if (target == DeviceName && !MakeDevice(path))
        QSKIP("a device node needs root");
    if (IsSymbolicLink(target) && !m_symbolicLinks)
        QSKIP(NoSymbolicLinks);
    // Taken after the device node is made, so that the node is in both lists and any other
    // difference comes from the refused write.
    const QStringList before = folderEntries();
    SafeFile file(path, ExistingFile(existing));
    QString error;
    QVERIFY(!file.open(error));
    // Reasons that start with "它" follow "不能写入 <path>：", while the one for an existing file
    // follows the path directly, as in "<path> 已经存在，没有替换它。".
    QCOMPARE(error, (reason.startsWith(u"它") ? u"不能写入 %1："_qs : u"%1 "_qs).arg(QDir::toNativeSeparators(path)) + reason);
    // RefusedTarget() must give the same text for the path alone, without a SafeFile.
    QCOMPARE(RefusedTarget(path, ExistingFile(existing)), error);
    QCOMPARE(folderEntries(), before);
    QCOMPARE(contents(at(u"db_rlgl.sqlite"_qs)), Catalog);
    QCOMPARE(contents(at(u"other.pdf"_qs)), QByteArray("other"));
    // Also holds where there is no such entry. In the device row it shows that the node was not
    // replaced by a regular file.
    QCOMPARE(QFileInfo(at(DeviceName)).isFile(), false);
}

void TestSafeFile::writes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("byName");     // written by a writer that opens the file itself
    QTest::addColumn<QString>("written"); // where the bytes must be
    QTest::newRow("a new name") << u"new.pdf"_qs << int(ExistingFile::Refuse) << false << u"new.pdf"_qs;
    QTest::newRow("a new name, written by name")
        << u"new.xlsx"_qs << int(ExistingFile::Refuse) << true << u"new.xlsx"_qs;
    QTest::newRow("a file there, chosen")
        << u"other.pdf"_qs << int(ExistingFile::Replace) << false << u"other.pdf"_qs;
    QTest::newRow("through a link to a file")
        << u"link-to-other.pdf"_qs << int(ExistingFile::Replace) << false << u"other.pdf"_qs;
}

void TestSafeFile::writes()
{
    QFETCH(QString, target);
    QFETCH(int, existing);
    QFETCH(bool, byName);
    QFETCH(QString, written);
    if (IsSymbolicLink(target) && !m_symbolicLinks)
        QSKIP(NoSymbolicLinks);
    SafeFile file(at(target), ExistingFile(existing));
    QString error;
    QVERIFY2(file.open(error), qPrintable(error));
    if (byName) {
        // The writer is local to this block, so its destructor flushes and closes the file before
        // commit() runs.
        QFile writer(file.temporaryPath());
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writer.write("written");
    } else {
        QCOMPARE(file.device().write("written"), 7);
    }
    QVERIFY2(file.commit(error), qPrintable(error));
    QCOMPARE(contents(at(written)), QByteArray("written"));
    // A link must still be a link after the commit: for "link-to-other.pdf" the bytes go to
    // other.pdf, and the link itself is not replaced.
    QCOMPARE(QFileInfo(at(target)).isSymLink(), target.startsWith(u"link"));
    QVERIFY(!folderEntries().join(u' ').contains(u".part"_qs));
    SKIP_WITHOUT_FILE_MODES();
    // Holds for replaced files too: other.pdf was made by put() under mask 022, and its earlier
    // wider mode must not survive.
    QCOMPARE(FileMode(at(written)), 0600);
}

// Asked not to replace, the write leaves a file that another program put there meanwhile as it is.
void TestSafeFile::aFileThatAppearsMeanwhileIsKept()
{
    // Nothing has this name yet, so open() succeeds and the clash can only come to light in
    // commit().
    SafeFile file(at(u"late.pdf"_qs));
    QString error;
    QVERIFY(file.open(error));
    file.device().write("ours");
    put(at(u"late.pdf"_qs), "theirs");
    QVERIFY(!file.commit(error));
    QCOMPARE(error, u"%1 已经存在，没有替换它。"_qs.arg(QDir::toNativeSeparators(at(u"late.pdf"_qs))));
    QCOMPARE(contents(at(u"late.pdf"_qs)), QByteArray("theirs"));
    QVERIFY(!folderEntries().join(u' ').contains(u".part"_qs));
}

void TestSafeFile::aFullDiskLeavesNothing()
{
    const FullDisk disk;
    if (!disk.valid())
        QSKIP(qPrintable(disk.why()));
    // Declared after the disk, so it is destroyed first, while the disk is still there.
    SafeFile file(disk.filePath(u"out.csv"_qs));
    QString error;
    QVERIFY2(file.open(error), qPrintable(error));
    file.device().write(QByteArray(100, 'x')); // unchecked, as a writer may leave it
    QVERIFY(!file.commit(error));
    QVERIFY2(error.startsWith(u"无法写入 %1："_qs.arg(QDir::toNativeSeparators(disk.filePath(u"out.csv"_qs)))), qPrintable(error));
    // Checked while the SafeFile is still alive, so the failed commit() itself must have removed
    // the temporary file, not the destructor.
    QCOMPARE(disk.entries(), QStringList());
}

// What a killed run left goes at the next write into that folder; a live writer's file, another
// program's and a fresh one stay.
void TestSafeFile::staleTemporaryFilesGo()
{
    const QString stale = at(u".karvelin-aaaaaa.part"_qs);
    const QString fresh = at(u".karvelin-bbbbbb.part"_qs);
    const QString locked = at(u".karvelin-cccccc.part"_qs);
    const QString others = at(u".other-dddddd.part"_qs);
    for (const QString &path : {stale, fresh, locked, others})
        put(path, "left");
    // The fresh file keeps its current time. Each survivor thus differs from the stale one in a
    // single respect: its age, its lock or its prefix.
    for (const QString &path : {stale, locked, others})
        age(path, 3600);
    {
        // Declared before the SafeFile, so the lock is held for as long as that object lives.
        const HeldAsWriter holder(locked);
        QVERIFY(holder.held());
        SafeFile file(at(u"next.pdf"_qs));
        QString error;
        // There is no commit: opening a file for writing in the folder is enough to clear the
        // stale one.
        QVERIFY(file.open(error));
    }
    QCOMPARE(QFileInfo::exists(stale), false);
    for (const QString &path : {fresh, locked, others})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

void TestSafeFile::privateFoldersAndFiles()
{
    QString error;
    QVERIFY(MakePrivateFolder(at(u"a/b/c"_qs), error));
    QVERIFY(QFileInfo(at(u"a/b/c"_qs)).isDir());
    QVERIFY(MakePrivateFolder(at(u"folder"_qs), error));
    QVERIFY(CreatePrivateFile(at(u"a/new.sqlite"_qs), error));
    // The second call must fail because the file now exists; creating never takes over a file
    // already there.
    QVERIFY(!CreatePrivateFile(at(u"a/new.sqlite"_qs), error));
    SKIP_WITHOUT_FILE_MODES();
    // Folders made on the way to the last one must be private as well, not just "c".
    for (const QString &folder : {u"a"_qs, u"a/b"_qs, u"a/b/c"_qs})
        QCOMPARE(FileMode(at(folder)), 0700);
    QCOMPARE(FileMode(at(u"folder"_qs)), 0755); // one there already is left as it is
    QCOMPARE(FileMode(at(u"a/new.sqlite"_qs)), 0600);
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safe_file.moc"
