// The login window on the engine under test, driven through its named controls, with scripted boxes
// and the program's end replaced by a recorder.
#include "CatalogSchema.h"
#include "LoginState.h"
#include "LoginWindow.h"
#include "PasswordHash.h"
#include "ProgramEnd.h"
#include "SessionWindows.h"
#include "Settings.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "VersionOneCatalog.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString ConnectionFailed = u"连接数据库失败！请重新连接！"_qs;
const QString LastChance =
    u"连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!"_qs;

// The text shown while attempts remain. The count is ten minus the failures so far, so the first
// failure says 9 and the ninth says 1; the tenth shows LastChance instead.
QString remainingChances(int remaining)
{
    return u"您输入的用户或密码不正确,请重新输入!\r\n还有%1机会!"_qs.arg(remaining);
}

// The raw bytes, so that a test can tell whether a step wrote to the settings at all. A file that
// cannot be opened gives an empty array, so a missing file and an empty one compare equal.
QByteArray settingsFileBytes()
{
    QFile file(SettingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controls of an open login window.
struct Login {
    QWidget *window = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    // ControlOf ends the test program on a null window or a missing control, so a Login built here
    // has no null pointer and the tests use its members unchecked.
    static Login of(QWidget *window)
    {
        return {window, ControlOf<QLineEdit>(window, u"TxtUser"_qs),
                ControlOf<QLineEdit>(window, u"txtPws"_qs), ControlOf<QPushButton>(window, u"IsBOK"_qs),
                ControlOf<QPushButton>(window, u"IsBCancel"_qs)};
    }
    // Fills both boxes without submitting, so that acceptedLogin can choose between Enter and the
    // button; attempt adds the click.
    void type(const QString &name, const QString &pass) const
    {
        Retype(user, name);
        Retype(password, pass);
    }
    void attempt(const QString &name, const QString &pass) const
    {
        type(name, pass);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
};

// What was true when the main window first showed.
class MainWindowShowProbe : public QObject {
public:
    // Installed on the application object, the filter sees the events of every object in the main
    // thread, including windows created later. The probe must therefore exist before the login is
    // submitted. Qt drops the filter when the probe is destroyed.
    MainWindowShowProbe() { qApp->installEventFilter(this); }
    bool seen = false;
    // This and loggedIn start at the values the test rejects, so a probe that never fired cannot
    // pass for a good one.
    bool loginVisible = true;
    bool loggedIn = false;
    QString savedName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first Show of the main window is recorded; `seen` keeps a later one from
        // overwriting what was true at that moment.
        if (!seen && event->type() == QEvent::Show && watched->objectName() == u"frmMain") {
            seen = true;
            loginVisible = ShownWindow(u"frmLogin"_qs) != nullptr;
            loggedIn = LoginState::LoggedIn;
            savedName = ReadIni(u"UserName"_qs);
        }
        // False lets the event go on to its receiver; true would swallow it and disturb the window
        // being observed.
        return false;
    }
};

} // namespace

// Each test gets a catalog, users and an end-of-program counter of its own from init. The tests
// act through the login window's controls and then compare the scripted boxes, LoginState, the
// settings file and the stored passwords. Answers and inputs for boxes must be queued before the
// click that raises them.
class TstLogin : public WindowTest {
    Q_OBJECT

    int m_programEnds = 0;

    // 王五 of that level, his password "Abc d" in clear text: a login that goes on replaces it.
    void addClearTextUser(int level) { AddUser(*m_catalog, u"王五"_qs, u"Abc d"_qs, level, true); }
    QVariant storedPassword(const QString &name) const { return StoredPassword(*m_catalog, name); }
    Login openLogin() { return Login::of(Shown(ShowLoginWindow())); }
    // Logs in as admin and opens the login window again from the main window.
    Login relogin(const Login &first)
    {
        // This login has to succeed: without a main window, the lookup of the menu entry below
        // ends the test program.
        first.attempt(u"admin"_qs, u"Secret-1"_qs);
        QWidget *main = ShownWindow(u"frmMain"_qs);
        ControlOf<QAction>(main, u"menuLogin"_qs)->trigger();
        QWidget *again = ShownWindow(u"frmLogin"_qs);
        // Waits for activation, not just visibility, because the callers check which control has
        // the focus, and Qt reports a focus widget only in the active window.
        if (!again || !QTest::qWaitForWindowActive(again))
            qFatal("no login window after the re-login");
        return Login::of(again);
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        // The catalog comes first, since the AddUser calls below write into it.
        newCatalog();
        m_programEnds = 0;
        // With the recorder in place EndProgram returns instead of leaving the process, so a test
        // can count the calls and go on checking afterwards.
        SetProgramEnd([this] { ++m_programEnds; });
        // LoginState lives as long as the test program, so what an earlier test logged in must not
        // carry over into this one.
        LogInAs({});
        AddUser(*m_catalog, u"admin"_qs, u"Secret-1"_qs, 1);
        AddUser(*m_catalog, u"张三"_qs, u"pass 3"_qs, 1);
        AddUser(*m_catalog, u"plain"_qs, u"Abc d"_qs, 1, true); // left in clear text by an earlier version
        // Two rows with the same name and the same password: a login with that password can then
        // fail only because the name is not unique.
        AddUser(*m_catalog, u"dup"_qs, u"Dup-1"_qs, 1);
        AddUser(*m_catalog, u"dup"_qs, u"Dup-1"_qs, 1);
    }
    void cleanup()
    {
        // Windows go first, while the recorder still stands and the catalog still exists, so that
        // nothing a closing window does can end the test run or meet a dropped catalog.
        closeWindows();
        // The recorder captured this test object; the empty function removes it and brings back
        // the real end.
        SetProgramEnd({});
        dropCatalog();
    }

    void opening_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("offered");
        QTest::newRow("no settings file") << QString() << u"admin"_qs;
        QTest::newRow("a stored name") << u"张三"_qs << u"张三"_qs;
    }
    void opening()
    {
        QFETCH(QString, storedName);
        QFETCH(QString, offered);
        // Settings from an earlier test would decide the name offered. The row with an empty
        // storedName then runs with no file at all, the other with just the name written below.
        QFile::remove(SettingsFilePath());
        if (!storedName.isEmpty())
            WriteIni(u"UserName"_qs, storedName);

        const Login login = openLogin();
        QCOMPARE(login.window->windowTitle(), u"用户登陆"_qs);
        QCOMPARE(ControlOf<QLabel>(login.window, u"lblUser(0)"_qs)->text(), u"用户名:"_qs);
        QCOMPARE(ControlOf<QLabel>(login.window, u"lblUser(1)"_qs)->text(), u"密码:"_qs);
        QCOMPARE(login.ok->text(), u"登陆"_qs);
        QCOMPARE(login.cancel->text(), u"取消"_qs);
        QVERIFY(!ControlOf<QLabel>(login.window, u"imgKey"_qs)->pixmap().isNull());
        QCOMPARE(login.user->text(), offered);
        QCOMPARE(login.password->text(), QString());
        // The name is already filled in, so typing can start at the password.
        QCOMPARE(QApplication::focusWidget(), login.password);
        // Only the settings file is touched before the first click: no prompt, no connection.
        QCOMPARE(ReadIni(u"UserName"_qs), offered);
        QVERIFY(m_dialogs.prompts.isEmpty());
        QVERIFY(m_dialogs.messages.isEmpty());

        // Equal minimum and maximum sizes are how a Qt window is fixed: the user cannot resize it.
        QVERIFY(login.window->minimumSize() == login.window->maximumSize());
        const Qt::WindowFlags flags = login.window->windowFlags();
        // The window type shares its bits with the hint flags, so it is masked out before the
        // comparison.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        for (Qt::WindowType unwanted : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            QVERIFY(!flags.testFlag(unwanted));
        // close() sends the same close event that the window system would, so this also covers
        // closing by keyboard.
        login.window->close(); // no close box: only the buttons close it
        QVERIFY(login.window->isVisible());

        // The blank counts as a character like the others: four typed, four asterisks shown.
        TypeText(login.password, u"ab c"_qs);
        QCOMPARE(login.password->displayText(), u"****"_qs);
    }

    // Centred across and a quarter of the free height from the top, within the half pixel that
    // rounding in twips may add.
    void placement()
    {
        const Login login = openLogin();
        const QRect screen = login.window->screen()->geometry();
        // The frame counts, title bar included, not just the client area.
        const QRect outer = login.window->frameGeometry();
        // On a screen 1920 wide, a frame 400 wide belongs at x = 760. With an odd free width such
        // as 1521 the exact middle is 760.5, and both 760 and 761 pass; the division by 2.0 keeps
        // that half.
        QVERIFY(qAbs(outer.x() - (screen.width() - outer.width()) / 2.0) <= 0.5);
        // With 1080 pixels of height and a frame of 280, the free height is 800 and y should be
        // 200.
        QVERIFY(qAbs(outer.y() - (screen.height() - outer.height()) / 4.0) <= 0.5);
    }

    void passwordBoxSelectsAllOnFocus()
    {
        const Login login = openLogin();
        TypeText(login.password, u"secret"_qs);
        // The focus has to leave the box and come back. QLineEdit selects its text by itself when
        // reached by Tab or a shortcut, but not for OtherFocusReason, so the selection seen here
        // is the window's own doing.
        login.user->setFocus(Qt::OtherFocusReason);
        login.password->setFocus(Qt::OtherFocusReason);
        QCOMPARE(login.password->selectedText(), u"secret"_qs);
    }

    void acceptedLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << u"admin"_qs << u"Secret-1"_qs << false;
        QTest::newRow("Enter in the password box") << u"admin"_qs << u"Secret-1"_qs << true;
        QTest::newRow("name in another letter case") << u"ADMIN"_qs << u"Secret-1"_qs << false;
        QTest::newRow("Chinese name, blank in the password") << u"张三"_qs << u"pass 3"_qs << false;
        QTest::newRow("clear text, upgraded") << u"plain"_qs << u"Abc d"_qs << true;
    }
    void acceptedLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, byEnter);
        // Read before the login, because a clear-text password is replaced during it; the end of
        // the test needs to know which kind it was.
        const QVariant storedBefore = storedPassword(name);
        const Login login = openLogin();
        MainWindowShowProbe probe;

        login.type(name, password);
        if (byEnter)
            QTest::keyClick(login.password, Qt::Key_Return);
        else
            QTest::mouseClick(login.ok, Qt::LeftButton);

        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(LoginState::LoggedIn);
        // The name as typed, not as stored: in the row with "ADMIN" both LoginState and the
        // settings hold the capitals, though the row was added as "admin".
        QCOMPARE(LoginState::CurrentUser, name);
        // The row it matched, by its key.
        QCOMPARE(LoginState::CurrentUserKey.toLongLong(),
                 m_catalog->scalar(u"select ID from tblUser where UserName = ?"_qs, {name}).toLongLong());
        // A null key turns into 0 in the comparison above and could match another value that also
        // converts to 0, so it is ruled out separately.
        QVERIFY(!LoginState::CurrentUserKey.isNull());
        QCOMPARE(ReadIni(u"UserName"_qs), name);
        QVERIFY(!ShownWindow(u"frmLogin"_qs));
        QWidget *main = ShownWindow(u"frmMain"_qs);
        QVERIFY(main);
        QVERIFY(main->isMaximized());
        // State set, window closed, name saved, then the main window shown.
        QVERIFY(probe.seen);
        QVERIFY(probe.loggedIn);
        QVERIFY(!probe.loginVisible);
        QCOMPARE(probe.savedName, name);

        const QVariant storedAfter = storedPassword(name);
        // Holds for every row: whatever was stored before, a successful login leaves a hash that
        // the typed password verifies against.
        QVERIFY(IsPasswordHash(storedAfter.toString()));
        QVERIFY(VerifyPassword(password, storedAfter));
        // A password that was already hashed must stay exactly as it was; only the "plain" row
        // starts in clear text and is exempt.
        if (IsPasswordHash(storedBefore.toString()))
            QCOMPARE(storedAfter, storedBefore);
    }

    void rejectedLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << u"admin"_qs << u"Secret-2"_qs;
        QTest::newRow("password in another letter case") << u"admin"_qs << u"secret-1"_qs;
        QTest::newRow("clear text in another letter case") << u"plain"_qs << u"abc d"_qs;
        QTest::newRow("clear text with a blank more") << u"plain"_qs << u"Abc d "_qs;
        QTest::newRow("empty password") << u"plain"_qs << QString();
        QTest::newRow("unknown name") << u"nobody"_qs << u"Secret-1"_qs;
        QTest::newRow("name in two rows") << u"dup"_qs << u"Dup-1"_qs;
    }
    void rejectedLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        const Login login = openLogin();
        // Taken after the window has opened, since opening may itself touch the settings file;
        // from here on, a rejected login must leave it unchanged.
        const QByteArray settingsBefore = settingsFileBytes();

        login.attempt(name, password);

        QCOMPARE(m_dialogs.messageTexts(), QStringList{remainingChances(9)});
        const ScriptedDialogs::Message &box = m_dialogs.messages.first();
        QCOMPARE(box.buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(box.icon, Dialogs::Icon::None);
        QCOMPARE(box.title, u"Karvelin"_qs);
        QVERIFY(!LoginState::LoggedIn);
        QVERIFY(ShownWindow(u"frmLogin"_qs));
        QVERIFY(!ShownWindow(u"frmMain"_qs));
        QCOMPARE(QApplication::focusWidget(), login.password);
        // The rejected password stays in the box, fully selected, so that the next keystroke
        // replaces it. For the empty password the selection is empty too, and the comparison still
        // holds.
        QCOMPARE(login.password->selectedText(), password);
        // Matters for the rows that try "plain": a near miss must not trigger the upgrade to a
        // hash.
        QCOMPARE(storedPassword(u"plain"_qs), QVariant(u"Abc d"_qs));
        QCOMPARE(settingsFileBytes(), settingsBefore);
        QCOMPARE(m_programEnds, 0);
    }

    void tenthFailureEndsProgram()
    {
        const Login login = openLogin();
        const QByteArray settingsBefore = settingsFileBytes();
        QStringList expected;
        // Nine failures, announcing 9 down to 1. The recorder's count is checked before the tenth,
        // so an end that comes one attempt early is noticed.
        for (int remaining = 9; remaining >= 1; --remaining) {
            login.attempt(u"admin"_qs, u"wrong"_qs);
            expected << remainingChances(remaining);
        }
        QCOMPARE(m_dialogs.messageTexts(), expected);
        QCOMPARE(m_programEnds, 0);

        login.attempt(u"admin"_qs, u"wrong"_qs);
        // The operator appends to `expected` and returns it, so the whole history of ten boxes is
        // compared, not just the last one.
        QCOMPARE(m_dialogs.messageTexts(), expected << LastChance);
        QCOMPARE(m_dialogs.messages.last().buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(m_dialogs.messages.last().icon, Dialogs::Icon::None);
        // Exactly one call. The recorder returns, so the code after EndProgram also runs here,
        // which it never does in the real program.
        QCOMPARE(m_programEnds, 1);
        QCOMPARE(settingsFileBytes(), settingsBefore);
        QVERIFY(!LoginState::LoggedIn);
    }

    // Neither a connection that fails nor a query that fails counts as an attempt: ten of them in a
    // row do not end the program.
    void noRecordsetCountsNothing_data()
    {
        QTest::addColumn<bool>("firstStartOnServer");
        QTest::newRow("first start on a server that is not there") << true;
        QTest::newRow("query error") << false;
    }
    void noRecordsetCountsNothing()
    {
        QFETCH(bool, firstStartOnServer);
        if (firstStartOnServer) {
            // With the file gone and only the engine named, the connection details are unknown and
            // have to be asked for.
            QFile::remove(SettingsFilePath());
            WriteIni(u"SqlEngine"_qs, u"postgresql"_qs);
            // Consumed in the order of the prompts: user name, password, server. The last one is
            // expected back in the settings under SqlServer.
            m_dialogs.inputs << u"karvelin"_qs << u"pw"_qs << u"127.0.0.1:1"_qs;
        } else {
            QVERIFY(QSqlQuery(m_catalog->db()).exec(u"drop table tblUser"_qs)); // DDL runs unprepared
        }
        const Login login = openLogin();
        // Opening the window asks nothing; the prompts wait for the first click.
        QVERIFY(m_dialogs.prompts.isEmpty());

        // Ten clicks, because the tenth counted failure is the one that would call EndProgram.
        for (int click = 0; click < 10; ++click)
            login.attempt(u"admin"_qs, u"Secret-1"_qs);

        if (firstStartOnServer) {
            // Three prompts for ten clicks: the answers given at the first one are kept although
            // the connection failed, and later clicks do not ask again.
            QCOMPARE(m_dialogs.prompts.size(), 3);
            const std::tuple<QString, QString, bool> prompts[] = {
                {u"请输入您的sqlserver登陆的用户名!"_qs, u"sa"_qs, false},
                {u"请输入您的sqlserver登陆的密码!"_qs, QString(), true},
                {u"请输入您的sqlserver所在的机器名!"_qs, u"(local)"_qs, false}};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(m_dialogs.prompts[i].prompt, std::get<0>(prompts[i]));
                QCOMPARE(m_dialogs.prompts[i].prefilled, std::get<1>(prompts[i]));
                QCOMPARE(m_dialogs.prompts[i].masked, std::get<2>(prompts[i]));
                QCOMPARE(m_dialogs.prompts[i].title, u"Karvelin"_qs);
            }
            QCOMPARE(ReadIni(u"SqlServer"_qs), u"127.0.0.1:1"_qs);
            QCOMPARE(m_dialogs.messageTexts(), QStringList(10, ConnectionFailed));
        } else {
            // The catalog opens but has no user table: each click tells the database's error.
            QVERIFY(m_dialogs.prompts.isEmpty());
            QCOMPARE(m_dialogs.messages.size(), 10);
            // The wording comes from the database engine, so only the program's prefix and the
            // table name are checked, the latter in any letter case because engines may fold it.
            for (const ScriptedDialogs::Message &m : std::as_const(m_dialogs.messages))
                QVERIFY2(m.text.startsWith(u"查询错误: "_qs) &&
                             m.text.contains(u"tbluser"_qs, Qt::CaseInsensitive),
                         qPrintable(m.text));
        }
        QCOMPARE(m_programEnds, 0);
        QVERIFY(ShownWindow(u"frmLogin"_qs));
        QVERIFY(!LoginState::LoggedIn);
    }

    void cancelEndsProgram_data()
    {
        QTest::addColumn<bool>("atRelogin");
        QTest::newRow("at start") << false;
        QTest::newRow("at a re-login") << true;
    }
    void cancelEndsProgram()
    {
        QFETCH(bool, atRelogin);
        // Not const, unlike in the other tests: a re-login opens another window, and its controls
        // take the place of the first ones.
        Login login = openLogin();
        if (atRelogin)
            login = relogin(login);
        // Taken after the re-login, because the successful login before it saves the user name;
        // only what Cancel does is compared.
        const QByteArray settingsBefore = settingsFileBytes();

        QTest::mouseClick(login.cancel, Qt::LeftButton);

        QCOMPARE(m_programEnds, 1);
        QVERIFY(!ShownWindow(u"frmLogin"_qs));
        // At a re-login the main window had been open, so this also shows that it does not come
        // back when the user cancels.
        QVERIFY(!ShownWindow(u"frmMain"_qs));
        QCOMPARE(settingsFileBytes(), settingsBefore);
        // In the re-login row a login had succeeded before; opening the window again has already
        // withdrawn it.
        QVERIFY(!LoginState::LoggedIn);
    }

    // An older catalog: a super administrator may upgrade it there and then, and logs in; anyone
    // else is told who can. A login that does not go on writes nothing and counts as no attempt.
    void olderCatalog_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("agrees");
        QTest::newRow("ordinary user") << 3 << false;
        QTest::newRow("administrator") << 2 << false;
        QTest::newRow("super administrator, No") << 1 << false;
        QTest::newRow("super administrator, Yes") << 1 << true;
    }
    void olderCatalog()
    {
        QFETCH(int, level);
        QFETCH(bool, agrees);
        RebuildAsVersionOne(*m_catalog);
        // Added after the rebuild, so the user stands in the version 1 catalog that the login will
        // meet.
        addClearTextUser(level);
        const bool super = level == 1;
        // Only a super administrator is asked a question; the others get a box with just OK, for
        // which no answer is queued.
        if (super)
            m_dialogs.answers << (agrees ? Dialogs::Yes : Dialogs::No);
        const Login login = openLogin();

        login.attempt(u"王五"_qs, u"Abc d"_qs);

        // Taken from the program rather than written out, so the expected texts stay right when
        // the schema version rises.
        const QString current = QString::number(CurrentSchemaVersion());
        const QString found = u"数据库结构的版本是 1，本程序需要版本 "_qs + current + u"。"_qs;
        // Yes gives two boxes, the question and the report of the upgrade; No gives the question
        // alone; levels 2 and 3 get a single box that names who can upgrade.
        QStringList expected{found + (super ? u"现在升级数据库吗？"_qs
                                            : u"请超级管理员升级数据库（karvelin-setup --upgrade）。"_qs)};
        const bool upgraded = super && agrees;
        if (upgraded)
            expected << u"数据库已从版本 1 升级到版本 "_qs + current + u"。"_qs;
        QCOMPARE(m_dialogs.messageTexts(), expected);
        const ScriptedDialogs::Message &box = m_dialogs.messages.first();
        QCOMPARE(box.buttons, super ? Dialogs::Yes | Dialogs::No : Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(box.icon, super ? Dialogs::Icon::None : Dialogs::Icon::Exclamation);
        QCOMPARE(box.title, u"Karvelin"_qs);
        // The version in the catalog itself is what counts: it moves to the current one only after
        // Yes and stays 1 otherwise.
        QCOMPARE(CatalogSchemaVersion(m_catalog->db()), upgraded ? CurrentSchemaVersion() : 1);
        QCOMPARE(LoginState::LoggedIn, upgraded);
        QCOMPARE(ShownWindow(u"frmMain"_qs) != nullptr, upgraded);
        // The clear-text password is replaced only by a login that goes on.
        QCOMPARE(IsPasswordHash(storedPassword(u"王五"_qs).toString()), upgraded);
        if (!upgraded) {
            QVERIFY(ShownWindow(u"frmLogin"_qs));
            // The boxes of the refused login are dropped, so that the list below holds only the
            // answer to the wrong password.
            m_dialogs.clear();
            login.attempt(u"王五"_qs, u"wrong"_qs);
            // Nine chances left means this is the first counted failure; had the refused login
            // counted, it would say 8.
            QCOMPARE(m_dialogs.messageTexts(), QStringList{remainingChances(9)});
        }
    }

    // An upgrade that the database refuses is told, and the catalog and the login stay where they were.
    void refusedUpgradeStopsTheLogin()
    {
        RebuildAsVersionOne(*m_catalog);
        // The view occupies the name in the catalog, so the upgrade script cannot create its own
        // SchemaVersion and the database reports an error.
        m_catalog->exec(u"create view SchemaVersion as select 1 as Version"_qs); // the name the upgrade needs
        addClearTextUser(1);
        m_dialogs.answers << Dialogs::Yes;
        const Login login = openLogin();

        login.attempt(u"王五"_qs, u"Abc d"_qs);

        // First the question, then the failure. The second box must name the script that failed,
        // which tells the user where the upgrade stopped.
        QCOMPARE(m_dialogs.messages.size(), 2);
        QVERIFY2(m_dialogs.messages.at(1).text.contains(u"002-schema-version.sql"_qs),
                 qPrintable(m_dialogs.messages.at(1).text));
        QCOMPARE(CatalogSchemaVersion(m_catalog->db()), 1);
        QVERIFY(!LoginState::LoggedIn);
        QVERIFY(ShownWindow(u"frmLogin"_qs));
        QVERIFY(!ShownWindow(u"frmMain"_qs));
        // The password was right and the user agreed to the upgrade, yet the hash is not written,
        // because the login did not go on.
        QCOMPARE(storedPassword(u"王五"_qs), QVariant(u"Abc d"_qs));
    }

    // A catalog newer than the program, or one whose version cannot be read, is refused at once and
    // nothing is written, not even the hash of a clear-text password.
    void refusedCatalog_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("newer");
        // One above whatever the program knows, so the row keeps its meaning when the schema
        // version rises.
        QTest::newRow("newer than the program")
            << u"update SchemaVersion set Version = Version + 1"_qs << true;
        // The table stays but has no row, so there is no version to read.
        QTest::newRow("version unreadable") << u"delete from SchemaVersion"_qs << false;
    }
    void refusedCatalog()
    {
        QFETCH(QString, statement);
        QFETCH(bool, newer);
        m_catalog->exec(statement);
        const Login login = openLogin();

        // "plain" has the right password and level 1, so the catalog alone can stop this login,
        // and its clear-text password would show a premature write.
        login.attempt(u"plain"_qs, u"Abc d"_qs);

        // One box only: even a super administrator is offered no upgrade here, unlike with an
        // older catalog.
        QCOMPARE(m_dialogs.messages.size(), 1);
        const ScriptedDialogs::Message &box = m_dialogs.messages.first();
        if (newer) {
            // The version found goes in first, the program's own second.
            QCOMPARE(box.text, u"数据库结构的版本是 %1，比本程序认识的版本 %2 新。请使用新版本的程序。"_qs
                                   .arg(CurrentSchemaVersion() + 1)
                                   .arg(CurrentSchemaVersion()));
            QCOMPARE(box.icon, Dialogs::Icon::Exclamation);
            QCOMPARE(CatalogSchemaVersion(m_catalog->db()), CurrentSchemaVersion() + 1);
        } else {
            // This text is not fixed by the test, so it only has to say something.
            QVERIFY(!box.text.isEmpty());
            // The login must not repair the table by writing a version of its own.
            QCOMPARE(m_catalog->scalar(u"select count(*) from SchemaVersion"_qs).toInt(), 0);
        }
        QCOMPARE(box.buttons, Dialogs::Buttons(Dialogs::Ok));
        QVERIFY(!LoginState::LoggedIn);
        QVERIFY(ShownWindow(u"frmLogin"_qs));
        QVERIFY(!ShownWindow(u"frmMain"_qs));
        QCOMPARE(storedPassword(u"plain"_qs), QVariant(u"Abc d"_qs));
        // A refused catalog is not a failed attempt that could end the program.
        QCOMPARE(m_programEnds, 0);
    }

    void reloginStartsAfresh()
    {
        const Login first = openLogin();
        // Three failures use up part of the ten chances before the successful login.
        for (int i = 0; i < 3; ++i)
            first.attempt(u"admin"_qs, u"wrong"_qs);
        m_dialogs.clear();

        const Login again = relogin(first);
        QVERIFY(!LoginState::LoggedIn);
        // Opening the window again clears only LoggedIn; the earlier name stays until another
        // login succeeds.
        QCOMPARE(LoginState::CurrentUser, u"admin"_qs);
        QCOMPARE(again.user->text(), u"admin"_qs);
        QCOMPARE(again.password->text(), QString());
        QCOMPARE(QApplication::focusWidget(), again.password);

        again.attempt(u"admin"_qs, u"wrong"_qs);
        // Had the three earlier failures been carried over, this fourth one would leave 6 chances.
        // 9 shows that the count starts again with the window.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{remainingChances(9)});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below, after the class is complete.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
