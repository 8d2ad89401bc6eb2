#pragma once

#include <QString>
#include <functional>
#include <memory>

// Work that can take longer than a moment (reading the keys of a large result, writing a workbook)
// runs on a thread of its own, while the thread that asked for it waits here with its events going
// on, so that no window freezes. After a moment a progress box says what is being done and lets the
// user cancel.
//
// This is the one place of waiting for the whole program; session/LongWork.h only adds, for work
// that stops by throwing, the passing on of its cancel and its error. The wait lives here because
// the data layer itself waits (a recordset's keys); the box is only an interface here, since this
// layer shows no widget: the program installs the QProgressDialog one (session/ProgressBoxes.h).

// The box a wait shows after a moment.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    // Steps done of a total; a total of 0 when it is not known.
    virtual void setProgress(qint64 done, qint64 total) = 0;
    virtual void setLabel(const QString &label) = 0;
    virtual bool wasCancelled() const = 0;
};

// Makes the box; the program installs one over QProgressDialog. Without one (the setup tool, tests)
// a wait shows nothing and is never cancelled. An empty function goes back to that.
using ProgressBoxMaker = std::function<std::unique_ptr<ProgressBox>(const QString &label)>;
void InstallProgressBoxes(ProgressBoxMaker maker);
// How long a wait goes on before its box shows; tests shorten it.
void SetProgressDelay(int milliseconds);

// What a wait shows while it lasts.
struct WorkProgress {
    qint64 done = 0;
    qint64 total = 0; // 0: not known
    QString label;    // empty: the label the wait started with
};

// Runs this thread's events (the user's input held back until a box shows) until `finished` is
// true; `progress`, when given, is asked now and then for what the box shows. Returns false when
// the user cancelled; the work itself is then the caller's to stop.
bool WaitForWork(const QString &label, const std::function<bool()> &finished,
                 const std::function<WorkProgress()> &progress = {});

// Wakes a wait on the user-interface thread at once, from any thread: the work it waits on is done
// or has something new. Waits look again now and then anyway.
void WakeWaits();

// Runs the job on a thread of the program's own, which lets no job outlive the program: the last
// ones are waited for when it ends. A job must not throw.
void RunInBackground(std::function<void()> job);
// Waits, blocking, until every job has ended (the end of the program, tests that check what a
// cancelled job left behind).
void FinishBackgroundWork();
