#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <functional>

// Calls `then` once, right after the window of that object name (or a widget in it) has been painted
// for the first time: the moment the window stands on the screen. It may not exist yet.
class FirstPaint : public QObject {
public:
    FirstPaint(const QString &windowName, std::function<void()> then)
        : m_windowName(windowName), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() == m_windowName) {
            m_done = true;
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_windowName;
    std::function<void()> m_then;
    bool m_done = false;
};
