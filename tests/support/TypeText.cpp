/*
 * Gives the widget the focus and sends it the text as one committed input-method event.
 */
#include "TypeText.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

void TypeText(QWidget *target, const QString &text)
{
    target->setFocus(Qt::OtherFocusReason);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

void Retype(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->clear();
    TypeText(box, text);
}

void TypeOver(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // The committed text replaces the selection, which is why selectAll() comes first.
    TypeText(box, text);
}
