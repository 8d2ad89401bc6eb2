#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr std::pair<Dialogs::Button, QMessageBox::StandardButton> ButtonPairs[] = {
    {Dialogs::Ok, QMessageBox::Ok},
    {Dialogs::Cancel, QMessageBox::Cancel},
    {Dialogs::Yes, QMessageBox::Yes},
    {Dialogs::No, QMessageBox::No},
};

QMessageBox::StandardButtons qtButtons(Dialogs::Buttons buttons)
{
    QMessageBox::StandardButtons result;
    for (const auto &[ours, qt] : ButtonPairs)
        if (buttons.testFlag(ours))
            result |= qt;
    return result ? result : QMessageBox::Ok;
}

QMessageBox::StandardButton qtButton(Dialogs::Button button)
{
    for (const auto &[ours, qt] : ButtonPairs)
        if (ours == button)
            return qt;
    return QMessageBox::NoButton;
}

Dialogs::Button ourButton(QMessageBox::StandardButton button)
{
    for (const auto &[ours, qt] : ButtonPairs)
        if (qt == button)
            return ours;
    return Dialogs::NoButton;
}

QMessageBox::Icon qtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// What Escape or the close box means: the box's way of saying no.
Dialogs::Button dismissAnswer(Dialogs::Buttons buttons)
{
    if (buttons.testFlag(Dialogs::Cancel))
        return Dialogs::Cancel;
    if (buttons.testFlag(Dialogs::No))
        return Dialogs::No;
    return Dialogs::Ok;
}

// The window a box belongs to: the one the user works in. When none is active (one window just
// closed and the next not yet activated, or the program is behind another one), a box without a
// parent could come up behind the program's window and block it unseen; the program's visible
// window takes it then.
QWidget *OwnerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip && window->windowType() != Qt::SplashScreen)
            return window;
    return nullptr;
}

// Raised and activated as soon as it shows, so that it is in front and has the keyboard.
void ComeToFront(QDialog &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
}

} // namespace

Dialogs::Button QtDialogs::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    QMessageBox box(qtIcon(icon), title, QString(), qtButtons(buttons), OwnerWindow());
    // A name or a stored value in the text is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    const Button dismissed = dismissAnswer(buttons);
    if (QAbstractButton *escape = box.button(qtButton(dismissed)))
        box.setEscapeButton(escape);
    ComeToFront(box);
    box.exec();
    const Button pressed = ourButton(box.standardButton(box.clickedButton()));
    return pressed == NoButton ? dismissed : pressed;
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &prefilled, bool masked)
{
    QInputDialog dialog(OwnerWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(prefilled);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    ComeToFront(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

int QtDialogs::choose(const QString &text, const QStringList &choices, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, QString(), QMessageBox::Cancel, OwnerWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QList<QAbstractButton *> offered;
    for (const QString &choice : choices)
        offered << box.addButton(choice, QMessageBox::AcceptRole);
    if (!offered.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(offered.first()));
    box.setEscapeButton(box.button(QMessageBox::Cancel));
    ComeToFront(box);
    box.exec();
    return int(offered.indexOf(box.clickedButton()));
}

QString QtDialogs::saveFileName(const QString &title, const QString &proposedPath, const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title, proposedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(proposedPath).suffix());
    dialog.selectFile(proposedPath);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void QtDialogs::beep()
{
    QApplication::beep();
}
