#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

namespace {

ProgressBoxMaker &maker()
{
    static ProgressBoxMaker current;
    return current;
}

int &progressDelay()
{
    static int milliseconds = 500;
    return milliseconds;
}

// How often a wait looks at its work when nothing wakes it.
constexpr int LookAgainMs = 20;

QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        // Jobs wait on the database or the disk, not on the processor: a few at a time is plenty,
        // and more than one, so that a second window's rows need not wait for the first export.
        p->setMaxThreadCount(4);
        p->setExpiryTimeout(5000);
        // Jobs hold database drivers, which must be gone before the application is.
        qAddPostRoutine(FinishBackgroundWork);
        return p;
    }();
    return *threads;
}

} // namespace

void InstallProgressBoxes(ProgressBoxMaker replacement)
{
    maker() = std::move(replacement);
}

void SetProgressDelay(int milliseconds)
{
    progressDelay() = milliseconds;
}

bool WaitForWork(const QString &label, const std::function<bool()> &finished,
                 const std::function<WorkProgress()> &progress)
{
    if (finished())
        return true;
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop to look again; whatever the work posts wakes it sooner.
    QTimer lookAgain;
    lookAgain.start(LookAgainMs);
    std::unique_ptr<ProgressBox> box;
    QString shownLabel = label;
    while (!finished()) {
        // Until the box shows, the user's clicks and keys wait: the window that asked is in the
        // middle of something. The box, once there, is modal and takes them itself.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!box)
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
        if (!box && maker() && clock.elapsed() >= progressDelay())
            box = maker()(label);
        if (!box)
            continue;
        if (progress) {
            const WorkProgress now = progress();
            const QString wanted = now.label.isEmpty() ? label : now.label;
            if (wanted != shownLabel) {
                box->setLabel(wanted);
                shownLabel = wanted;
            }
            box->setProgress(now.done, now.total);
        }
        if (box->wasCancelled())
            return false;
    }
    return true;
}

void WakeWaits()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

void RunInBackground(std::function<void()> job)
{
    pool().start(std::move(job));
}

void FinishBackgroundWork()
{
    pool().waitForDone();
}
