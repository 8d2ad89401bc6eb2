#include "TypeText.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

void TypeText(QWidget *target, const QString &text)
{
    target->setFocus(Qt::OtherFocusReason);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}
