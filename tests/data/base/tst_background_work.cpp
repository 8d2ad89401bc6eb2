// Waiting on work that runs elsewhere: the events go on, the box comes only after a moment, and a
// cancel in the box ends the wait.
#include "BackgroundWork.h"

#include <QTimer>
#include <QtTest>
#include <atomic>

namespace {

// A box that records what it was told and is cancelled once it was asked `cancelAfter` times.
struct ScriptedBox final : ProgressBox {
    QStringList &labels;
    QList<qint64> &steps;
    int cancelAfter;
    mutable int asked = 0;
    ScriptedBox(const QString &label, QStringList &labels, QList<qint64> &steps, int cancelAfter)
        : labels(labels), steps(steps), cancelAfter(cancelAfter)
    {
        labels << label;
    }
    void setProgress(qint64 done, qint64) override { steps << done; }
    void setLabel(const QString &label) override { labels << label; }
    bool wasCancelled() const override { return ++asked > cancelAfter; }
};

} // namespace

class TstBackgroundWork : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_labels.clear();
        m_steps.clear();
        SetProgressDelay(0);
        InstallProgressBoxes([this](const QString &label) {
            return std::make_unique<ScriptedBox>(label, m_labels, m_steps, m_cancelAfter);
        });
    }
    void cleanup()
    {
        InstallProgressBoxes({});
        SetProgressDelay(500);
    }

    void workDoneAtOnceShowsNoBox()
    {
        QVERIFY(WaitForWork(u"正在读取记录……"_qs, [] { return true; }));
        QCOMPARE(m_labels, QStringList());
    }

    // The events go on meanwhile: here they are what finishes the work.
    void workDoneBeforeTheDelayShowsNoBox()
    {
        SetProgressDelay(60 * 1000);
        bool done = false;
        QTimer::singleShot(30, [&] { done = true; });
        QVERIFY(WaitForWork(u"正在读取记录……"_qs, [&] { return done; }));
        QCOMPARE(m_labels, QStringList());
    }

    void theBoxFollowsTheWorkAndCancels()
    {
        m_cancelAfter = 3;
        qint64 done = 0;
        const bool finished = WaitForWork(
            u"正在导出工资记录……"_qs, [] { return false; },
            [&] {
                return WorkProgress{++done, 10, done >= 2 ? u"正在保存工作簿……"_qs : QString()};
            });
        QVERIFY(!finished);
        QCOMPARE(m_labels, (QStringList{u"正在导出工资记录……"_qs, u"正在保存工作簿……"_qs}));
        QCOMPARE(m_steps, (QList<qint64>{1, 2, 3, 4}));
    }

    // Jobs run on a thread of their own and are waited for at the end.
    void backgroundJobsRunElsewhere()
    {
        std::atomic<bool> ran = false;
        Qt::HANDLE thread = nullptr;
        RunInBackground([&] {
            thread = QThread::currentThreadId();
            ran = true;
            WakeWaits();
        });
        QVERIFY(WaitForWork(QString(), [&] { return ran.load(); }));
        FinishBackgroundWork();
        QVERIFY(thread != QThread::currentThreadId());
    }

private:
    QStringList m_labels;
    QList<qint64> m_steps;
    int m_cancelAfter = 0;
};

QTEST_GUILESS_MAIN(TstBackgroundWork)
#include "tst_background_work.moc"
