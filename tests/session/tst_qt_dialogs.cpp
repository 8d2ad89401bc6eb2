/*
 * Opens real message and input boxes and answers them from within, to check what they show and
 * what they return. A box blocks its caller, so each test first sets up an action through a
 * polling timer; the timer fires in the box's own event loop, where the action notes what it sees
 * and dismisses the box. The test then compares those notes with the expected values. Each
 * whenModalShown must therefore come before the call that opens its box, and serves one box only.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Pressing one of the buttons, the Escape key, or closing the window as its frame would.
enum class Dismissal { Click, Escape, Close };

// Runs the action on the modal box as soon as it shows. The action only looks and dismisses;
// checks come after the box has returned, so a failing check can never leave a box open.
void whenModalShown(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before the action runs, because an action may itself run the event loop, as
            // the wait in ownedByTheProgramsWindow does, and another timeout would start it a
            // second time. The timer is inside its own signal here, so it is deleted later and not
            // at once.
            poll->deleteLater();
            poll->stop();
            action(modal);
        }
    });
    poll->start(10);
}

// The button matters only for Click, which needs one; for the other two it may be null.
void dismiss(QWidget *box, Dismissal how, QAbstractButton *button)
{
    switch (how) {
    case Dismissal::Click:
        button->click();
        break;
    case Dismissal::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Dismissal::Close:
        box->close();
        break;
    }
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void message_data();
    void message();
    void input_data();
    void input();
    void textIsPlain();
    void ownedByTheProgramsWindow();
};

void TestQtDialogs::message_data()
{
    QTest::addColumn<Dialogs::Buttons>("buttons");
    QTest::addColumn<Dialogs::Icon>("icon");
    QTest::addColumn<Dismissal>("how");
    // NoButton where the box is dismissed without a button.
    QTest::addColumn<Dialogs::Button>("clicked");
    QTest::addColumn<QMessageBox::StandardButtons>("shownButtons");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<Dialogs::Button>("answer");

    using D = Dialogs;
    using Q = QMessageBox;
    QTest::newRow("ok") << D::Buttons(D::Ok) << D::Icon::None << Dismissal::Click << D::Ok
                        << Q::StandardButtons(Q::Ok) << Q::NoIcon << D::Ok;
    // A box with OK alone has nothing to refuse, so Escape counts as OK.
    QTest::newRow("ok, escape") << D::Buttons(D::Ok) << D::Icon::Information << Dismissal::Escape
                                << D::NoButton << Q::StandardButtons(Q::Ok) << Q::Information << D::Ok;
    QTest::newRow("ok cancel, cancel") << (D::Ok | D::Cancel) << D::Icon::Question << Dismissal::Click
                                       << D::Cancel << (Q::Ok | Q::Cancel) << Q::Question << D::Cancel;
    QTest::newRow("ok cancel, escape") << (D::Ok | D::Cancel) << D::Icon::Exclamation << Dismissal::Escape
                                       << D::NoButton << (Q::Ok | Q::Cancel) << Q::Warning << D::Cancel;
    QTest::newRow("yes no, yes") << (D::Yes | D::No) << D::Icon::Question << Dismissal::Click << D::Yes
                                 << (Q::Yes | Q::No) << Q::Question << D::Yes;
    // Without a Cancel button, closing the window answers No.
    QTest::newRow("yes no, close") << (D::Yes | D::No) << D::Icon::Critical << Dismissal::Close << D::NoButton
                                   << (Q::Yes | Q::No) << Q::Critical << D::No;
    // With both No and Cancel on offer, Escape means Cancel.
    QTest::newRow("yes no cancel, escape")
        << (D::Yes | D::No | D::Cancel) << D::Icon::Exclamation << Dismissal::Escape << D::NoButton
        << (Q::Yes | Q::No | Q::Cancel) << Q::Warning << D::Cancel;
}

void TestQtDialogs::message()
{
    QFETCH(Dialogs::Buttons, buttons);
    QFETCH(Dialogs::Icon, icon);
    QFETCH(Dismissal, how);
    QFETCH(Dialogs::Button, clicked);
    QFETCH(QMessageBox::StandardButtons, shownButtons);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(Dialogs::Button, answer);

    // NoButton is not in the map, so looking it up gives no button; the rows that use it dismiss
    // by Escape or by closing.
    const QMap<Dialogs::Button, QMessageBox::StandardButton> qtButton = {
        {Dialogs::Ok, QMessageBox::Ok},
        {Dialogs::Cancel, QMessageBox::Cancel},
        {Dialogs::Yes, QMessageBox::Yes},
        {Dialogs::No, QMessageBox::No}};
    QMessageBox::StandardButtons seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QString seenTitle, seenText;
    // The locals can be captured by reference because message() does not return until the box is
    // closed.
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box) {
            seenButtons = box->standardButtons();
            seenIcon = box->icon();
            seenTitle = box->windowTitle();
            seenText = box->text();
        }
        dismiss(modal, how, box ? box->button(qtButton.value(clicked)) : nullptr);
    });

    QtDialogs dialogs;
    // Blocks until the action above has dismissed the box.
    const Dialogs::Button result = dialogs.message(u"确定要删除吗?"_qs, buttons, icon, u"标题"_qs);
    QCOMPARE(seenButtons, shownButtons);
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(seenTitle, u"标题"_qs);
    QCOMPARE(seenText, u"确定要删除吗?"_qs);
    QCOMPARE(result, answer);
}

void TestQtDialogs::input_data()
{
    QTest::addColumn<QString>("prefilled");
    QTest::addColumn<bool>("masked");
    // Left empty, the prefilled text stays as it is.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Dismissal>("how");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");

    QTest::newRow("prefilled, ok") << "sa" << false << "" << Dismissal::Click << true << "sa";
    // The blanks around the text are part of the answer and must not be trimmed.
    QTest::newRow("typed with blanks, ok") << "" << true << " pw " << Dismissal::Click << true << " pw ";
    // Refusing the box gives an empty string, whatever was prefilled or typed.
    QTest::newRow("cancel") << "(local)" << false << "server" << Dismissal::Click << false << "";
    QTest::newRow("escape") << "sa" << false << "" << Dismissal::Escape << false << "";
    QTest::newRow("close") << "" << true << "pw" << Dismissal::Close << false << "";
}

void TestQtDialogs::input()
{
    QFETCH(QString, prefilled);
    QFETCH(bool, masked);
    QFETCH(QString, typed);
    QFETCH(Dismissal, how);
    QFETCH(bool, accept);
    QFETCH(QString, answer);

    // No row expects NoEcho, so a box whose entry was not found fails the check below.
    QLineEdit::EchoMode seenEcho = QLineEdit::NoEcho;
    QString seenTitle, seenPrompt, seenPrefilled;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        auto *entry = modal->findChild<QLineEdit *>();
        auto *buttonBox = modal->findChild<QDialogButtonBox *>();
        if (dialog && entry && buttonBox) {
            seenEcho = entry->echoMode();
            seenTitle = dialog->windowTitle();
            seenPrompt = dialog->labelText();
            // Read before the typed text replaces it.
            seenPrefilled = entry->text();
            if (!typed.isEmpty())
                entry->setText(typed);
        }
        // Looked up for each row, but pressed only where the row says Click.
        QAbstractButton *button =
            buttonBox ? buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        // If a click is wanted but the button is missing, the window is closed, so the box does
        // not stay open and block the test.
        dismiss(modal, button || how != Dismissal::Click ? how : Dismissal::Close, button);
    });

    QtDialogs dialogs;
    const QString result =
        dialogs.input(u"请输入您的sqlserver登陆的用户名!"_qs, u"Karvelin"_qs, prefilled, masked);
    QCOMPARE(seenEcho, masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(seenTitle, u"Karvelin"_qs);
    QCOMPARE(seenPrompt, u"请输入您的sqlserver登陆的用户名!"_qs);
    QCOMPARE(seenPrefilled, prefilled);
    QCOMPARE(result, answer);
}

// A user name in a box, even one made of markup, is shown character for character.
void TestQtDialogs::textIsPlain()
{
    const QString name = u"<b>王五</b><br>（不是管理员）"_qs;
    // All three start as AutoText, which would render the markup; a label that is not found
    // therefore fails the test too.
    Qt::TextFormat boxFormat = Qt::AutoText, labelFormat = Qt::AutoText, promptFormat = Qt::AutoText;
    QString shown;
    whenModalShown([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxFormat = box->textFormat();
            // The name Qt gives the label that holds the message text.
            if (auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_qs)) {
                labelFormat = label->textFormat();
                shown = label->text();
            }
        }
        modal->close();
    });
    QtDialogs dialogs;
    dialogs.message(u"您确认要删除 用户:"_qs + name + u"的相关信息?"_qs, Dialogs::Ok | Dialogs::Cancel,
                    Dialogs::Icon::Question, u"Karvelin"_qs);
    QCOMPARE(boxFormat, Qt::PlainText);
    QCOMPARE(labelFormat, Qt::PlainText);
    QCOMPARE(shown, u"您确认要删除 用户:"_qs + name + u"的相关信息?"_qs);

    whenModalShown([&](QWidget *modal) {
        // The prompt's label is recognised by its text, which has to equal the name, tags
        // included.
        for (const QLabel *label : modal->findChildren<QLabel *>())
            if (label->text() == name)
                promptFormat = label->textFormat();
        modal->close();
    });
    dialogs.input(name, u"Karvelin"_qs, QString(), false);
    QCOMPARE(promptFormat, Qt::PlainText);
}

// A box belongs to the program's window and comes up in front of it, also at a moment when no
// window of the program is active (one has just closed, the next is not activated yet).
void TestQtDialogs::ownedByTheProgramsWindow()
{
    QWidget main;
    main.setWindowTitle(u"主窗口"_qs);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    {
        // A second window takes over the activation and is then hidden, which brings about the
        // moment between two active windows.
        QWidget closing;
        closing.show();
        QVERIFY(QTest::qWaitForWindowActive(&closing));
        closing.hide();
    }
    QCoreApplication::processEvents();
    // Makes sure of the starting point: either no window is active or the main one already is, but
    // not the one just hidden.
    QVERIFY(!QApplication::activeWindow() || QApplication::activeWindow() == &main);

    // Once for a message box, once for an input box.
    for (const bool prompt : {false, true}) {
        QWidget *owner = nullptr;
        bool active = false;
        whenModalShown([&](QWidget *modal) {
            // Only noted here and compared after the box has closed; waiting for the activation
            // runs the event loop inside the action.
            owner = modal->parentWidget();
            // The box asks to be activated once it shows; give it the moment it takes.
            QTest::qWaitForWindowActive(modal);
            active = modal->isActiveWindow();
            modal->close();
        });
        QtDialogs dialogs;
        if (prompt)
            dialogs.input(u"请输入您的sqlserver登陆的用户名!"_qs, u"Karvelin"_qs, u"sa"_qs, false);
        else
            dialogs.message(u"请选择合法的职位!"_qs, Dialogs::Ok, Dialogs::Icon::None, u"Karvelin"_qs);
        // The owner must be the main window, not null and not the hidden one.
        QCOMPARE(owner, &main);
        QVERIFY(active);
    }
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
