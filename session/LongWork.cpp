/*
 * Runs a callable on a worker thread while a local event loop keeps the caller's windows
 * responsive. Progress and the cancel request cross between the threads as atomics, while the
 * error text and the cancelled flag are plain variables read only after the thread has been waited
 * for. RunLongWorkHolding wraps the same run in disabled controls, and ReportLongWork turns the
 * outcome into a message and a yes or no.
 */
#include "LongWork.h"

#include "DbError.h"
#include "Dialogs.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <exception>

LongWorkOutcome RunLongWork(QWidget *parent, const QString &label,
                            const std::function<void(const std::function<bool(int, int)> &)> &work)
{
    std::atomic<int> done{0}, total{0};
    std::atomic<bool> cancelRequested{false};
    LongWorkOutcome outcome;
    QString error; // written by the worker, read after it has finished
    bool cancelled = false;

    QThread *thread = QThread::create([&] {
        try {
            work([&](int d, int t) {
                done = d;
                total = t;
                return !cancelRequested.load();
            });
        } catch (const DbError &e) {
            // Once a cancel is requested, whatever the work throws counts as the cancellation, and
            // its text is dropped.
            if (cancelRequested)
                cancelled = true;
            else
                error = e.description();
        } catch (const std::exception &e) {
            if (cancelRequested)
                cancelled = true;
            else
                error = QString::fromLocal8Bit(e.what());
        }
    });

    QProgressDialog box(label, u"取消"_qs, 0, 0, parent);
    box.setWindowTitle(AppTitle);
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(500);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QObject::connect(&box, &QProgressDialog::canceled, [&] { cancelRequested = true; });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Polled on this thread because the worker may not touch widgets. Until a total is
        // reported the box keeps its 0 to 0 range, a busy bar.
        if (total > 0) {
            box.setMaximum(total);
            box.setValue(done);
        }
    });
    QEventLoop loop;
    // The loop belongs to this thread, so the quit is queued: work that ends before exec() begins
    // still stops the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    tick.start(50);
    thread->start();
    loop.exec();
    // The finished signal comes shortly before the thread really ends, and a QThread must not be
    // deleted while running.
    thread->wait();
    delete thread;
    box.close();

    // Cancelled only when the work stopped for it: work that had already ended has done its writes.
    outcome.cancelled = cancelled;
    outcome.error = error;
    outcome.finished = !outcome.cancelled && error.isEmpty();
    return outcome;
}

LongWorkOutcome RunLongWorkHolding(const QList<QWidget *> &controls, QWidget *parent, const QString &label,
                                   const std::function<void(const std::function<bool(int, int)> &)> &work)
{
    QList<QWidget *> held;
    // Controls already disabled are not held, so they stay disabled afterwards.
    for (QWidget *control : controls)
        if (control->isEnabled()) {
            control->setEnabled(false);
            held.append(control);
        }
    const LongWorkOutcome outcome = RunLongWork(parent, label, work);
    for (QWidget *control : held)
        control->setEnabled(true);
    return outcome;
}

bool ReportLongWork(const LongWorkOutcome &outcome)
{
    // A cancelled run has no error text: it returns false without a message.
    if (!outcome.error.isEmpty())
        ShowMessage(outcome.error, Dialogs::Ok, Dialogs::Icon::Exclamation);
    return outcome.finished;
}
