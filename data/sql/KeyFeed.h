#pragma once

#include "ConnectionString.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

// The keys of a query's rows, read on a thread and a connection of their own and handed over in
// batches, so that a large result shows its first rows while the rest are still being read.
class KeyFeed : public QObject {
    Q_OBJECT
public:
    struct Batch {
        std::vector<qint64> numbers; // integer keys
        std::vector<QString> texts;  // text keys
        bool last = false;           // the query has ended (or failed, or was stopped)
        QString error;               // why it failed; empty when it did not
    };

    // `statement` selects one column, the key, in the order the rows are to have. The first batch
    // comes as soon as `firstBatch` keys are read, the rest now and then.
    KeyFeed(const ConnectionParams &params, const QString &statement, const QVariantList &parameters,
            bool textKeys, int firstBatch);
    // Stops the reading; its thread ends on its own.
    ~KeyFeed() override;

    // The keys that arrived since the last call, in order.
    Batch take();
    void stop();

signals:
    // Something arrived; comes on this object's thread.
    void arrived();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
