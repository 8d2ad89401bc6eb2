// Rows known by their keys with their values fetched a page at a time: a large table opens at once.
#include "Recordset.h"

#include "BackgroundWork.h"
#include "DbError.h"
#include "KeyFeed.h"
#include "RecordsetShape.h"

#include <QDateTime>
#include <QHash>

namespace {

const QString ReadingRows = QStringLiteral("正在读取记录……");

// After a fetch for display failed (a server gone), the grid shows the rows empty for this long
// before it asks again, rather than waiting on the server at every paint.
constexpr qint64 FetchPauseMs = 1000;

} // namespace

QVariant Recordset::keyOf(const RowRef &row) const
{
    if (m_keyIsText)
        return m_textKeys[size_t(row.key)];
    return qlonglong(row.key);
}

void Recordset::setKey(RowRef &row, const QVariant &key)
{
    if (m_keyIsText) {
        row.key = qint64(m_textKeys.size());
        m_textKeys.push_back(key.toString());
    } else {
        row.key = key.toLongLong();
    }
}

void Recordset::takeArrivedKeys()
{
    if (!m_feed)
        return;
    KeyFeed::Batch batch = m_feed->take();
    const size_t arrived = m_keyIsText ? batch.texts.size() : batch.numbers.size();
    if (arrived > 0) {
        const int first = knownRows();
        emit rowsAboutToBeAppended(first, first + int(arrived) - 1);
        m_rows.reserve(m_rows.size() + arrived);
        for (size_t i = 0; i < arrived; ++i) {
            RowRef row{m_nextBookmark++, 0};
            if (m_keyIsText) {
                row.key = qint64(m_textKeys.size());
                m_textKeys.push_back(std::move(batch.texts[i]));
            } else {
                row.key = batch.numbers[i];
            }
            m_rows.push_back(row);
        }
        emit rowsAppended();
    }
    if (!batch.last)
        return;
    m_feed.reset();
    if (batch.error.isEmpty())
        return;
    m_feedError = batch.error;
    // While it opens, the error is the open's; later, the rows read so far are all there is.
    if (m_opened)
        emit readingFailed(
            QStringLiteral("读取记录时出错，只读到了 %1 条记录：%2").arg(knownRows()).arg(batch.error));
}

bool Recordset::waitForKeys(const std::function<bool()> &enough) const
{
    if (!m_feed || enough())
        return true;
    const bool waited = WaitForWork(
        ReadingRows, [&] { return !m_feed || enough(); },
        [this] {
            return WorkProgress{knownRows(), 0, {}};
        });
    if (!waited) {
        // Cancelled: the rows read so far are the recordset's rows.
        m_feed.reset();
        return false;
    }
    return true;
}

void Recordset::waitForAllKeys() const
{
    waitForKeys([] { return false; });
}

bool Recordset::rowExists(int row) const
{
    if (row < 0)
        return false;
    if (row < knownRows())
        return true;
    waitForKeys([this, row] { return row < knownRows(); });
    return row < knownRows();
}

int Recordset::RecordCount() const
{
    waitForAllKeys();
    return knownRows();
}

bool Recordset::pinned(Bookmark id) const
{
    return (hasCurrentRow() && m_rows[m_pos].id == id) || m_pending.count(id) != 0;
}

void Recordset::keep(Bookmark id, QList<QVariant> values, bool gone) const
{
    Kept &k = m_kept[id];
    k.values = std::move(values);
    // A write-only column's value read with the row never stays.
    for (auto it = m_writeOnly.cbegin(); it != m_writeOnly.cend(); ++it)
        k.values[it.key()] = it.value();
    k.gone = gone;
    k.used = ++m_useCounter;
}

void Recordset::dropOldPages() const
{
    if (m_keptRows == 0 || m_kept.size() <= size_t(m_keptRows))
        return;
    // Down to a page below the limit at once, so that the sorting happens once a page; the current
    // row and changed rows stay whatever their age, and the page just fetched is the newest.
    std::vector<std::pair<quint64, Bookmark>> byUse;
    byUse.reserve(m_kept.size());
    for (const auto &[id, k] : m_kept)
        if (!pinned(id))
            byUse.emplace_back(k.used, id);
    std::sort(byUse.begin(), byUse.end());
    const size_t keep = size_t(std::max(m_keptRows - m_pageRows, m_pageRows));
    for (size_t i = 0; i + keep < byUse.size(); ++i)
        m_kept.erase(byUse[i].second);
}

void Recordset::fetchPage(int row) const
{
    const int first = row - row % m_pageRows;
    const int last = std::min(first + m_pageRows, knownRows());
    // The rows of the page not kept, by key: the integer key itself, or the text key.
    QHash<qint64, Bookmark> wantedNumbers;
    QHash<QString, Bookmark> wantedTexts;
    QVariantList keys;
    for (int i = first; i < last; ++i) {
        const RowRef &r = m_rows[i];
        const auto pending = m_pending.find(r.id);
        if (m_kept.count(r.id) != 0 || (pending != m_pending.end() && pending->second.adding))
            continue;
        if (m_keyIsText)
            wantedTexts.insert(m_textKeys[size_t(r.key)], r.id);
        else
            wantedNumbers.insert(r.key, r.id);
        keys.append(keyOf(r));
    }
    if (keys.isEmpty())
        return;
    const QString statement = u"SELECT * FROM ["_qs + m_tableName + u"] WHERE ["_qs + m_keyName +
                              u"] IN ("_qs + QStringList(keys.size(), u"?"_qs).join(u", "_qs) + u')';
    QSqlQuery query = RunQuery(m_connection, statement, keys);
    while (query.next()) {
        const QVariant key = query.value(m_keyIndex);
        Bookmark id = 0;
        if (m_keyIsText)
            id = wantedTexts.take(key.toString());
        else
            id = wantedNumbers.take(key.toLongLong());
        if (id != 0)
            keep(id, RowValues(query, fieldCount()), false);
    }
    if (query.lastError().isValid())
        throw DbError(ErrorDescription(query.lastError()));
    // Deleted by another copy since the keys were read: the row stays in its place, gone, with
    // nothing but its key.
    const auto gone = [this](Bookmark id, const QVariant &key) {
        QList<QVariant> values(fieldCount());
        values[m_keyIndex] = key;
        keep(id, std::move(values), true);
    };
    for (auto it = wantedNumbers.cbegin(); it != wantedNumbers.cend(); ++it)
        gone(*it, qlonglong(it.key()));
    for (auto it = wantedTexts.cbegin(); it != wantedTexts.cend(); ++it)
        gone(*it, it.key());
    dropOldPages();
}

const Recordset::Kept *Recordset::kept(int row, bool throwOnFailure) const
{
    const Bookmark id = m_rows[row].id;
    auto it = m_kept.find(id);
    if (it == m_kept.end()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (!throwOnFailure && now < m_noFetchBefore)
            return nullptr;
        try {
            fetchPage(row);
        } catch (const DbError &) {
            if (throwOnFailure)
                throw;
            m_noFetchBefore = now + FetchPauseMs;
            return nullptr;
        }
        it = m_kept.find(id);
        if (it == m_kept.end())
            return nullptr;
    }
    it->second.used = ++m_useCounter;
    return &it->second;
}
