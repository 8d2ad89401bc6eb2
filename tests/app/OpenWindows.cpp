/*
 * Finds and deletes windows by walking the application's list of top-level widgets.
 */
#include "OpenWindows.h"

#include <QApplication>
#include <QPointer>

QWidget *ShownWindow(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

void DeleteAllWindows()
{
    // Guarded pointers, since deleting one window may take another in the list with it; its
    // pointer is then null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows << window;
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
