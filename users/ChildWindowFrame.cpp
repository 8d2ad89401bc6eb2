#include "ChildWindowFrame.h"

#include <QEvent>
#include <QLayout>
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

void UseFixedDialogFrame(QWidget *window)
{
    window->installEventFilter(new FixedDialogFrame(window));
}
