/*
 * Checks the reading and writing of the program's ini file on real files, mostly byte for byte.
 * init() gives each test its own SettingsFolder, which becomes the application folder while it
 * lives, and cleanup() removes it. A typical test puts bytes there with writeFile(), calls
 * ReadIni() or WriteIni(), and compares the result with fileBytes(). The application folder, the
 * warning function, the umask and the file size limit belong to the whole process, so tests that
 * change them have to put them back or rely on the next folder.
 */
#include "ChineseCodePages.h"
#include "PlatformFiles.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Bytes from a literal that may hold NUL bytes.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, which is dropped. NULs inside stay, where a plain char
    // pointer would end at the first.
    return QByteArray(text, N - 1);
}

#ifndef Q_OS_WIN
// Holds the size of any file this process writes below a limit, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error as on a full disk.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first, so there is no moment at which a write could still raise the
        // signal under the old handler.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

// What the settings warning was told, in turn.
QStringList warned;

} // namespace

class tst_settings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void appFolderEndsInSlash();
    void overlappingFoldersKeepTheNewest();
    void readCutsValueTo78Bytes_data();
    void readCutsValueTo78Bytes();
    void readFindsKey_data();
    void readFindsKey();
    void writeChangesOneLine_data();
    void writeChangesOneLine();
    void writeOfTheStoredValueLeavesTheFile();
    void defaultIsWrittenOnlyForEmptyValue_data();
    void defaultIsWrittenOnlyForEmptyValue();
    void textIsCodePage936OnDisk_data();
    void textIsCodePage936OnDisk();
    void writeToUnusableFolderIsSilent_data();
    void writeToUnusableFolderIsSilent();
    void fullDiskLeavesOldFileWhole();
    void oversizedFileIsNeitherReadNorReplaced();
    void unusableFileIsToldOnceThroughTheWarning();
    void fileIsItsOwnersAloneWhateverTheUmask_data();
    void fileIsItsOwnersAloneWhateverTheUmask();

private:
    QString path() const { return m_dir->filePath("UserDefault.ini"); }
    void writeFile(const QByteArray &bytes) const;
    QByteArray fileBytes() const;
    // Tells whether the file was replaced by another one, even when the bytes are the same.
    quint64 fileIdentity() const;

    // Optional so that each test's folder can be made in init() and removed in cleanup(), while
    // the test object lives through all tests.
    std::optional<SettingsFolder> m_dir;
};

void tst_settings::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void tst_settings::cleanup()
{
    m_dir.reset();
}

void tst_settings::writeFile(const QByteArray &bytes) const
{
    // Opening for writing only also empties the file, so each call sets the whole content.
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray tst_settings::fileBytes() const
{
    QFile file(path());
    // A missing file gives a null array, which compares equal to an empty one. Where that matters
    // the tests also ask whether the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_settings::appFolderEndsInSlash()
{
    SetAppFolder("/opt/karvelin");
    // The slash is added when missing and not doubled when there.
    QCOMPARE(AppFolder(), "/opt/karvelin/");
    SetAppFolder("/opt/karvelin/");
    QCOMPARE(AppFolder(), "/opt/karvelin/");
    QCOMPARE(SettingsFilePath(), "/opt/karvelin/UserDefault.ini");

    // The test's own folder can be written, so the settings live beside the program.
    SetAppFolder({});
    QCOMPARE(AppFolder(), QCoreApplication::applicationDirPath() + "/");
}

// A catalog's folder lives inside the test's own, and a fresh catalog's is made before the one it
// replaces is gone: the settings stay in the newest folder alive, never in the program's folder.
void tst_settings::overlappingFoldersKeepTheNewest()
{
    const QString own = AppFolder();
    {
        // Built at once, so that both folders are alive when the older one goes.
        std::optional<SettingsFolder> older(std::in_place);
        const SettingsFolder newer;
        older.reset();
        // Destroying the older folder must not reset the application folder, as it no longer owns
        // that setting.
        QCOMPARE(AppFolder(), newer.path() + u'/');
    }
    QCOMPARE(AppFolder(), own);
}

void tst_settings::readCutsValueTo78Bytes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");

    // The limit counts bytes as stored, not characters, so the rows place characters of two and
    // four bytes just at 78 and just over it.
    const QString a76(76, u'a');
    QTest::newRow("ascii 100 chars") << QString(100, u'x') << QString(78, u'x');
    QTest::newRow("double-byte char ends at 78") << a76 + "张" << a76 + "张";
    // One byte and 38 characters of two make 77. The next character would end at 79, so it is left
    // out whole and 77 bytes are read.
    QTest::newRow("double-byte char broken by the cut")
        << "a" + QString(50, u'张') << "a" + QString(38, u'张');
    QTest::newRow("four-byte char ends at 78") << a76.left(74) + "😀" << a76.left(74) + "😀";
    // 75 + 4 is 79, so the four-byte character goes, and the x after it does not move up.
    QTest::newRow("four-byte char broken by the cut") << a76.left(75) + "😀x" << a76.left(75);
    QTest::newRow("blanks around the value") << " \tname  "
                                             << "name";
}

void tst_settings::readCutsValueTo78Bytes()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    writeFile("[UserDefault]\r\nSqlPSW=" + ToGb18030(stored) + "\r\n");

    QCOMPARE(ReadIni("SqlPSW"), read);
    // The whole value has no such limit, but it loses the blanks around it too.
    QCOMPARE(ReadIniWhole("SqlPSW"), stored.trimmed());
}

void tst_settings::readFindsKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("read");

    // A null array means that no file is made at all, unlike an empty file.
    QTest::newRow("no file") << QByteArray() << "UserName"
                             << "";
    QTest::newRow("names in any case") << Bytes("[userDEFAULT]\r\nUSERNAME=bob\r\n") << "UserName"
                                       << "bob";
    QTest::newRow("blanks around names")
        << Bytes(" [ UserDefault ] \r\n\t UserName \t= bob\r\n") << "UserName"
        << "bob";
    QTest::newRow("line feeds, no final break") << Bytes("[UserDefault]\nUserName=bob") << "UserName"
                                                << "bob";
    // Only the first = separates key and value.
    QTest::newRow("value holding =") << Bytes("[UserDefault]\r\nSqlPSW=a=b=\r\n") << "SqlPSW"
                                     << "a=b=";
    QTest::newRow("code page 936 value")
        << Bytes("[UserDefault]\r\nUserName=\xd5\xc5\xc8\xfd\r\n") << "UserName"
        << "张三";
    // Reads as 80, then 81 80, then 80. Replacing each 0x80 by a euro sign without following the
    // characters would break the middle one.
    QTest::newRow("0x80 starting a character, and as a trail byte")
        << Bytes("[UserDefault]\r\nUserName=\x80\x81\x80\x80\r\n") << "UserName"
        << "€亐€";
    QTest::newRow("key of another section")
        << Bytes("[Other]\r\nUserName=no\r\n[UserDefault]\r\nSqlUser=sa\r\n") << "UserName"
        << "";
    QTest::newRow("key before any section") << Bytes("UserName=no\r\n[UserDefault]\r\n") << "UserName"
                                            << "";
    QTest::newRow("commented out") << Bytes("[UserDefault]\r\n;UserName=no\r\n") << "UserName"
                                   << "";
    // Later repeats are ignored, whether in the same section or in a second one of the same name.
    QTest::newRow("first section and key win")
        << Bytes("[UserDefault]\r\nUserName=a\r\nusername=b\r\n[UserDefault]\r\nUserName=c\r\n") << "UserName"
        << "a";
    QTest::newRow("truncated mid-key") << Bytes("[UserDefault]\r\nSqlUser=sa\r\nUserNa") << "UserName"
                                       << "";
    // 0x5D is a closing bracket, but after 0x81 it can also be a trail byte. Nothing here may be
    // taken for the key.
    QTest::newRow("binary garbage") << Bytes("\x7f\x45LF\x02\x01\x00\x00\xff\xfe[\x81\x5d=\x81") << "UserName"
                                    << "";
    QTest::newRow("NUL bytes before the section")
        << Bytes("\0\0\0\n[UserDefault]\nUserName=bob\n") << "UserName"
        << "bob";
    // Lines that can't be decoded must not stop the search for a good line between them.
    QTest::newRow("invalid GB18030 lines around the key")
        << Bytes("\x81\x30\xff=\xff\n[UserDefault]\r\n\xfe\x7f\x81=\x80\r\nSqlUser=sa\r\n\x84\x31")
        << "SqlUser"
        << "sa";
    QTest::newRow("half-megabyte value") << "[UserDefault]\r\nUserName=" + QByteArray(500000, 'x') + "\r\n"
                                         << "UserName" << QString(78, u'x');
}

void tst_settings::readFindsKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, read);
    if (!file.isNull())
        writeFile(file);

    QCOMPARE(ReadIni(key), read);
}

quint64 tst_settings::fileIdentity() const
{
    const std::optional<FileStamp> stamp = StampOf(path());
    // 0 stands for no file.
    return stamp ? stamp->file : 0;
}

void tst_settings::writeChangesOneLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first write creates file and section")
        << QByteArray() << "new" << Bytes("[UserDefault]\r\nUserName=new\r\n");
    // The same key in another section stays as it is, and so do the comment and the order of the
    // lines.
    QTest::newRow("replaced in place")
        << Bytes("; shipped\r\n[Other]\r\nUserName=keep\r\n[UserDefault]\r\nSqlUser=sa\r\nUserName=old\r\n"
                 "SqlServer=(local)\r\n")
        << "new"
        << Bytes("; shipped\r\n[Other]\r\nUserName=keep\r\n[UserDefault]\r\nSqlUser=sa\r\nUserName=new\r\n"
                 "SqlServer=(local)\r\n");
    // The line is written anew with the key as the caller spells it and without blanks. The header
    // keeps its case, and the last line still has no break.
    QTest::newRow("replaced whatever its case and blanks")
        << Bytes("[userdefault]\r\n username = old \r\nSqlUser=sa") << "new"
        << Bytes("[userdefault]\r\nUserName=new\r\nSqlUser=sa");
    // The new key goes before the blank line that parts the sections, so the layout survives.
    QTest::newRow("appended at the end of the section, not the file")
        << Bytes("[UserDefault]\r\nSqlUser=sa\r\n\r\n[Other]\r\nk=v\r\n") << "new"
        << Bytes("[UserDefault]\r\nSqlUser=sa\r\nUserName=new\r\n\r\n[Other]\r\nk=v\r\n");
    QTest::newRow("appended under a bare header") << Bytes("[UserDefault]\r\n[Other]\r\n") << "new"
                                                  << Bytes("[UserDefault]\r\nUserName=new\r\n[Other]\r\n");
    // The last line gets its missing break first, or the header would run on behind k=v.
    QTest::newRow("section added after a last line without break")
        << Bytes("[Other]\r\nk=v") << "new" << Bytes("[Other]\r\nk=v\r\n[UserDefault]\r\nUserName=new\r\n");
    // A new line takes the line ending the file already uses.
    QTest::newRow("line feeds kept") << Bytes("[UserDefault]\nSqlUser=sa\n") << "new"
                                     << Bytes("[UserDefault]\nSqlUser=sa\nUserName=new\n");
    // The other lines are carried over as bytes. Decoding and encoding them again would lose what
    // is not valid text.
    QTest::newRow("garbage kept byte for byte")
        << Bytes("\xff\0\x81\n[UserDefault]\nSqlUser=\x81\n") << "new"
        << Bytes("\xff\0\x81\n[UserDefault]\nSqlUser=\x81\nUserName=new\n");
    // The value is cut at its first line break. Otherwise one value could set a second key.
    QTest::newRow("line break in a value adds no line")
        << Bytes("[UserDefault]\r\n") << "bob\r\nSqlServer=evil"
        << Bytes("[UserDefault]\r\nUserName=bob\r\n");
}

void tst_settings::writeChangesOneLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        writeFile(before);

    WriteIni("UserName", value);
    QCOMPARE(fileBytes(), after);
}

// A write replaces the file; one that would change nothing leaves it alone, not even rewritten.
void tst_settings::writeOfTheStoredValueLeavesTheFile()
{
    const QByteArray stored = Bytes("[UserDefault]\r\nUserName=admin\r\n");
    writeFile(stored);
    const quint64 before = fileIdentity();
    WriteIni("UserName", "admin");
    // An unchanged identity shows that nothing was written. Equal bytes alone would also fit a
    // rewrite.
    QCOMPARE(fileIdentity(), before);
    QCOMPARE(fileBytes(), stored);
    WriteIni("UserName", "王芳");
    QVERIFY(fileIdentity() != before);
    QCOMPARE(ReadIni("UserName"), u"王芳"_qs);
}

void tst_settings::defaultIsWrittenOnlyForEmptyValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QByteArray() << true << "admin"
                             << Bytes("[UserDefault]\r\nUserName=admin\r\n");
    // A value of blanks alone counts as empty, so the default is returned and also stored in its
    // place.
    QTest::newRow("empty value") << Bytes("[UserDefault]\r\nUserName=  \r\nSqlUser=sa\r\n") << true << "admin"
                                 << Bytes("[UserDefault]\r\nUserName=admin\r\nSqlUser=sa\r\n");
    QTest::newRow("stored value") << Bytes("[UserDefault]\r\nUserName=bob\r\n") << true << "bob"
                                  << Bytes("[UserDefault]\r\nUserName=bob\r\n");
    // Reading without a default must not create the file.
    QTest::newRow("no default, no file") << QByteArray() << false << "" << QByteArray();
}

void tst_settings::defaultIsWrittenOnlyForEmptyValue()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, withDefault);
    QFETCH(QString, read);
    QFETCH(QByteArray, after);
    // An old time in whole seconds, which even file systems with coarse time stamps keep exactly.
    // A rewrite would set it to now.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    if (!before.isNull()) {
        writeFile(before);
        QFile file(path());
        // Setting the time needs an open file, and this mode doesn't empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    QCOMPARE(ReadIni("UserName", withDefault ? std::optional<QString>("admin") : std::nullopt), read);
    QCOMPARE(fileBytes(), after);
    // Here a null array means no file, which the comparison of bytes above can't tell from an
    // empty one.
    QCOMPARE(QFile::exists(path()), !after.isNull());
    if (before == after && !before.isNull())
        QCOMPARE(QFileInfo(path()).lastModified().toUTC(), longAgo);
}

void tst_settings::textIsCodePage936OnDisk_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("GBK character") << "张三" << Bytes("\xd5\xc5\xc8\xfd");
    // Characters that GBK lacks are stored as four-byte GB18030 codes: 94 39 FC 36 is number
    // 251976, less 189000 is 0xF600, and so U+1F600.
    QTest::newRow("character outside GBK") << "😀" << Bytes("\x94\x39\xfc\x36");
    QTest::newRow("both, and Latin") << "a张😀" << Bytes("a\xd5\xc5\x94\x39\xfc\x36");
    // Windows' code page 936 has the euro sign at 0x80, where GB18030 has nothing.
    QTest::newRow("euro sign") << "€" << Bytes("\x80");
    // The literal is split because the a would be read as another hex digit of the escape.
    QTest::newRow("euro signs among other characters") << "€张€€a€"
                                                       << Bytes("\x80\xd5\xc5\x80\x80"
                                                                "a\x80");
}

void tst_settings::textIsCodePage936OnDisk()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);

    WriteIni("UserName", value);
    QCOMPARE(fileBytes(), "[UserDefault]\r\nUserName=" + bytes + "\r\n");
    QCOMPARE(ReadIni("UserName"), value);
}

void tst_settings::writeToUnusableFolderIsSilent_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("missing folder") << "missing";
    // Root may write anywhere; no one can create a folder below a regular file.
    QTest::newRow("folder below a regular file") << "file/sub";
}

void tst_settings::writeToUnusableFolderIsSilent()
{
    QFETCH(QString, folder);
    writeFile("not a folder");
    // The renamed file serves as the regular file that one row tries to use as a folder, and it
    // leaves no settings file behind.
    QVERIFY(QFile::rename(path(), m_dir->filePath("file")));
    SetAppFolder(m_dir->filePath(folder));

    WriteIni("UserName", "bob");
    // The default is returned even though it can't be stored.
    QCOMPARE(ReadIni("UserName", "admin"), "admin");
    QCOMPARE(ReadIni("UserName"), "");
    // Neither the missing folder nor a temporary file has been made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"file"});
}

void tst_settings::fullDiskLeavesOldFileWhole()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no limit on the size of a process's files to stand for a full disk");
#else
    // More than 1000 bytes against a limit of 512, so the new content can't be written in full.
    const QByteArray old = "; " + QByteArray(1000, 'x') + "\r\n[UserDefault]\r\nUserName=bob\r\n";
    writeFile(old);
    {
        // The inner block ends the limit before the checks, which may write output of their own.
        const FileSizeLimit diskFull(512);
        WriteIni("UserName", "new");
    }
    QCOMPARE(fileBytes(), old);
    // A failed write must also clear away whatever it had begun.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"UserDefault.ini"});
#endif
}

void tst_settings::oversizedFileIsNeitherReadNorReplaced()
{
    // The comment line alone has 10 MiB, so the file is just above that. The key stands near the
    // start, so reading nothing shows that the file is refused whole, not cut.
    const QByteArray huge =
        "[UserDefault]\r\nUserName=bob\r\n; " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    writeFile(huge);

    QCOMPARE(ReadIni("UserName"), "");
    // The default would normally be stored now. Doing so would replace a file whose content was
    // never read.
    QCOMPARE(ReadIni("UserName", "admin"), "admin");
    QVERIFY(fileBytes() == huge);
}

void tst_settings::fileIsItsOwnersAloneWhateverTheUmask_data()
{
    QTest::addColumn<int>("before"); // the mode of a file there before, -1 for none

    QTest::newRow("a new file") << -1;
    QTest::newRow("a file readable by all") << 0644;
}

// The file holds the server's password.
void tst_settings::fileIsItsOwnersAloneWhateverTheUmask()
{
    SKIP_WITHOUT_FILE_MODES();
    QFETCH(int, before);
    if (before >= 0) {
        writeFile("[UserDefault]\r\nUserName=bob\r\n");
        QVERIFY(SetFileMode(path(), before));
    }
    // This umask lets everyone read new files, so mode 600 has to come from the settings code. It
    // is put back right after the write because it holds for the whole process.
    const int umaskBefore = SetUmask(022);
    WriteIni("SqlPSW", "secret");
    SetUmask(umaskBefore);

    QCOMPARE(ReadIni("SqlPSW"), "secret");
    // Compared as octal text, so that a failure shows the mode in its usual form.
    QCOMPARE(QString::number(FileMode(path()), 8), u"600"_qs);
}

// Makes a QCoreApplication, which applicationDirPath() needs, but no GUI.
QTEST_GUILESS_MAIN(tst_settings)
// Read at every call, a folder in the file's place is told once, with its name, to the warning set;
// another such file is told again.
void tst_settings::unusableFileIsToldOnceThroughTheWarning()
{
    warned.clear();
    // The function needs no capture, as the list lives outside it and outlasts the test.
    SetSettingsWarning([](const QString &text) { warned << text; });
    // A folder of that name exists but can't be opened as a file, so reading fails in a way that a
    // missing file does not.
    QVERIFY(QDir().mkdir(path()));
    QCOMPARE(ReadIni("Server"), QString());
    // The same answer again, but no second warning.
    QCOMPARE(ReadIni("Server"), QString());
    QCOMPARE(warned.size(), 1);
    QVERIFY2(warned.first().startsWith("设置文件 " + QDir::toNativeSeparators(path())) && warned.first().endsWith("设置无法保存。"),
             qPrintable(warned.first()));

    // Becomes the settings folder while the first one still lives, so the path is new and gets a
    // warning of its own.
    const SettingsFolder other;
    QVERIFY(QDir().mkdir(other.filePath("UserDefault.ini")));
    QCOMPARE(ReadIni("Server"), QString());
    // Taken back before the last checks, since a failed check leaves the function at once.
    SetSettingsWarning(nullptr);
    QCOMPARE(warned.size(), 2);
    QVERIFY(warned.last().startsWith("设置文件 " + QDir::toNativeSeparators(other.filePath("UserDefault.ini"))));
}

#include "tst_settings.moc"
