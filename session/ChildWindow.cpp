#include "ChildWindow.h"

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Waits for the work area to put the window into a frame, and shapes that frame.
class FixedDialogFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange)
            if (auto *frame = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(watched)->parentWidget()))
                shape(frame);
        return QObject::eventFilter(watched, event);
    }

private:
    static void shape(QMdiSubWindow *frame)
    {
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // The frame takes the size its window's layout asks for, and keeps it.
        if (QLayout *layout = frame->layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
    }
};

} // namespace

QWidget *FrameOf(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame;
    return window;
}

void CloseChildWindow(QWidget *window)
{
    FrameOf(window)->close();
}

void ShowBeside(QWidget *window, QWidget *sibling)
{
    auto *siblingFrame = qobject_cast<QMdiSubWindow *>(sibling->parentWidget());
    QMdiArea *area = siblingFrame ? siblingFrame->mdiArea() : nullptr;
    if (!area) {
        window->show();
        return;
    }
    QMdiSubWindow *frame = area->addSubWindow(window);
    // As for the windows the menus open: a window that closes itself takes its frame along.
    QObject::connect(window, &QObject::destroyed, frame, &QMdiSubWindow::close);
    frame->show();
    area->setActiveSubWindow(frame);
}

void SetChildWindowEnabled(QWidget *window, bool enabled)
{
    QWidget *frame = FrameOf(window);
    frame->setEnabled(enabled);
    window->setEnabled(enabled);
}

void UseFixedDialogFrame(QWidget *window)
{
    window->installEventFilter(new FixedDialogFrame(window));
}
