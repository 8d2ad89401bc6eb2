#include "LongWork.h"

#include "BackgroundWork.h"
#include "DbError.h"
#include "Dialogs.h"

#include <QWidget>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// What the work and the wait share; the wait reads `error` and `stoppedForCancel` only after `ended`.
struct Shared {
    std::atomic<int> done{0}, total{0};
    std::atomic<bool> cancelRequested{false}, ended{false};
    QString error;
    bool stoppedForCancel = false;

    void stopped(const QString &why)
    {
        if (cancelRequested)
            stoppedForCancel = true;
        else
            error = why;
    }
};

} // namespace

LongWorkOutcome RunLongWork(const QString &label,
                            const std::function<void(const std::function<bool(int, int)> &)> &work)
{
    auto shared = std::make_shared<Shared>();
    RunInBackground([shared, &work] {
        try {
            work([&](int done, int total) {
                shared->done = done;
                shared->total = total;
                return !shared->cancelRequested.load();
            });
        } catch (const DbError &e) {
            shared->stopped(e.description());
        } catch (const std::exception &e) {
            shared->stopped(QString::fromLocal8Bit(e.what()));
        }
        shared->ended = true;
        WakeWaits();
    });
    const auto ended = [&] { return shared->ended.load(); };
    if (!WaitForWork(label, ended, [&] {
            return WorkProgress{shared->done.load(), shared->total.load(), {}};
        })) {
        shared->cancelRequested = true;
        // The work stops at its next step and may not outlive this call; a box cancelled again
        // meanwhile only comes back.
        while (!WaitForWork(label, ended)) {
        }
    }

    // Cancelled only when the work stopped for it: work that had already ended has done its writes.
    LongWorkOutcome outcome;
    outcome.cancelled = shared->stoppedForCancel;
    outcome.error = shared->error;
    outcome.finished = !outcome.cancelled && outcome.error.isEmpty();
    return outcome;
}

LongWorkOutcome RunLongWorkHolding(const QList<QWidget *> &controls, const QString &label,
                                   const std::function<void(const std::function<bool(int, int)> &)> &work)
{
    QList<QWidget *> held;
    for (QWidget *control : controls)
        if (control->isEnabled()) {
            control->setEnabled(false);
            held.append(control);
        }
    const LongWorkOutcome outcome = RunLongWork(label, work);
    for (QWidget *control : held)
        control->setEnabled(true);
    return outcome;
}

bool ReportLongWork(const LongWorkOutcome &outcome)
{
    if (!outcome.error.isEmpty())
        ShowMessage(outcome.error, Dialogs::Ok, Dialogs::Icon::Exclamation);
    return outcome.finished;
}
