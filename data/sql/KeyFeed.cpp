/*
 * Reads the keys of a query on a background thread, over a connection of its own, and hands them
 * to the feed's owner in batches. The worker and the feed share one State: publish() appends to it
 * under the mutex and queues an arrived() call, and take() empties it. Because both hold the State
 * by shared pointer, the worker can finish after the feed is gone.
 */
#include "KeyFeed.h"

#include "Database.h"
#include "DbError.h"
#include "BackgroundWork.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <atomic>
#include <mutex>

namespace {

// A batch goes over at least this often while keys come in, so that the grid's scroll bar grows
// smoothly; and at most this large, so that taking one never holds up the window.
constexpr int BatchMs = 30;
constexpr size_t BatchKeys = 1 << 16;

QString nextFeedConnectionName()
{
    // Atomic because several feeds may start at once, and Qt replaces a connection when its name
    // is used again.
    static std::atomic<quint64> counter = 0;
    return QStringLiteral("karvelin-keys-%1").arg(++counter);
}

} // namespace

struct KeyFeed::State {
    std::mutex mutex;
    Batch arrived;               // taken by the owner
    QObject *notifier = nullptr; // the feed, while it lives
    bool signalled = false;      // an arrived() is on its way
    std::atomic<bool> stopped = false;

    void publish(Batch &batch)
    {
        std::lock_guard lock(mutex);
        std::move(batch.numbers.begin(), batch.numbers.end(), std::back_inserter(arrived.numbers));
        std::move(batch.texts.begin(), batch.texts.end(), std::back_inserter(arrived.texts));
        arrived.last = batch.last;
        arrived.error = batch.error;
        batch.numbers.clear();
        batch.texts.clear();
        // One queued call covers everything published until take() resets the flag, so a fast
        // query does not flood the event loop.
        if (notifier && !signalled) {
            signalled = true;
            QMetaObject::invokeMethod(notifier, "arrived", Qt::QueuedConnection);
        }
    }
};

KeyFeed::KeyFeed(const ConnectionParams &params, const QString &statement, const QVariantList &parameters,
                 bool textKeys, int firstBatch)
    : m_state(std::make_shared<State>())
{
    // Set before the worker starts, so that even its first batch finds someone to notify.
    m_state->notifier = this;
    RunInBackground([state = m_state, params, statement, parameters, textKeys, firstBatch] {
        Batch batch;
        const QString name = nextFeedConnectionName();
        try {
            QSqlDatabase db = OpenDatabase(params, name);
            Dialect::of(params.engine).prepareSequentialRead(db);
            QSqlQuery query = RunQueryOn(db, Dialect::of(params.engine), statement, parameters);
            QElapsedTimer since;
            since.start();
            size_t read = 0;
            bool firstSent = false;
            while (!state->stopped && query.next()) {
                if (textKeys)
                    batch.texts.push_back(query.value(0).toString());
                else
                    batch.numbers.push_back(query.value(0).toLongLong());
                ++read;
                const size_t held = textKeys ? batch.texts.size() : batch.numbers.size();
                // With firstBatch 50, the 50th key sends the first batch at once; after that the
                // clock is read only when the total reaches a multiple of 1024, which keeps the
                // cost per row low.
                if ((!firstSent && read >= size_t(firstBatch)) || held >= BatchKeys ||
                    (read % 1024 == 0 && since.elapsed() >= BatchMs)) {
                    firstSent = true;
                    state->publish(batch);
                    since.restart();
                }
            }
            if (!state->stopped && query.lastError().isValid())
                batch.error = ErrorDescription(query.lastError());
        } catch (const DbError &error) {
            batch.error = error.description();
        }
        // The query and the database handle went out of scope with the try block; Qt requires that
        // before a connection is removed.
        QSqlDatabase::removeDatabase(name);
        // Sent after success, error and stop alike, so that the owner always learns of the end.
        batch.last = true;
        state->publish(batch);
    });
}

KeyFeed::~KeyFeed()
{
    stop();
    // publish() uses the notifier under this mutex, so once it is cleared here the worker cannot
    // reach a destroyed feed.
    std::lock_guard lock(m_state->mutex);
    m_state->notifier = nullptr;
}

KeyFeed::Batch KeyFeed::take()
{
    std::lock_guard lock(m_state->mutex);
    Batch batch = std::move(m_state->arrived);
    m_state->arrived = {};
    // The end mark survives the take, so later calls still report it; keys and error are handed
    // over once.
    m_state->arrived.last = batch.last;
    m_state->signalled = false;
    return batch;
}

void KeyFeed::stop()
{
    // Only raises a flag that the worker checks between rows; it neither waits nor interrupts a
    // running statement.
    m_state->stopped = true;
}
