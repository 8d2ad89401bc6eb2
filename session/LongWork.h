#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Work that can take longer than a moment (a month recalculated over many employees), run on a
// thread of its own while the window stays responsive: after a moment a progress box with
// 取消 shows how far it is. The work reports through `progress(done, total)`, which returns false
// once the user has cancelled; the work then stops by throwing, and leaves nothing half-written
// (its own transaction sees to that). It must not touch widgets or the program's pooled
// connections: it opens a connection of its own.
struct LongWorkOutcome {
    bool finished = false; // ran to its end
    bool cancelled = false;
    QString error; // what stopped it otherwise
};
LongWorkOutcome
RunLongWork(QWidget *parent, const QString &label,
            const std::function<void(const std::function<bool(int done, int total)> &progress)> &work);

// RunLongWork with the window's controls disabled until the work ends: before its progress box
// shows, nothing may start other work on what this work reads, or close the window under it.
LongWorkOutcome
RunLongWorkHolding(const QList<QWidget *> &controls, QWidget *parent, const QString &label,
                   const std::function<void(const std::function<bool(int done, int total)> &progress)> &work);

// The work's error shown in an exclamation box; true when the work ran to its end.
bool ReportLongWork(const LongWorkOutcome &outcome);
