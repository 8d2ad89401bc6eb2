// The change of the logged-in user's password on the engine under test, opened from the main window
// and driven through its named controls, with scripted boxes.
#include "ChangePassword.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowRegistry.h"
#include "WindowTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The window's texts are compared character for character, full-width and half-width punctuation
// included: Changed ends in a full-width mark, WrongOldPassword in a plain one.
const QString Changed = u"密码修改成功！"_qs;
const QString Mismatch = u"密码输入不正确！"_qs;
const QString WrongOldPassword = u"原密码错误!"_qs;
const QString EmptyPassword = u"密码不能为空！ 请输入密码！"_qs;

// The controls of an open change-password window.
struct PasswordWindow {
    // Becomes null when the window is destroyed, which is how the tests tell a deleted window from
    // a hidden one. The plain control pointers below get no such notice, so check this one before
    // using them once a window may be gone.
    QPointer<QWidget> window;
    QLineEdit *old = nullptr;
    QLineEdit *fresh = nullptr;
    QLineEdit *again = nullptr;
    QPushButton *confirm = nullptr;
    QPushButton *cancel = nullptr;

    // The braces fill the fields in the order they are declared. The three boxes share one type,
    // so moving a field without its line here would swap boxes without a compile error.
    static PasswordWindow of(QWidget *window)
    {
        return {window,
                ControlOf<QLineEdit>(window, u"Text1"_qs),
                ControlOf<QLineEdit>(window, u"Text2"_qs),
                ControlOf<QLineEdit>(window, u"Text3"_qs),
                ControlOf<QPushButton>(window, u"Command1"_qs),
                ControlOf<QPushButton>(window, u"Command2"_qs)};
    }
    void type(const QString &oldPassword, const QString &newPassword, const QString &confirmation) const
    {
        TypeText(old, oldPassword);
        TypeText(fresh, newPassword);
        TypeText(again, confirmation);
    }
    // Old, new, confirmation: the same order as type() takes them and as the lists in the data
    // rows hold them.
    QStringList texts() const { return {old->text(), fresh->text(), again->text()}; }
};

} // namespace

// Qt Test calls the private slots by name: init and cleanup run around every test and every data
// row, and a slot ending in _data supplies the rows of its namesake. The tests type into the
// window, then compare the boxes recorded in m_dialogs and the password the table holds.
class TstChangePassword : public WindowTest {
    Q_OBJECT

    PasswordWindow open() { return PasswordWindow::of(openChild(u"menu_modify"_qs)); }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterWindow(u"menu_modify"_qs, [] { return new ChangePassword; });
    }
    // Each data row gets its own catalog, so a password changed by one row cannot decide the
    // outcome of the next.
    void init()
    {
        newCatalog();
        AddUser(*m_catalog, u"admin"_qs, u"Secret-1"_qs, 1);
        // Has the same password as admin, so that a change reaching more than the logged-in user's
        // row shows up in confirm().
        AddUser(*m_catalog, u"张三"_qs, u"Secret-1"_qs, 3);
        AddUser(*m_catalog, u"plain"_qs, u"old pw"_qs, 3, true);
        // Tests that do not call LogInAs themselves expect admin's password to be the one changed.
        openMainWindow(u"admin"_qs);
    }
    void cleanup()
    {
        // The windows go first, while the catalog they work on still exists.
        closeWindows();
        dropCatalog();
    }

    void controls()
    {
        const PasswordWindow w = open();
        QCOMPARE(w.window->windowTitle(), u"修 改 密 码"_qs);
        const QStringList captions = {u"修 改 密 码"_qs, u"请输入旧密码："_qs, u"请输入新密码："_qs,
                                      u"请确认新密码："_qs};
        // The labels count from 1 and the list from 0: captions[0] belongs to Label1, captions[3]
        // to Label4.
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(ControlOf<QLabel>(w.window, u"Label%1"_qs.arg(i + 1))->text(), captions[i]);
        const QFont heading = ControlOf<QLabel>(w.window, u"Label1"_qs)->font();
        QCOMPARE(heading.family(), u"楷体_GB2312"_qs);
        QCOMPARE(heading.pointSizeF(), 15.75);
        QVERIFY(heading.bold());
        QCOMPARE(w.confirm->text(), u"确认"_qs);
        QCOMPARE(w.cancel->text(), u"取消"_qs);
        QCOMPARE(w.texts(), (QStringList{QString(), QString(), QString()}));
        for (QLineEdit *box : {w.old, w.fresh, w.again}) {
            // Three characters must give three asterisks, so the blank in the middle counts like a
            // letter. displayText is what the box paints, where text() would return the password
            // itself.
            TypeText(box, u"a b"_qs);
            QCOMPARE(box->displayText(), u"***"_qs);
        }
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("typed"); // old, new, confirmation
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("textsAfter");
        QTest::addColumn<QString>("storedAfter"); // the password the row then holds

        const QString s = u"Secret-1"_qs;
        // The two entries differ by a leading blank and still pass as equal. What gets stored is
        // the new password with its blank, not the confirmation.
        QTest::newRow("leading blank in the new password only")
            << u"admin"_qs << QStringList{s, u" abc"_qs, u"abc"_qs} << Changed
            << QStringList{s, u" abc"_qs, u"abc"_qs} << u" abc"_qs;
        // Two blanks match an empty confirmation and count as a password, while the really empty
        // one in the last row is refused.
        QTest::newRow("new password of blanks") << u"admin"_qs << QStringList{s, u"  "_qs, QString()}
                                                << Changed << QStringList{s, u"  "_qs, QString()} << u"  "_qs;
        QTest::newRow("logged in under other letters")
            << u"ADMIN"_qs << QStringList{s, u"新 1"_qs, u"新 1"_qs} << Changed
            << QStringList{s, u"新 1"_qs, u"新 1"_qs} << u"新 1"_qs;
        QTest::newRow("clear text stored")
            << u"plain"_qs << QStringList{u"old pw"_qs, u"n"_qs, u"n"_qs} << Changed
            << QStringList{u"old pw"_qs, u"n"_qs, u"n"_qs} << u"n"_qs;
        // Differs from the stored password only in the case of its first letter. This refusal
        // leaves all three boxes as typed.
        QTest::newRow("wrong old password")
            << u"admin"_qs << QStringList{u"secret-1"_qs, u"n"_qs, u"n"_qs} << WrongOldPassword
            << QStringList{u"secret-1"_qs, u"n"_qs, u"n"_qs} << s;
        // The old password is wrong too, so checking it first would give the other message. Only
        // the two new boxes are emptied.
        QTest::newRow("new passwords differ, told before the old one is checked")
            << u"admin"_qs << QStringList{u"wrong"_qs, u"n1"_qs, u"n2"_qs} << Mismatch
            << QStringList{u"wrong"_qs, QString(), QString()} << s;
        // Two empty entries are equal, so the comparison alone would let them through; the test
        // for emptiness has to catch them.
        QTest::newRow("empty new password") << u"admin"_qs << QStringList{s, QString(), QString()}
                                            << EmptyPassword << QStringList{s, QString(), QString()} << s;
    }
    void confirm()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, textsAfter);
        QFETCH(QString, storedAfter);
        // The row is read under the name it was stored with, whatever letters the login used.
        const QString owner = user == u"ADMIN" ? u"admin"_qs : user;
        const QVariant before = StoredPassword(*m_catalog, owner);
        const QVariant otherBefore = StoredPassword(*m_catalog, u"张三"_qs);
        LogInAs(user);
        const PasswordWindow w = open();
        w.type(typed[0], typed[1], typed[2]);
        w.confirm->click();

        QCOMPARE(m_dialogs.messageTexts(), QStringList{message});
        const ScriptedDialogs::Message &box = m_dialogs.messages.first();
        const bool warning = message == Mismatch || message == EmptyPassword;
        // Three looks are told apart: the two warnings have the exclamation icon and the title 警告,
        // success has the same icon under 修改密码, and a wrong old password has no icon and the
        // application's title.
        QCOMPARE(box.icon, message == WrongOldPassword ? Dialogs::Icon::None : Dialogs::Icon::Exclamation);
        QCOMPARE(box.title, message == Changed ? u"修改密码"_qs : warning ? u"警告"_qs : AppTitle);
        QCOMPARE(box.buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(w.texts(), textsAfter);
        // Success takes the window off the screen; each refusal leaves it open for another try.
        QCOMPARE(w.window->isVisible(), message != Changed);
        if (warning)
            QCOMPARE(QApplication::focusWidget(), w.fresh);

        const QVariant after = StoredPassword(*m_catalog, owner);
        // For a refused change storedAfter is the old password, so this also proves that the user
        // can still log in with it.
        QVERIFY(VerifyPassword(storedAfter, after));
        if (message == Changed) {
            QVERIFY(IsPasswordHash(after.toString()));
            // Only where the two entries differ can this tell which one was stored: for " abc" and
            // "abc" the latter must fail. With equal entries it would contradict the check above.
            if (typed[2] != typed[1]) // the new password as typed, not its confirmation
                QVERIFY(!VerifyPassword(typed[2], after));
        } else {
            // Stricter than verifying: writing a new hash of the same password would be noticed as
            // well.
            QCOMPARE(after, before);
        }
        QCOMPARE(StoredPassword(*m_catalog, u"张三"_qs), otherBefore);
    }

    // A successful change hides the window without destroying it, so the same menu entry brings
    // back the same object with the old entries still in its boxes.
    void shownAgainWithItsTexts()
    {
        const PasswordWindow w = open();
        w.type(u"Secret-1"_qs, u"n"_qs, u"n"_qs);
        w.confirm->click();
        QVERIFY(!w.window->isVisible());

        QCOMPARE(m_main->openWindow(u"menu_modify"_qs), w.window.data());
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.texts(), (QStringList{u"Secret-1"_qs, u"n"_qs, u"n"_qs}));
    }

    void cancelCloses()
    {
        const PasswordWindow w = open();
        w.type(u"Secret-1"_qs, u"n"_qs, u"n"_qs);
        w.cancel->click();
        // The deletion of a closed window is only posted, and no event loop runs here to carry it
        // out. Without this line the pointer would not be null yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.window.isNull());
        QVERIFY(m_dialogs.messages.isEmpty());
        // A new window, unlike the one shown again after a successful change, hence the empty
        // boxes.
        QCOMPARE(open().texts(), (QStringList{QString(), QString(), QString()}));
        QVERIFY(VerifyPassword(u"Secret-1"_qs, StoredPassword(*m_catalog, u"admin"_qs)));
    }

    // The window opens with the old password's box ready for typing; Enter in any box confirms,
    // Esc cancels.
    void enterConfirmsAndEscCancels()
    {
        const PasswordWindow w = open();
        QCOMPARE(QApplication::focusWidget(), w.old);
        // "n" against "m" makes the first Enter fail, which keeps the window open and empties the
        // two new boxes, ready for the second attempt.
        w.type(u"Secret-1"_qs, u"n"_qs, u"m"_qs);
        QTest::keyClick(w.again, Qt::Key_Return);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Mismatch});
        TypeText(w.fresh, u"n"_qs);
        TypeText(w.again, u"n"_qs);
        // The Enter key of the number pad has a key code of its own, so it is tried apart from
        // Return, and from another box.
        QTest::keyClick(w.old, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{Mismatch, Changed}));
        QVERIFY(VerifyPassword(u"n"_qs, StoredPassword(*m_catalog, u"admin"_qs)));

        const PasswordWindow again = open();
        QTest::keyClick(again.fresh, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(again.window.isNull());
        QCOMPARE(m_dialogs.messages.size(), 2);
    }

    // A lookup or a write that fails is shown; nothing changes and the window stays as it was.
    void failures_data()
    {
        // Either a whole SQL statement to run or the kind of statement to refuse; failures() tells
        // them apart by the value UPDATE. An empty messageStart means that the text of the refusal
        // itself is looked for.
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("lookup") << u"ALTER TABLE tblUser RENAME TO tblUser_elsewhere"_qs << u"查询错误: "_qs;
        QTest::newRow("write") << u"UPDATE"_qs << QString();
    }
    void failures()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, messageStart);
        // Read while the table still has its name. The breakage comes only after the window is
        // open and filled, so that it hits nothing but the confirmation.
        const QVariant before = StoredPassword(*m_catalog, u"admin"_qs);
        const PasswordWindow w = open();
        w.type(u"Secret-1"_qs, u"n"_qs, u"n"_qs);
        if (breakage == u"UPDATE")
            RefuseWrites(*m_catalog, breakage);
        else
            m_catalog->exec(breakage);
        w.confirm->click();

        QCOMPARE(m_dialogs.messages.size(), 1);
        const QString text = m_dialogs.messages.first().text;
        QVERIFY2(messageStart.isEmpty() ? text.contains(u"refused by the test"_qs)
                                        : text.startsWith(messageStart),
                 qPrintable(text));
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.texts(), (QStringList{u"Secret-1"_qs, u"n"_qs, u"n"_qs}));
        // After the lookup row's rename there is no tblUser to read from, so only the refused
        // write can be compared.
        if (breakage == u"UPDATE")
            QCOMPARE(StoredPassword(*m_catalog, u"admin"_qs), before);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its generated moc file included at the end, or
// the program does not link.
QTEST_MAIN(TstChangePassword)
#include "tst_change_password.moc"
