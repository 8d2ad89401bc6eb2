// A settings file that cannot be read (a folder or a pipe in its place, no read permission), cannot
// be written, is cut short or holds garbage: the login window offers "admin" when it finds no name, a
// server engine asks for its login again at each connection while nothing can be kept, every failed
// connection gives the connection message, nothing hangs or crashes, and nothing of the file is lost.
#include "DatabaseOperations.h"
#include "HangGuard.h"
#include "LoginState.h"
#include "LoginWindow.h"
#include "PermissionBits.h"
#include "ScriptedDialogs.h"
#include "SessionWindows.h"
#include "ChineseCodePages.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "TestWindows.h"
#include "TypeText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

const QString ConnectionFailed = u"连接数据库失败！请重新连接！"_qs;
const QStringList ServerPrompts = {u"请输入您的sqlserver登陆的用户名!"_qs,
                                   u"请输入您的sqlserver登陆的密码!"_qs,
                                   u"请输入您的sqlserver所在的机器名!"_qs};

// What stands where the settings file belongs.
enum class Kind { File, Folder, Fifo };
// How the fault leaves the file: readable and writable, without read permission, or with the file
// and its folder read-only.
enum class Access { Usable, Unreadable, NotWritable };

// Bytes of no settings file at all: every value 0 to 255, NULs and lone line breaks among them.
QByteArray Garbage()
{
    QByteArray bytes;
    for (int round = 0; round < 8; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char((b * 37 + round * 11) & 0xFF));
    return bytes;
}

std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

class TstSettingsFaults : public QObject {
    Q_OBJECT

    std::optional<SettingsFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // The login window as it opens, and two attempts to log in that reach for the catalog.
    QWidget *openAndTryTwice()
    {
        QWidget *login = Shown(ShowLoginWindow());
        auto *password = ControlOf<QLineEdit>(login, u"txtPws"_qs);
        TypeText(password, u"Secret-1"_qs);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const HangGuard guard("a login attempt");
            Press(login, u"IsBOK"_qs);
        }
        return login;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_folder.emplace();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        LoginState::LoggedIn = false;
        // The answers to the server prompts, twice over: a server that refuses at once.
        for (int round = 0; round < 2; ++round)
            m_dialogs->inputs << u"sa"_qs << u"pw"_qs << u"127.0.0.1:1"_qs;
    }
    void cleanup()
    {
        DeleteAllWindows();
        QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dialogs.reset();
        m_folder.reset();
    }

    void unusableSettings_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Access>("access");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("prompts"); // over both attempts
        QTest::addColumn<bool>("grows");  // the first writes add to the file; otherwise it stays as it was

        const QByteArray embedded = "[UserDefault]\r\nUserName=" + ToGb18030(u"张三"_qs) +
                                    "\r\nSqlEngine=sqlite\r\nSqlServer=db_rlgl.sqlite\r\n";
        const QByteArray server = "[UserDefault]\r\nSqlEngine=postgresql\r\n";
        // Nothing can be read, so nothing names an engine: SQL Server, whose login is asked for at each
        // attempt, since the answers cannot be kept either.
        QTest::newRow("a folder in its place")
            << Kind::Folder << Access::Usable << QByteArray() << u"admin"_qs << 6 << false;
        QTest::newRow("a pipe in its place")
            << Kind::Fifo << Access::Usable << QByteArray() << u"admin"_qs << 6 << false;
        QTest::newRow("no read permission")
            << Kind::File << Access::Unreadable << embedded << u"admin"_qs << 6 << false;
        QTest::newRow("over 1 MiB") << Kind::File << Access::Usable << embedded + QByteArray(1024 * 1024, ';')
                                    << u"admin"_qs << 6 << false;
        QTest::newRow("file and folder read-only")
            << Kind::File << Access::NotWritable << server << u"admin"_qs << 6 << false;
        // Read as holding nothing; the first answers are added and kept, so the second attempt asks no more.
        QTest::newRow("garbage") << Kind::File << Access::Usable << Garbage() << u"admin"_qs << 3 << true;
        QTest::newRow("cut in the section's name")
            << Kind::File << Access::Usable << QByteArray("[UserDef") << u"admin"_qs << 3 << true;
        // The part before the cut counts; the cut value names no engine, or a catalog file that is not there.
        QTest::newRow("cut in the engine's name")
            << Kind::File << Access::Usable << embedded.left(embedded.indexOf("sqlite") + 3) << u"张三"_qs
            << 0 << false;
        QTest::newRow("cut in the catalog's name")
            << Kind::File << Access::Usable << embedded.left(embedded.indexOf("rlgl")) << u"张三"_qs << 0
            << false;
        QTest::newRow("cut inside a character")
            << Kind::File << Access::Usable << embedded.left(embedded.indexOf("\r\nSqlEngine") - 1)
            << u"张"_qs << 3 << true;
    }
    void unusableSettings()
    {
        QFETCH(Kind, kind);
        QFETCH(Access, access);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, offered);
        QFETCH(int, prompts);
        QFETCH(bool, grows);
        const QString path = SettingsFilePath();
        if (kind == Kind::Folder) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == Kind::Fifo) {
#ifdef Q_OS_WIN
            QSKIP("Windows makes no pipe in a folder: its named pipes live apart, under \\\\.\\pipe");
#else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#endif
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        std::optional<PermissionBitsBindRoot> bound;
        if (access == Access::Unreadable) {
#ifdef Q_OS_WIN
            QSKIP("Windows keeps no permission bits: its owner can read a file whatever its attributes");
#endif
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            bound.emplace();
        } else if (access == Access::NotWritable) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            QVERIFY(QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::ExeOwner));
            bound.emplace();
        }

        QWidget *login = openAndTryTwice();

        QCOMPARE(ControlOf<QLineEdit>(login, u"TxtUser"_qs)->text(), offered);
        QCOMPARE(m_dialogs->prompts.size(), prompts);
        for (int i = 0; i < prompts; ++i)
            QCOMPARE(m_dialogs->prompts[i].prompt, ServerPrompts[i % 3]);
        // A file that is there but cannot be read is told once, with its name, though read at every call.
        const bool unreadable =
            kind != Kind::File || access == Access::Unreadable || bytes.size() > 1024 * 1024;
        QStringList messages = m_dialogs->messageTexts();
        if (unreadable) {
            QVERIFY(!messages.isEmpty());
            const QString told = messages.takeFirst();
            QVERIFY2(told.startsWith(u"设置文件 "_qs + QDir::toNativeSeparators(path)) && told.endsWith(u"设置无法保存。"_qs),
                     qPrintable(told));
            QCOMPARE(m_dialogs->messages.first().icon, Dialogs::Icon::Exclamation);
        }
        QCOMPARE(messages, QStringList(2, ConnectionFailed));
        QVERIFY(login->isVisible());
        QVERIFY(!LoginState::LoggedIn);

        // The other family of connection functions reports the same failure in its message, with no box.
        m_dialogs->clear();
        m_dialogs->inputs << u"sa"_qs << u"pw"_qs << u"127.0.0.1:1"_qs;
        QString message;
        {
            const HangGuard guard("a query through ExecuteSQL");
            QVERIFY(!ExecuteSQL(u"select 1"_qs, {}, message));
        }
        QVERIFY2(message.startsWith(u"查询错误: "_qs), qPrintable(message));
        QVERIFY(m_dialogs->messages.isEmpty());

        bound.reset();
        QCOMPARE(QFileInfo(path).isDir(), kind == Kind::Folder);
        QCOMPARE(QFileInfo(path).exists() && !QFileInfo(path).isFile() && !QFileInfo(path).isDir(),
                 kind == Kind::Fifo);
        if (kind == Kind::File) {
            const std::optional<QByteArray> after = fileBytes(path);
            QVERIFY(after);
            QVERIFY(grows ? after->startsWith(bytes) && after->size() > bytes.size() : *after == bytes);
        }
        // No catalog file appears where a cut name points.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 QStringList{u"UserDefault.ini"_qs});
    }
};

QTEST_MAIN(TstSettingsFaults)
#include "tst_settings_faults.moc"
