#include "ChildWindow.h"

#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <optional>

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

const QString PlacesGroup = QStringLiteral("Windows");

// Where a window's frame stands in the work area, and whether it was maximized there.
struct Place {
    QRect geometry;
    bool maximized = false;
};

QString placeKey(const QWidget *window, const char *what)
{
    return PlacesGroup + u'/' + window->objectName() + u'/' + QLatin1StringView(what);
}

std::optional<Place> storedPlace(const QWidget *window)
{
    QSettings store(AppTitle, AppTitle);
    const QRect geometry(
        store.value(placeKey(window, "Left")).toInt(), store.value(placeKey(window, "Top")).toInt(),
        store.value(placeKey(window, "Width")).toInt(), store.value(placeKey(window, "Height")).toInt());
    if (!geometry.isValid())
        return std::nullopt;
    return Place{geometry, store.value(placeKey(window, "Maximized")).toBool()};
}

void storePlace(const QWidget *window, const Place &place)
{
    QSettings store(AppTitle, AppTitle);
    store.setValue(placeKey(window, "Left"), place.geometry.x());
    store.setValue(placeKey(window, "Top"), place.geometry.y());
    store.setValue(placeKey(window, "Width"), place.geometry.width());
    store.setValue(placeKey(window, "Height"), place.geometry.height());
    store.setValue(placeKey(window, "Maximized"), place.maximized);
}

// As large as the area allows at most, but never smaller than the window's smallest size (the area
// scrolls to the rest rather than cutting controls off), and moved as far as it takes to lie inside
// the area.
QRect withinArea(const QRect &geometry, const QSize &area, const QSize &smallest)
{
    const QSize size = geometry.size().boundedTo(area).expandedTo(smallest);
    return {std::max(0, std::min(geometry.x(), area.width() - size.width())),
            std::max(0, std::min(geometry.y(), area.height() - size.height())), size.width(), size.height()};
}

// Follows the frame's place while it is neither maximized nor minimized, and stores it when the
// frame hides: when it closes, or when its window only hides itself.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QMdiSubWindow *frame, QWidget *window) : QObject(frame), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A frame being destroyed is no frame any more: it hides as a plain widget.
        const auto *frame = qobject_cast<QMdiSubWindow *>(watched);
        if (!frame)
            return false;
        const bool normal = !(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (normal)
                m_geometry = frame->geometry();
            break;
        case QEvent::Hide:
            if (m_window && !m_window->objectName().isEmpty() && m_geometry.isValid())
                storePlace(m_window, {m_geometry, frame->isMaximized()});
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    QRect m_geometry;
};

// Enter and Esc that reach the window because no control took them.
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget *window, QAbstractButton *confirm, QAbstractButton *cancel)
        : QObject(window), m_confirm(confirm), m_cancel(cancel)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        QAbstractButton *pressed = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pressed = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            if (!pressed || !static_cast<QWidget *>(watched)->isAncestorOf(pressed))
                pressed = m_confirm;
        } else if (key->key() == Qt::Key_Escape) {
            pressed = m_cancel;
        }
        if (!pressed || !pressed->isVisible() || !pressed->isEnabled())
            return false;
        pressed->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_confirm;
    QPointer<QAbstractButton> m_cancel;
};

// The area activates a frame as it is added, before anything in it can take the focus: the keys
// would reach no control of the new window until the user clicks into it. The control the window
// chose takes it, or else the first one Tab would reach.
void giveFocus(QMdiSubWindow *frame, QWidget *window)
{
    if (frame->isAncestorOf(QApplication::focusWidget()))
        return;
    QWidget *control = window->focusWidget();
    // The chain runs through every widget of the main window: a walk along it takes no more steps
    // than there are of them, even should tab orders have split it.
    QWidget *next = window;
    for (qsizetype steps = window->window()->findChildren<QWidget *>().size(); !control && steps > 0;
         --steps) {
        next = next->nextInFocusChain();
        if (next == window)
            break;
        if (window->isAncestorOf(next) && next->isVisibleTo(window) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus))
            control = next;
    }
    (control ? control : window)->setFocus(Qt::OtherFocusReason);
}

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

QMdiSubWindow *ShowInWorkArea(QMdiArea *area, QWidget *window)
{
    QMdiSubWindow *frame = area->addSubWindow(window);
    // An empty frame would stand in for a window that closed itself.
    QObject::connect(window, &QObject::destroyed, frame, &QMdiSubWindow::close);
    // A work area that is not shown yet has no size to keep the frame inside.
    const QSize room = area->isVisible() ? area->viewport()->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const std::optional<Place> place = storedPlace(window);
    const QRect proposed = place ? place->geometry : QRect(QPoint(), frame->sizeHint());
    const QRect geometry = withinArea(proposed, room, frame->minimumSizeHint());
    if (place)
        frame->setGeometry(geometry);
    else
        frame->resize(geometry.size());
    frame->installEventFilter(new PlaceKeeper(frame, window));
    if (place && place->maximized)
        frame->showMaximized();
    else
        frame->show();
    area->setActiveSubWindow(frame);
    giveFocus(frame, window);
    return frame;
}

void ShowBeside(QWidget *window, QWidget *sibling)
{
    auto *siblingFrame = qobject_cast<QMdiSubWindow *>(sibling->parentWidget());
    QMdiArea *area = siblingFrame ? siblingFrame->mdiArea() : nullptr;
    if (area)
        ShowInWorkArea(area, window);
    else
        window->show();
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

void UseDialogKeys(QWidget *window, QAbstractButton *confirm, QAbstractButton *cancel)
{
    window->installEventFilter(new DialogKeys(window, confirm, cancel));
}
