// Long work on a thread of its own: its progress reaches the box, a cancel in the box stops it and is
// told as a cancel, and what it throws comes back as its error.
#include "BackgroundWork.h"
#include "DbError.h"
#include "LongWork.h"

#include <QtTest>

namespace {

// Records the progress it is shown; cancelled at once when told to.
struct ScriptedBox final : ProgressBox {
    QList<qint64> &shown;
    bool cancels;
    ScriptedBox(QList<qint64> &shown, bool cancels) : shown(shown), cancels(cancels) {}
    void setProgress(qint64 done, qint64 total) override
    {
        if (total > 0 && (shown.isEmpty() || shown.last() != done))
            shown << done;
    }
    void setLabel(const QString &) override {}
    bool wasCancelled() const override { return cancels; }
};

constexpr int Steps = 5;

} // namespace

class TstLongWork : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_shown.clear();
        SetProgressDelay(0);
        InstallProgressBoxes(
            [this](const QString &) { return std::make_unique<ScriptedBox>(m_shown, m_cancels); });
    }
    void cleanup()
    {
        InstallProgressBoxes({});
        SetProgressDelay(500);
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("cancels");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("error");
        QTest::newRow("runs to its end") << false << false << true << false << QString();
        QTest::newRow("cancelled in the box") << true << false << false << true << QString();
        QTest::newRow("fails") << false << true << false << false << u"写入失败"_qs;
    }
    void outcomes()
    {
        QFETCH(bool, fails);
        QFETCH(bool, cancels);
        m_cancels = cancels;
        const LongWorkOutcome outcome = RunLongWork(u"正在核算……"_qs, [&](const auto &progress) {
            for (int step = 1; step <= Steps; ++step) {
                // Slow enough for the box to see the steps; a cancelled run stops at its next one.
                QThread::msleep(30);
                if (!progress(step, Steps))
                    throw DbError(u"已取消"_qs);
            }
            if (fails)
                throw DbError(u"写入失败"_qs);
        });
        QTEST(outcome.finished, "finished");
        QTEST(outcome.cancelled, "cancelled");
        QTEST(outcome.error, "error");
        if (!cancels) {
            QVERIFY(!m_shown.isEmpty());
            QVERIFY(std::is_sorted(m_shown.begin(), m_shown.end()) && m_shown.last() <= Steps);
        }
    }

private:
    QList<qint64> m_shown;
    bool m_cancels = false;
};

QTEST_MAIN(TstLongWork)
#include "tst_long_work.moc"
