/*
 * Routes showing, enabling and closing through the MDI frame that is the window's direct parent,
 * falling back to the window itself.
 */
#include "ChildWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QMdiSubWindow *frameOf(QWidget *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

} // namespace

void ShowBeside(QWidget *window, QWidget *sibling)
{
    QMdiSubWindow *siblingFrame = frameOf(sibling);
    QMdiArea *area = siblingFrame ? siblingFrame->mdiArea() : nullptr;
    if (!area) {
        window->show();
        return;
    }
    // addSubWindow wraps the window in a new frame that becomes its parent, which is how frameOf
    // finds it later.
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->show();
    area->setActiveSubWindow(frame);
}

void SetChildWindowEnabled(QWidget *window, bool enabled)
{
    if (QMdiSubWindow *frame = frameOf(window))
        frame->setEnabled(enabled);
    window->setEnabled(enabled);
}

void CloseChildWindow(QWidget *window)
{
    if (QMdiSubWindow *frame = frameOf(window))
        frame->close();
    else
        window->close();
}
