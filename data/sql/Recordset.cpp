#include "Recordset.h"

#include "Amount.h"
#include "BackgroundWork.h"
#include "DbError.h"
#include "Dialogs.h"
#include "KeyFeed.h"
#include "TypedText.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <functional>

namespace {

const QString NoCurrentRecord =
    QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。");
const QString Conflict = QStringLiteral("该记录已被其他用户修改或删除，本次修改未能保存。");
const QString ReadingRows = QStringLiteral("正在读取记录……");

int pageRowsSetting = Recordset::DefaultPageRows;
int keptPagesSetting = Recordset::DefaultKeptPages;

// After a fetch for display failed (a server gone), the grid shows the rows empty for this long
// before it asks again, rather than waiting on the server at every paint.
constexpr qint64 FetchPauseMs = 1000;

// "select * from T" with an optional where or order by: the one shape whose rows can be known by
// their key. A join or a column list is read whole, and read-only.
struct Shape {
    QString table;
    QString tail; // the where and order by, as written
};

std::optional<Shape> shapeOf(const QString &statement)
{
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|"[^"]+"|[^\s,;()\[\]"]+)\s*((?:(?:where|order\s+by)\s.*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    QString table = match.captured(1);
    if (table.startsWith(u'[') || table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2);
    return Shape{table, match.captured(2).trimmed()};
}

// The where and order by with the key last in the order, so that every row has one place: the
// statement's own order first, and the key among rows it does not tell apart.
QString orderedTail(const QString &tail, const QString &key)
{
    static const QRegularExpression orderBy(QStringLiteral(R"(\border\s+by\s)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral(R"(\s+(asc|desc)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString bracketed = u'[' + key + u']';
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = orderBy.globalMatch(tail); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return (tail.isEmpty() ? QString() : u' ' + tail) + u" ORDER BY "_qs + bracketed;
    // A key already in the order makes it total; named twice, SQL Server refuses the statement.
    for (QString item : tail.mid(last.capturedEnd()).split(u',')) {
        item = item.trimmed().remove(direction);
        if (item.startsWith(u'[') || item.startsWith(u'"'))
            item = item.mid(1, item.size() - 2);
        if (item.compare(key, Qt::CaseInsensitive) == 0)
            return u' ' + tail;
    }
    return u' ' + tail + u", "_qs + bracketed;
}

ColumnKind kindOfField(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return ColumnKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnKind::Amount;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColumnKind::Date;
    default:
        return ColumnKind::Text;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QList<QVariant> rowValues(const QSqlQuery &query, int columns)
{
    QList<QVariant> values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
        values.append(query.value(i));
    return values;
}

QString nextStreamConnectionName()
{
    static std::atomic<quint64> counter = 0;
    return QStringLiteral("karvelin-stream-%1").arg(++counter);
}

} // namespace

void Recordset::setPaging(int pageRows, int keptPages)
{
    pageRowsSetting = std::max(1, pageRows);
    keptPagesSetting = std::max(2, keptPages);
}

std::unique_ptr<Recordset> Recordset::open(ConnectionPtr connection, const QString &statement,
                                           const QVariantList &parameters, Reading reading)
{
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_connection = std::move(connection);
    rs->m_parameters = parameters;
    try {
        const std::optional<Shape> shape = shapeOf(statement);
        const CatalogTable *known = shape ? FindCatalogTable(shape->table) : nullptr;
        const QString rowKey = known ? (known->isView() ? known->rowKey : known->key) : QString();
        if (!rowKey.isEmpty()) {
            rs->m_tableName = shape->table;
            rs->openKeyed(*known, rowKey, shape->tail, reading);
        } else {
            rs->openWhole(statement, known);
        }
    } catch (...) {
        rs->m_connection.reset();
        throw;
    }
    rs->m_pos = 0;
    rs->m_opened = true;
    return rs;
}

void Recordset::openWhole(const QString &statement, const CatalogTable *known)
{
    QSqlQuery query = RunQuery(m_connection, statement, m_parameters);
    takeColumns(query.record(), known);
    m_readStatement = statement;
    while (query.next()) {
        const Bookmark id = m_nextBookmark++;
        m_rows.push_back({id, 0});
        keep(id, rowValues(query, fieldCount()), false);
    }
    if (query.lastError().isValid())
        throw DbError(ErrorDescription(query.lastError()));
}

void Recordset::openKeyed(const CatalogTable &known, const QString &rowKey, const QString &tail,
                          Reading reading)
{
    m_keyName = rowKey;
    m_keyIsText = known.kindOf(rowKey) == ColumnKind::Text;
    m_pageRows = pageRowsSetting;
    m_keptRows = pageRowsSetting * keptPagesSetting;
    const QString from = u" FROM ["_qs + m_tableName + u']';
    const QString ordered = orderedTail(tail, rowKey);
    m_readStatement = u"SELECT *"_qs + from + ordered;
    const QString keys = u"SELECT ["_qs + rowKey + u']' + from + ordered;

    // The columns from a query that reads no row: the rows come a page at a time.
    takeColumns(RunQuery(m_connection, u"SELECT *"_qs + from + u" WHERE 1 = 0"_qs, {}).record(), &known);
    m_keyIndex = fieldIndex(rowKey);
    if (m_keyIndex < 0)
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(rowKey));

    if (reading == Reading::AtOnce) {
        QSqlQuery query = RunQuery(m_connection, keys, m_parameters);
        while (query.next()) {
            RowRef row{m_nextBookmark++, 0};
            setKey(row, query.value(0));
            m_rows.push_back(row);
        }
        if (query.lastError().isValid())
            throw DbError(ErrorDescription(query.lastError()));
    } else {
        m_feed =
            std::make_unique<KeyFeed>(m_connection->params(), keys, m_parameters, m_keyIsText, m_pageRows);
        connect(m_feed.get(), &KeyFeed::arrived, this, &Recordset::takeArrivedKeys);
        if (!waitForKeys([this] { return !m_rows.empty(); }) || !m_feedError.isEmpty())
            throw DbError(m_feedError.isEmpty() ? QStringLiteral("查询已取消。") : m_feedError);
    }
    // The first page is read as the recordset opens, as every row was before: the current row
    // holds what the table held then.
    if (!m_rows.empty())
        kept(0, true);
}

void Recordset::takeColumns(const QSqlRecord &record, const CatalogTable *known)
{
    const int columns = record.count();
    QSqlRecord names = record;
    if (known && m_connection->dialect().garblesResultColumnNames()) {
        const QSqlRecord tableRecord = m_connection->database().record(m_tableName);
        if (tableRecord.count() == columns)
            names = tableRecord;
    }
    for (int i = 0; i < columns; ++i) {
        m_columns << names.fieldName(i);
        m_names << CanonicalColumnName(names.fieldName(i));
        m_kinds.append(known && known->kindOf(m_names.last()) ? *known->kindOf(m_names.last())
                                                              : kindOfField(record.field(i)));
    }
    if (known && !known->isView() && m_names.contains(known->key, Qt::CaseInsensitive))
        m_table = known;
}

Recordset::~Recordset() = default;

void Recordset::Close()
{
    if (!isOpen())
        return;
    emit aboutToClose();
    m_feed.reset();
    m_rows.clear();
    m_textKeys.clear();
    m_kept.clear();
    m_pending.clear();
    m_pos = 0;
    m_currentDeleted = false;
    m_connection.reset();
}

void Recordset::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("对象关闭时，不允许操作。"));
}

void Recordset::requireCurrentRow() const
{
    requireOpen();
    if (!hasCurrentRow())
        throw DbError(NoCurrentRecord);
}

void Recordset::requireUpdatable() const
{
    requireOpen();
    if (!isUpdatable())
        throw DbError(QStringLiteral("此记录集只能读取，不能修改：它不是一张表的全部列。"));
}

QString Recordset::tableName() const
{
    return m_table ? m_table->name : QString();
}

int Recordset::keyColumn() const
{
    return m_table ? fieldIndex(m_table->key) : -1;
}

int Recordset::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::optional<ColumnKind> Recordset::fieldKind(int column) const
{
    if (column < 0 || column >= m_kinds.size())
        return std::nullopt;
    return m_kinds[column];
}

// --- keys ------------------------------------------------------------------------------------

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
        ShowMessage(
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

// --- pages -----------------------------------------------------------------------------------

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
            keep(id, rowValues(query, fieldCount()), false);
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

Recordset::Pending *Recordset::pendingOf(int row)
{
    const auto it = m_pending.find(m_rows[row].id);
    return it == m_pending.end() ? nullptr : &it->second;
}

const Recordset::Pending *Recordset::pendingOf(int row) const
{
    const auto it = m_pending.find(m_rows[row].id);
    return it == m_pending.end() ? nullptr : &it->second;
}

bool Recordset::isAdding() const
{
    const Pending *pending = hasCurrentRow() ? pendingOf(m_pos) : nullptr;
    return pending && pending->adding;
}

bool Recordset::isEmptyNewRow() const
{
    return isAdding() && pendingOf(m_pos)->changed.count(true) == 0;
}

// --- position --------------------------------------------------------------------------------

int Recordset::AbsolutePosition() const
{
    if (m_currentDeleted || !rowExists(0))
        return PositionUnknown;
    if (m_pos < 0)
        return PositionBOF;
    if (!rowExists(m_pos))
        return PositionEOF;
    return m_pos + 1;
}

void Recordset::leaveCurrentRow()
{
    if (!hasCurrentRow() || !pendingOf(m_pos))
        return;
    // Nothing was typed into a new row: leaving it drops it rather than storing an empty row.
    if (isEmptyNewRow())
        dropAddedRow(m_pos);
    else
        saveRow(m_pos, true);
}

void Recordset::moveTo(int position)
{
    requireOpen();
    const bool droppingNewRow = isEmptyNewRow();
    leaveCurrentRow();
    if (droppingNewRow)
        position = std::min(position, knownRows());
    int target;
    if (position < 0)
        target = rowExists(0) ? -1 : 0;
    else if (rowExists(position))
        target = position;
    else
        target = knownRows(); // past the last row: every key is in by now
    // Fetched before the move, so that a fetch that fails leaves the recordset where it was.
    if (target >= 0 && target < knownRows())
        kept(target, true);
    m_currentDeleted = false;
    m_pos = target;
    emit MoveComplete();
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (!rowExists(0))
        throw DbError(NoCurrentRecord);
    moveTo(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    if (RecordCount() == 0)
        throw DbError(NoCurrentRecord);
    moveTo(RecordCount() - 1 - (isEmptyNewRow() ? 1 : 0));
}

void Recordset::MoveNext()
{
    requireOpen();
    if (isEOF())
        throw DbError(NoCurrentRecord);
    moveTo(m_currentDeleted ? m_pos : m_pos + 1);
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (isBOF())
        throw DbError(NoCurrentRecord);
    moveTo(m_pos - 1);
}

void Recordset::moveToRow(int row)
{
    requireOpen();
    if (!rowExists(row))
        throw DbError(NoCurrentRecord);
    if (row == m_pos && !m_currentDeleted)
        return;
    moveTo(row);
}

Recordset::Bookmark Recordset::bookmark() const
{
    requireCurrentRow();
    return m_rows[m_pos].id;
}

int Recordset::rowOfBookmark(Bookmark bookmark) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), bookmark,
                                     [](const RowRef &row, Bookmark b) { return row.id < b; });
    return it != m_rows.end() && it->id == bookmark ? int(it - m_rows.begin()) : -1;
}

void Recordset::setBookmark(Bookmark bookmark)
{
    requireOpen();
    if (rowOfBookmark(bookmark) < 0)
        throw DbError(QStringLiteral("书签无效：该记录已不在记录集中。"));
    // Saving or dropping the current row may move rows; look the bookmark up again afterwards.
    const Bookmark current = hasCurrentRow() ? m_rows[m_pos].id : 0;
    if (current == bookmark)
        return;
    leaveCurrentRow();
    const int row = rowOfBookmark(bookmark);
    if (row < 0)
        throw DbError(QStringLiteral("书签无效：该记录已不在记录集中。"));
    moveTo(row);
}

// --- fields ----------------------------------------------------------------------------------

QVariant Recordset::value(int column) const
{
    requireCurrentRow();
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    if (const Pending *pending = pendingOf(m_pos))
        return pending->values[column];
    const Kept *k = kept(m_pos, true);
    return k ? k->values[column] : QVariant();
}

QVariant Recordset::value(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name));
    return value(column);
}

QVariant Recordset::valueAt(int row, int column) const
{
    if (row < 0 || row >= knownRows() || column < 0 || column >= fieldCount())
        return {};
    if (isWriteOnly(column))
        return m_writeOnly.value(column);
    if (const Pending *pending = pendingOf(row))
        return pending->values[column];
    const Kept *k = kept(row, false);
    return k ? k->values[column] : QVariant();
}

QVariant Recordset::storedValueAt(int row, int column) const
{
    if (row < 0 || row >= knownRows() || column < 0 || column >= fieldCount())
        return {};
    if (const Pending *pending = pendingOf(row))
        return pending->adding ? QVariant() : pending->originals[column];
    return valueAt(row, column);
}

bool Recordset::isRowGone(int row) const
{
    if (row < 0 || row >= knownRows())
        return false;
    const auto it = m_kept.find(m_rows[row].id);
    return it != m_kept.end() && it->second.gone;
}

void Recordset::makeWriteOnly(int column, const QVariant &shown)
{
    if (column < 0 || column >= fieldCount() || column == keyColumn())
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    m_writeOnly.insert(column, shown);
    for (auto &[id, k] : m_kept)
        k.values[column] = shown;
    for (auto &[id, pending] : m_pending) {
        pending.originals[column] = shown;
        if (!pending.changed.testBit(column))
            pending.values[column] = shown;
    }
}

void Recordset::setValue(int column, const QVariant &value)
{
    requireCurrentRow();
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    requireUpdatable();
    // Writing a field starts an edit of the row even when the value stays the same; what acts on
    // WillChangeRecord (a roll-up) is run for it. Only a value that differs is written to the table.
    if (!pendingOf(m_pos)) {
        emit WillChangeRecord(ChangeReason::FirstChange);
        if (!hasCurrentRow())
            throw DbError(NoCurrentRecord);
        const QList<QVariant> stored = kept(m_pos, true)->values;
        m_pending[m_rows[m_pos].id] = Pending{stored, stored, QBitArray(fieldCount()), false};
    }
    if (sameValue(valueAt(m_pos, column), value))
        return;
    Pending &pending = *pendingOf(m_pos);
    pending.values[column] = value;
    pending.changed.setBit(column);
    emit fieldChanged(column);
    emit rowChanged(m_pos);
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name));
    setValue(column, value);
}

// --- changes ---------------------------------------------------------------------------------

void Recordset::AddNew()
{
    requireUpdatable();
    // A new row goes after the last one, which must be known first.
    waitForAllKeys();
    if (hasCurrentRow() && pendingOf(m_pos))
        saveRow(m_pos, true);
    emit WillChangeRecord(ChangeReason::AddNew);
    const Bookmark id = m_nextBookmark++;
    const QList<QVariant> empty(fieldCount());
    m_pending[id] = Pending{empty, empty, QBitArray(fieldCount()), true};
    const int index = knownRows();
    emit rowsAboutToBeInserted(index, index);
    m_rows.push_back({id, 0});
    emit rowsInserted();
    m_rowBeforeAdd = hasCurrentRow() ? m_pos : -1;
    m_currentDeleted = false;
    m_pos = index;
    emit MoveComplete();
}

void Recordset::Update()
{
    requireCurrentRow();
    if (pendingOf(m_pos))
        saveRow(m_pos);
}

void Recordset::UpdateBatch()
{
    requireOpen();
    // Bookmarks increase along the rows: in row order, as the rows stand.
    std::vector<Bookmark> changed;
    for (const auto &[id, pending] : m_pending)
        changed.push_back(id);
    for (const Bookmark id : changed) {
        const int row = rowOfBookmark(id);
        if (row >= 0 && m_pending.count(id) != 0)
            saveRow(row);
    }
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (!hasCurrentRow() || !pendingOf(m_pos))
        return;
    emit WillChangeRecord(ChangeReason::UndoUpdate);
    const Pending *pending = hasCurrentRow() ? pendingOf(m_pos) : nullptr;
    if (!pending)
        return;
    if (pending->adding) {
        dropAddedRow(m_pos);
        const int back = m_rowBeforeAdd;
        m_pos = back >= 0 && back < knownRows() ? back : knownRows();
        emit MoveComplete();
        return;
    }
    const QBitArray changed = pending->changed;
    m_pending.erase(m_rows[m_pos].id);
    for (int column = 0; column < fieldCount(); ++column)
        if (changed.testBit(column))
            emit fieldChanged(column);
    emit rowChanged(m_pos);
}

void Recordset::Delete()
{
    requireCurrentRow();
    requireUpdatable();
    emit WillChangeRecord(ChangeReason::Delete);
    if (!hasCurrentRow())
        throw DbError(NoCurrentRecord);
    const RowRef row = m_rows[m_pos];
    const Pending *pending = pendingOf(m_pos);
    if (!(pending && pending->adding)) {
        QSqlQuery query =
            RunQuery(m_connection,
                     u"DELETE FROM ["_qs + m_tableName + u"] WHERE "_qs +
                         m_connection->dialect().quoteIdentifier(m_columns[keyColumn()]) + u" = ?"_qs,
                     {keyOf(row)});
        if (query.numRowsAffected() == 0)
            throw DbError(Conflict);
    }
    emit rowsAboutToBeRemoved(m_pos, m_pos);
    m_rows.erase(m_rows.begin() + m_pos);
    m_pending.erase(row.id);
    m_kept.erase(row.id);
    emit rowsRemoved();
    m_currentDeleted = true;
}

void Recordset::dropAddedRow(int row)
{
    const Bookmark id = m_rows[row].id;
    emit rowsAboutToBeRemoved(row, row);
    m_rows.erase(m_rows.begin() + row);
    m_pending.erase(id);
    m_kept.erase(id);
    emit rowsRemoved();
}

void Recordset::saveRow(int index, bool leaving)
{
    requireUpdatable();
    if (const Pending *before = pendingOf(index))
        requireWritable(*before);
    emit WillChangeRecord(ChangeReason::Update);
    // The handler may have let keys come in: the row is looked up again.
    auto pending = m_pending.find(m_rows[index].id);
    if (pending == m_pending.end())
        return;
    if (m_rowCheck)
        if (const QString refusal = m_rowCheck(*this, index); !refusal.isEmpty())
            throw DbError(refusal);
    if (pending->second.adding)
        insertRow(m_rows[index], pending->second);
    else if (pending->second.changed.count(true) > 0)
        updateRow(m_rows[index], pending->second);
    m_pending.erase(pending);
    // A row being left is shown anew by the move that follows; shown now, a control that answers
    // by writing (the salary calculation) would leave it changed behind the move.
    if (index == m_pos && !m_currentDeleted && !leaving)
        for (int column = 0; column < fieldCount(); ++column)
            emit fieldChanged(column);
    emit rowChanged(index);
    emit rowSaved(index);
}

void Recordset::refreshRows(const QVariantList &keys)
{
    requireOpen();
    if (m_keyName.isEmpty())
        return; // read whole, and never written to
    QSet<QString> wanted;
    for (const QVariant &key : keys)
        wanted.insert(key.toString());
    for (int index = 0; index < knownRows(); ++index) {
        const RowRef &row = m_rows[index];
        if (!wanted.contains(keyOf(row).toString()))
            continue;
        if (m_pending.count(row.id) != 0) {
            rebasePending(index);
            continue;
        }
        // Fetched anew when next shown; the current row at once, as its boxes show it. A row that
        // is gone meanwhile keeps what it showed, marked gone, so that the next write of it is
        // refused as a conflict rather than clearing the boxes.
        const auto before = m_kept.find(row.id);
        std::optional<QList<QVariant>> shown;
        if (before != m_kept.end()) {
            shown = std::move(before->second.values);
            m_kept.erase(before);
        }
        if (index == m_pos) {
            if (const Kept *now = kept(index, true); now->gone && shown)
                keep(row.id, std::move(*shown), true);
            for (int column = 0; column < fieldCount(); ++column)
                emit fieldChanged(column);
        }
        emit rowChanged(index);
    }
}

// A row being edited that the program itself wrote meanwhile (its pay, recalculated as a record
// was saved) takes what the table now holds as what its edit started from, where that leaves the
// edit meaning the same: a column the edit has not touched, and a column the table already holds
// as the edit would write it, which is then no change at all. A column that the table holds
// otherwise than both the edit and its start stays as it was, and its save is refused as a
// conflict, as a change made elsewhere should be.
void Recordset::rebasePending(int index)
{
    const Bookmark id = m_rows[index].id;
    Pending &pending = m_pending.at(id);
    if (pending.adding)
        return;
    m_kept.erase(id);
    const Kept *now = kept(index, true);
    if (now->gone)
        return;
    const QList<QVariant> stored = now->values;
    // The fetch may have made room by dropping pages: the edit is looked up again.
    Pending &edit = m_pending.at(id);
    QList<int> shownAnew;
    for (int column = 0; column < fieldCount(); ++column) {
        if (isWriteOnly(column))
            continue;
        if (!edit.changed.testBit(column)) {
            if (!storedSame(column, edit.values[column], stored[column]))
                shownAnew << column;
            edit.values[column] = stored[column];
            edit.originals[column] = stored[column];
        } else if (storedSame(column, edit.values[column], stored[column])) {
            edit.originals[column] = stored[column];
            edit.changed.clearBit(column);
        }
    }
    if (index == m_pos)
        for (int column : shownAnew)
            emit fieldChanged(column);
    emit rowChanged(index);
}

bool Recordset::storedSame(int column, const QVariant &a, const QVariant &b) const
{
    // An amount comes back in the engine's form ("93.0000", 93, 93.0): the same amount is the same.
    if (m_kinds.value(column) == ColumnKind::Amount && !a.isNull() && !b.isNull()) {
        const std::optional<Amount> x = Amount::fromVariant(a), y = Amount::fromVariant(b);
        if (x && y)
            return *x == *y;
    }
    return sameValue(a, b);
}

// What the table cannot take is refused before anything is sent, in words that name the column
// rather than in the server's: a text longer than its column, on every engine alike (SQLite would
// take it), and a change of a stored row's generated key where the engine allows none.
void Recordset::requireWritable(const Pending &pending) const
{
    const int key = keyColumn();
    if (!pending.adding && m_table->generatedKey && pending.changed.testBit(key) &&
        !m_connection->dialect().updatesGeneratedKey())
        throw DbError(QStringLiteral("“%1”是数据库生成的编号，已保存的记录不能修改它。").arg(m_names[key]));
    for (int column = 0; column < fieldCount(); ++column) {
        if (!pending.changed.testBit(column))
            continue;
        const CatalogColumn *known = m_table->column(m_names[column]);
        const QVariant &value = pending.values[column];
        if (!known || value.metaType().id() != QMetaType::QString)
            continue;
        if (const QString refusal = TextWidthRefusal(*known, value.toString()); !refusal.isEmpty())
            throw DbError(refusal);
    }
}

void Recordset::insertRow(RowRef &row, Pending &pending)
{
    QStringList columns;
    QVariantList values;
    for (int column = 0; column < fieldCount(); ++column)
        if (pending.changed.testBit(column)) {
            columns << m_columns[column];
            values << pending.values[column];
        }
    const int key = keyColumn();
    const bool byHand = m_table->generatedKey && pending.changed.testBit(key);
    const bool generated = m_table->generatedKey && !byHand;
    const Dialect &dialect = m_connection->dialect();
    const auto insert = [&] {
        return RunQuery(m_connection,
                        dialect.insertStatement(m_tableName, columns, generated ? m_columns[key] : QString()),
                        values);
    };
    QSqlQuery query = byHand ? writeKeyByHand(true, pending.values[key], insert) : insert();
    QVariant keyValue = pending.values[key];
    if (generated)
        keyValue =
            dialect.insertReturnsKey() ? (query.next() ? query.value(0) : QVariant()) : query.lastInsertId();
    rereadRow(row, keyValue, pending);
}

void Recordset::updateRow(RowRef &row, Pending &pending)
{
    const Dialect &dialect = m_connection->dialect();
    QStringList assignments;
    QStringList conditions;
    QVariantList values;
    QVariantList originals;
    const int key = keyColumn();
    conditions << dialect.quoteIdentifier(m_columns[key]) + u" = ?"_qs;
    originals << keyOf(row);
    for (int column = 0; column < fieldCount(); ++column) {
        if (!pending.changed.testBit(column))
            continue;
        const QString name = dialect.quoteIdentifier(m_columns[column]);
        assignments << name + u" = ?"_qs;
        values << pending.values[column];
        if (column == key || isWriteOnly(column))
            continue;
        // Found by its original value too: if another copy changed this column meanwhile, no row
        // matches and nothing is written.
        if (pending.originals[column].isNull()) {
            conditions << name + u" IS NULL"_qs;
        } else {
            conditions << name + u" = ?"_qs;
            originals << pending.originals[column];
        }
    }
    const auto update = [&] {
        QSqlQuery query = RunQuery(m_connection,
                                   u"UPDATE ["_qs + m_tableName + u"] SET "_qs + assignments.join(u", "_qs) +
                                       u" WHERE "_qs + conditions.join(u" AND "_qs),
                                   values + originals);
        if (query.numRowsAffected() == 0)
            throw DbError(Conflict);
        return query;
    };
    if (m_table->generatedKey && pending.changed.testBit(key))
        writeKeyByHand(false, pending.values[key], update);
    else
        update();
    rereadRow(row, pending.values[key], pending);
}

QSqlQuery Recordset::writeKeyByHand(bool inserting, const QVariant &key,
                                    const std::function<QSqlQuery()> &write)
{
    const Dialect::KeyByHand steps =
        m_connection->dialect().keyByHand(m_tableName, m_columns[keyColumn()], inserting);
    if (steps.before.isEmpty() && steps.after.isEmpty())
        return write();
    m_connection->checkBeforeStatement();
    QSqlDatabase db = m_connection->database();
    if (!db.transaction())
        throw DbError(ErrorDescription(db.lastError()));
    try {
        if (!steps.before.isEmpty())
            RunQuery(m_connection, steps.before, {});
        QSqlQuery query = write();
        if (!steps.after.isEmpty())
            RunQuery(m_connection, steps.after, steps.afterTakesKey ? QVariantList{key} : QVariantList{});
        if (!db.commit())
            throw DbError(ErrorDescription(db.lastError()));
        return query;
    } catch (const DbError &) {
        if (!steps.undo.isEmpty()) {
            try {
                RunQuery(m_connection, steps.undo, {});
            } catch (const DbError &) {
                // A link that failed has lost the session, and the setting with it.
            }
        }
        db.rollback();
        throw;
    }
}

// Takes the row as the table now holds it, so that what the row shows and the originals the next
// update is checked against are the stored values (a default, the engine's form of an amount).
void Recordset::rereadRow(RowRef &row, const QVariant &key, const Pending &pending)
{
    QStringList columns;
    QList<int> read; // the columns asked for, in their order; write-only ones are never read
    const Dialect &dialect = m_connection->dialect();
    for (int column = 0; column < fieldCount(); ++column)
        if (!isWriteOnly(column)) {
            columns << dialect.quoteIdentifier(m_columns[column]);
            read << column;
        }
    QSqlQuery query =
        RunQuery(m_connection,
                 u"SELECT "_qs + columns.join(u", "_qs) + u" FROM ["_qs + m_tableName + u"] WHERE "_qs +
                     dialect.quoteIdentifier(m_columns[keyColumn()]) + u" = ?"_qs,
                 {key});
    QList<QVariant> stored = pending.values;
    stored[keyColumn()] = key;
    if (query.next())
        for (int i = 0; i < read.size(); ++i)
            stored[read[i]] = query.value(i);
    setKey(row, stored[keyColumn()]);
    keep(row.id, std::move(stored), false);
}

std::unique_ptr<Recordset> Recordset::Clone() const
{
    requireOpen();
    waitForAllKeys();
    std::unique_ptr<Recordset> clone(new Recordset);
    clone->m_connection = m_connection;
    clone->m_table = m_table;
    clone->m_tableName = m_tableName;
    clone->m_readStatement = m_readStatement;
    clone->m_parameters = m_parameters;
    clone->m_names = m_names;
    clone->m_columns = m_columns;
    clone->m_kinds = m_kinds;
    clone->m_keyName = m_keyName;
    clone->m_keyIndex = m_keyIndex;
    clone->m_keyIsText = m_keyIsText;
    clone->m_pageRows = m_pageRows;
    clone->m_keptRows = m_keptRows;
    clone->m_textKeys = m_textKeys;
    clone->m_nextBookmark = m_nextBookmark;
    clone->m_writeOnly = m_writeOnly;
    clone->m_rows.reserve(m_rows.size());
    for (const RowRef &row : m_rows) {
        const auto pending = m_pending.find(row.id);
        if (pending != m_pending.end() && pending->second.adding)
            continue;
        clone->m_rows.push_back(row);
        if (const auto k = m_kept.find(row.id); k != m_kept.end())
            clone->m_kept.insert(*k);
    }
    clone->m_pos = 0;
    clone->m_opened = true;
    return clone;
}

RecordStream Recordset::stream() const
{
    requireOpen();
    RecordStream stream;
    stream.m_params = m_connection->params();
    stream.m_statement = m_readStatement;
    stream.m_parameters = m_parameters;
    stream.m_names = m_names;
    for (int c = 0; c < fieldCount(); ++c)
        stream.m_kinds.append(fieldKind(c));
    stream.m_count = RecordCount();
    return stream;
}

// --- RecordStream ----------------------------------------------------------------------------

RecordStream::~RecordStream()
{
    finish();
}

RecordStream::RecordStream(RecordStream &&other) noexcept
{
    *this = std::move(other);
}

RecordStream &RecordStream::operator=(RecordStream &&other) noexcept
{
    finish();
    m_params = std::move(other.m_params);
    m_statement = std::move(other.m_statement);
    m_parameters = std::move(other.m_parameters);
    m_names = std::move(other.m_names);
    m_kinds = std::move(other.m_kinds);
    m_count = other.m_count;
    m_read = other.m_read;
    m_connectionName = std::exchange(other.m_connectionName, QString());
    m_query = std::move(other.m_query);
    return *this;
}

void RecordStream::start()
{
    finish();
    m_connectionName = nextStreamConnectionName();
    QSqlDatabase db = OpenDatabase(m_params, m_connectionName);
    Dialect::of(m_params.engine).prepareSequentialRead(db);
    m_query =
        std::make_unique<QSqlQuery>(RunQueryOn(db, Dialect::of(m_params.engine), m_statement, m_parameters));
    m_read = 0;
}

bool RecordStream::next(QList<QVariant> &values)
{
    if (!m_query || m_read >= m_count)
        return false;
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            throw DbError(ErrorDescription(m_query->lastError()));
        return false;
    }
    values = rowValues(*m_query, int(m_names.size()));
    ++m_read;
    return true;
}

void RecordStream::finish()
{
    m_query.reset();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(std::exchange(m_connectionName, QString()));
}
