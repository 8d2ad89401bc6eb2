// Opening a recordset and knowing its columns; its rows, moves and writes live in the files beside it.
#include "Recordset.h"

#include "DbError.h"
#include "KeyFeed.h"
#include "RecordsetShape.h"

#include <QSqlRecord>

namespace {

int pageRowsSetting = Recordset::DefaultPageRows;
int keptPagesSetting = Recordset::DefaultKeptPages;

} // namespace

void Recordset::setPaging(int pageRows, int keptPages)
{
    // Values too small are raised rather than refused: setPaging(0, 0) gives pages of one row and
    // two kept pages.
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
        const std::optional<StatementShape> shape = ShapeOf(statement);
        const CatalogTable *known = shape ? FindCatalogTable(shape->table) : nullptr;
        // Stays empty for a statement without a recognised shape, for a table the catalog does not
        // know, and for a view or table without a key; each of these is read whole.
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
    // Position 0 serves an empty result too: with no row 0, isBOF() and isEOF() are both true
    // there.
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
        // The key is only a filler here. m_keptRows stays 0 for a query read whole, so every row's
        // values remain in m_kept and none has to be found again by key.
        m_rows.push_back({id, 0});
        keep(id, RowValues(query, fieldCount()), false);
    }
    // next() returns false at the end and on an error alike; only lastError() tells a complete
    // result from one cut short.
    if (query.lastError().isValid())
        throw DbError(ErrorDescription(query.lastError()));
}

void Recordset::openKeyed(const CatalogTable &known, const QString &rowKey, const QString &tail,
                          Reading reading)
{
    m_keyName = rowKey;
    m_keyIsText = known.kindOf(rowKey) == ColumnKind::Text;
    m_pageRows = pageRowsSetting;
    // With the defaults, 100 rows a page and 20 pages, this is 2000 rows.
    m_keptRows = pageRowsSetting * keptPagesSetting;
    const QString from = u" FROM ["_qs + m_tableName + u']';
    // The same tail goes into the key query and into m_readStatement, so a stream made later reads
    // the rows in the order this recordset lists them.
    const QString ordered = OrderedTail(tail, rowKey);
    m_readStatement = u"SELECT *"_qs + from + ordered;
    const QString keys = u"SELECT ["_qs + rowKey + u']' + from + ordered;

    // The columns from a query that reads no row: the rows come a page at a time.
    takeColumns(RunQuery(m_connection, u"SELECT *"_qs + from + u" WHERE 1 = 0"_qs, {}).record(), &known);
    // Needs the names takeColumns() has just filled in. A key column missing from the result stops
    // the opening here, before any key is read.
    m_keyIndex = fieldIndex(rowKey);
    if (m_keyIndex < 0)
        throwUnknownField(rowKey);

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
        // The feed is given the connection's parameters, not the connection, because it reads on a
        // thread and a connection of its own.
        m_feed =
            std::make_unique<KeyFeed>(m_connection->params(), keys, m_parameters, m_keyIsText, m_pageRows);
        connect(m_feed.get(), &KeyFeed::arrived, this, &Recordset::takeArrivedKeys);
        // Opening goes on once the first key is in. A reading error already recorded is thrown in
        // its own words; without one, a failed wait is reported as a cancelled query.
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
    // For such an engine the names come from the table itself, matched to the result by position.
    // That holds only when both have the same number of columns; otherwise the result's own names
    // stay.
    if (known && m_connection->dialect().garblesResultColumnNames()) {
        const QSqlRecord tableRecord = m_connection->database().record(m_tableName);
        if (tableRecord.count() == columns)
            names = tableRecord;
    }
    for (int i = 0; i < columns; ++i) {
        m_columns << names.fieldName(i);
        m_names << CanonicalColumnName(names.fieldName(i));
        // The catalog's kind goes before the one derived from the result's field type, which
        // serves only columns the catalog does not know.
        m_kinds.append(known && known->kindOf(m_names.last()) ? *known->kindOf(m_names.last())
                                                              : KindOfField(record.field(i)));
    }
    // Setting m_table is what makes the recordset updatable: it takes a table, not a view, whose
    // key is among the columns. A view with a row key is still paged by key but stays read-only.
    if (known && !known->isView() && m_names.contains(known->key, Qt::CaseInsensitive))
        m_table = known;
}

// Defined here, where KeyFeed is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Recordset::~Recordset() = default;

void Recordset::Close()
{
    if (!isOpen())
        return;
    // Sent while rows, position and connection are still in place, so a slot can read the
    // recordset one last time.
    emit aboutToClose();
    // The feed goes before the rows, so that no more keys are added to lists already cleared.
    m_feed.reset();
    m_rows.clear();
    m_textKeys.clear();
    m_kept.clear();
    m_pending.clear();
    m_pos = 0;
    m_currentDeleted = false;
    // isOpen() looks at this pointer alone, so from here on requireOpen() throws and a second
    // Close() returns at once.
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
        throwNoCurrentRecord();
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
    // When a query returns two columns of the same name, the first one is found; the other can be
    // reached only by its index.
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

void Recordset::makeWriteOnly(int column, const QVariant &shown)
{
    // The key of an updatable recordset is refused, since its rows are found by it and the shown
    // text would take its place.
    if (column < 0 || column >= fieldCount() || column == keyColumn())
        throwUnknownField();
    m_writeOnly.insert(column, shown);
    for (auto &[id, k] : m_kept)
        k.values[column] = shown;
    // A value already typed into the column stays, because it is still to be saved; only its
    // original is replaced. Where the column is unchanged, both copies take the shown value.
    for (auto &[id, pending] : m_pending) {
        pending.originals[column] = shown;
        if (!pending.changed.testBit(column))
            pending.values[column] = shown;
    }
}

std::unique_ptr<Recordset> Recordset::Clone() const
{
    requireOpen();
    // The clone gets no feed of its own, so keys that had not arrived by now would be missing from
    // it for good.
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
    // A text key's RowRef holds an index into this list, so the copied rows need the list along
    // with them.
    clone->m_textKeys = m_textKeys;
    // The copied rows keep their bookmarks, so a bookmark taken here finds the same row in the
    // clone; counting on from the same number keeps new ones clear of those.
    clone->m_nextBookmark = m_nextBookmark;
    clone->m_writeOnly = m_writeOnly;
    clone->m_rows.reserve(m_rows.size());
    for (const RowRef &row : m_rows) {
        const auto pending = m_pending.find(row.id);
        // A row still being added is not in the table yet and is left out. Changed rows are copied
        // with their values as last read or written, without the pending change.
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
    // Only the parameters are handed over: a Qt database connection may be used only on the thread
    // that it belongs to, and the stream works on another.
    stream.m_params = m_connection->params();
    stream.m_statement = m_readStatement;
    stream.m_parameters = m_parameters;
    stream.m_names = m_names;
    for (int c = 0; c < fieldCount(); ++c)
        stream.m_kinds.append(fieldKind(c));
    stream.m_count = RecordCount();
    return stream;
}

void Recordset::throwNoCurrentRecord()
{
    throw DbError(
        QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"));
}

void Recordset::throwUnknownField(const QString &name)
{
    if (name.isEmpty())
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name));
}
