#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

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

} // namespace

Dialogs::Button QtDialogs::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    QMessageBox box(qtIcon(icon), title, text, qtButtons(buttons), QApplication::activeWindow());
    const Button dismissed = dismissAnswer(buttons);
    if (QAbstractButton *escape = box.button(qtButton(dismissed)))
        box.setEscapeButton(escape);
    box.exec();
    const Button pressed = ourButton(box.standardButton(box.clickedButton()));
    return pressed == NoButton ? dismissed : pressed;
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &prefilled, bool masked)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(prefilled);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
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
