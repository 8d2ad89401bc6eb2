/*
 * Finds, activates, clicks and deletes the program's windows through Qt's list of top-level
 * widgets. A missing control or a window that stays inactive ends the program through qFatal().
 */
#include "TestWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

QByteArray nameOf(const QWidget *window)
{
    if (!window)
        return "no window";
    return window->objectName().isEmpty() ? QByteArray(window->metaObject()->className())
                                          : window->objectName().toUtf8();
}

} // namespace

QWidget *ShownWindow(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

void NoSuchControl(const QWidget *window, const QString &name)
{
    qFatal("no control %s in %s", qPrintable(name), nameOf(window).constData());
}

void ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s did not become active", nameOf(window).constData());
}

void Press(const QWidget *window, const QString &button)
{
    QTest::mouseClick(ControlOf<QAbstractButton>(window, button), Qt::LeftButton);
}

void DeleteAllWindows()
{
    // Deleting one window may delete others in the list; QPointer then turns null, and deleting
    // null does nothing. Windows with a parent are left to that parent.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows << window;
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    // Objects given to deleteLater() normally wait for an event loop, so their deletion is forced
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
