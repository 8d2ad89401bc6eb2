/*
 * Reads a query's rows into memory and writes edits back to the one table they came from. open()
 * decides from the statement and the catalog whether rows can be written. setValue() and AddNew()
 * collect a change in the row's pending copy; moves, Update() and UpdateBatch() send it through
 * saveRow(), which inserts or updates and then rereads the row from the table. A failed write
 * throws before the pending copy is cleared or the position moves. Signals are emitted in the
 * middle of these operations and their handlers may call back, so some methods check the current
 * row again after emitting.
 */
#include "Recordset.h"

#include <QSet>

#include "DbError.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace {

const QString NoCurrentRecord =
    QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。");
const QString Conflict = QStringLiteral("该记录已被其他用户修改或删除，本次修改未能保存。");

// "select * from T" with an optional where or order by: the one shape whose rows can be written
// back. A join, a view or a column list gives a read-only recordset.
QString baseTableOf(const QString &statement)
{
    // The dot also matches line breaks, so a condition may run over several lines. "select * from
    // [Pay] where Id = 3" gives Pay, while "select * from A, B" gives an empty name.
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|"[^"]+"|[^\s,;()\[\]"]+)\s*(?:(?:where|order\s+by)\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(statement);
    if (!match.hasMatch())
        return {};
    QString table = match.captured(1);
    if (table.startsWith(u'[') || table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2);
    return table;
}

// Used where the catalog gives no kind for a column. Types not listed, such as strings and
// booleans, count as text.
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

// Two nulls are equal whatever types their variants carry, and null differs from every value, so
// going from null to 0 is a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

std::unique_ptr<Recordset> Recordset::open(ConnectionPtr connection, const QString &statement,
                                           const QVariantList &parameters)
{
    std::unique_ptr<Recordset> rs(new Recordset);
    QSqlQuery query = RunQuery(connection, statement, parameters);
    const QSqlRecord record = query.record();
    const int columns = record.count();

    rs->m_tableName = baseTableOf(statement);
    const CatalogTable *known = FindCatalogTable(rs->m_tableName);
    QSqlRecord names = record;
    // Names from the table's own record replace the result's only when the column counts agree,
    // since they are matched purely by position.
    if (known && connection->dialect().garblesResultColumnNames()) {
        const QSqlRecord tableRecord = connection->database().record(rs->m_tableName);
        if (tableRecord.count() == columns)
            names = tableRecord;
    }
    for (int i = 0; i < columns; ++i) {
        rs->m_columns << names.fieldName(i);
        rs->m_names << CanonicalColumnName(names.fieldName(i));
        rs->m_kinds.append(known && known->kindOf(rs->m_names.last()) ? *known->kindOf(rs->m_names.last())
                                                                      : kindOfField(record.field(i)));
    }
    // This pointer is what makes the recordset updatable. Without the key among the columns, a row
    // could not be found again in the table.
    if (known && !known->isView() && rs->m_names.contains(known->key, Qt::CaseInsensitive))
        rs->m_table = known;

    while (query.next()) {
        Row row;
        row.id = rs->m_nextBookmark++;
        row.values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.values.append(query.value(i));
        rs->m_rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on a failure; without this check a broken read
    // would pass for a shorter result.
    if (query.lastError().isValid())
        throw DbError(ErrorDescription(query.lastError()));
    rs->m_pos = 0;
    // isOpen() tests this pointer, so the recordset counts as open only once all rows are in.
    rs->m_connection = std::move(connection);
    return rs;
}

Recordset::~Recordset() = default;

void Recordset::Close()
{
    if (!isOpen())
        return;
    // Emitted while rows and connection are still there, so handlers can read them one last time.
    // A second Close() returns above without a signal.
    emit aboutToClose();
    m_rows.clear();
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

// Gives -1 for a read-only recordset; callers that index with the result need an updatable one.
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

// --- position --------------------------------------------------------------------------------

int Recordset::AbsolutePosition() const
{
    // An empty recordset reports an unknown position, although isBOF() and isEOF() are both true
    // for it.
    if (m_currentDeleted || RecordCount() == 0)
        return PositionUnknown;
    if (m_pos < 0)
        return PositionBOF;
    if (m_pos >= RecordCount())
        return PositionEOF;
    return m_pos + 1;
}

// If saving throws, the position is unchanged and MoveComplete is not emitted, so the user stays
// on the row that was refused. Moving to the same position still emits MoveComplete.
void Recordset::moveTo(int position)
{
    requireOpen();
    if (hasCurrentRow() && m_rows[m_pos].pending) {
        const Pending &pending = *m_rows[m_pos].pending;
        if (pending.adding && pending.changed.count(true) == 0) {
            // Nothing was typed into the new row: leaving it drops it rather than storing an
            // empty row.
            dropAddedRow(m_pos);
            position = std::min(position, RecordCount());
        } else {
            saveRow(m_pos, true);
        }
    }
    m_currentDeleted = false;
    // With three rows the range is -1 (BOF) to 3 (EOF). With none, only 0 is possible, where BOF
    // and EOF both hold.
    m_pos = std::clamp(position, RecordCount() == 0 ? 0 : -1, RecordCount());
    emit MoveComplete();
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (RecordCount() == 0)
        throw DbError(NoCurrentRecord);
    moveTo(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    if (RecordCount() == 0)
        throw DbError(NoCurrentRecord);
    // With five rows, the last one new and untouched, the target is 3: moveTo() drops row 4 and
    // row 3 is then the last. Asking for 4 would end at EOF.
    const bool droppingEmptyNew = isAdding() && m_rows[m_pos].pending->changed.count(true) == 0;
    moveTo(RecordCount() - 1 - (droppingEmptyNew ? 1 : 0));
}

void Recordset::MoveNext()
{
    requireOpen();
    if (isEOF())
        throw DbError(NoCurrentRecord);
    // After a delete the following row has already slid into m_pos, so stepping on by one would
    // skip it.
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
    if (row < 0 || row >= RecordCount())
        throw DbError(NoCurrentRecord);
    // Choosing the current row again neither saves its pending change nor emits MoveComplete.
    if (row == m_pos && !m_currentDeleted)
        return;
    moveTo(row);
}

Recordset::Bookmark Recordset::bookmark() const
{
    requireCurrentRow();
    return m_rows[m_pos].id;
}

// The binary search relies on bookmarks rising along the rows: new rows are appended with the
// highest number, and removing rows keeps the order.
int Recordset::rowOfBookmark(Bookmark bookmark) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), bookmark,
                                     [](const Row &row, Bookmark b) { return row.id < b; });
    return it != m_rows.end() && it->id == bookmark ? int(it - m_rows.begin()) : -1;
}

void Recordset::setBookmark(Bookmark bookmark)
{
    requireOpen();
    // Checked before anything is saved, so an invalid bookmark leaves the pending change alone.
    if (rowOfBookmark(bookmark) < 0)
        throw DbError(QStringLiteral("书签无效：该记录已不在记录集中。"));
    // Saving or dropping the current row may move rows; look the bookmark up again afterwards.
    const Bookmark current = hasCurrentRow() ? m_rows[m_pos].id : 0;
    if (current == bookmark)
        return;
    if (hasCurrentRow() && m_rows[m_pos].pending) {
        if (isAdding() && m_rows[m_pos].pending->changed.count(true) == 0)
            dropAddedRow(m_pos);
        else
            saveRow(m_pos, true);
    }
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
    return valueAt(m_pos, column);
}

QVariant Recordset::value(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name));
    return value(column);
}

// Unlike value(), a row or column out of range gives an invalid variant instead of an error. A
// pending copy holds all columns, so it can answer for unchanged ones too.
QVariant Recordset::valueAt(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= fieldCount())
        return {};
    const Row &r = m_rows[row];
    return r.pending ? r.pending->values[column] : r.values[column];
}

void Recordset::setValue(int column, const QVariant &value)
{
    requireCurrentRow();
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    requireUpdatable();
    // Writing the value already shown starts no edit and emits nothing, which also stops controls
    // that write back what they were just told.
    if (sameValue(valueAt(m_pos, column), value))
        return;
    if (!m_rows[m_pos].pending) {
        emit WillChangeRecord(ChangeReason::FirstChange);
        // A handler of the signal may have moved or closed the recordset, so the position is
        // checked again before it is used as an index.
        if (!hasCurrentRow())
            throw DbError(NoCurrentRecord);
        auto pending = std::make_unique<Pending>();
        pending->values = m_rows[m_pos].values;
        pending->changed = QBitArray(fieldCount());
        m_rows[m_pos].pending = std::move(pending);
    }
    Pending &pending = *m_rows[m_pos].pending;
    pending.values[column] = value;
    // The bit stays set even if the original value is typed back later, and the column is then
    // still written.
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
    // If saving the row being left fails, the exception ends the call before a new row exists.
    if (hasCurrentRow() && m_rows[m_pos].pending)
        saveRow(m_pos, true);
    emit WillChangeRecord(ChangeReason::AddNew);
    Row row;
    row.id = m_nextBookmark++;
    row.values = QList<QVariant>(fieldCount());
    row.pending = std::make_unique<Pending>();
    row.pending->values = row.values;
    row.pending->changed = QBitArray(fieldCount());
    row.pending->adding = true;
    const int index = RecordCount();
    emit rowsAboutToBeInserted(index, index);
    m_rows.push_back(std::move(row));
    emit rowsInserted();
    // Read after the insertion, when a former EOF position already lies inside the rows. With
    // three rows, EOF at 3 is remembered as 3, which CancelUpdate() finds out of range once the
    // new row is dropped and turns into EOF again; -1 ends there as well.
    m_rowBeforeAdd = hasCurrentRow() ? m_pos : -1;
    m_currentDeleted = false;
    m_pos = index;
    emit MoveComplete();
}

void Recordset::Update()
{
    requireCurrentRow();
    if (m_rows[m_pos].pending)
        saveRow(m_pos);
}

// Rows are saved from first to last. The first failure throws, leaving earlier rows written and
// the later ones pending.
void Recordset::UpdateBatch()
{
    requireOpen();
    for (int i = 0; i < RecordCount(); ++i)
        if (m_rows[i].pending)
            saveRow(i);
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (!hasCurrentRow() || !m_rows[m_pos].pending)
        return;
    emit WillChangeRecord(ChangeReason::UndoUpdate);
    if (m_rows[m_pos].pending->adding) {
        dropAddedRow(m_pos);
        const int back = m_rowBeforeAdd;
        m_pos = back >= 0 && back < RecordCount() ? back : RecordCount();
        emit MoveComplete();
        return;
    }
    // Copied because the reset destroys it. The signals come after the reset, so listeners read
    // the stored values again.
    const QBitArray changed = m_rows[m_pos].pending->changed;
    m_rows[m_pos].pending.reset();
    for (int column = 0; column < fieldCount(); ++column)
        if (changed.testBit(column))
            emit fieldChanged(column);
    emit rowChanged(m_pos);
}

// The table is changed first and the memory second, so a failed statement leaves the row in place.
// The row is found by its stored key alone, not by a pending one or by its other original values.
void Recordset::Delete()
{
    requireCurrentRow();
    requireUpdatable();
    emit WillChangeRecord(ChangeReason::Delete);
    if (!hasCurrentRow())
        throw DbError(NoCurrentRecord);
    Row &row = m_rows[m_pos];
    // A row still being added is not in the table yet, so it only has to leave memory.
    if (!(row.pending && row.pending->adding)) {
        const int key = keyColumn();
        QSqlQuery query = RunQuery(m_connection,
                                   u"DELETE FROM ["_qs + m_tableName + u"] WHERE "_qs +
                                       m_connection->dialect().quoteIdentifier(m_columns[key]) + u" = ?"_qs,
                                   {row.values[key]});
        if (query.numRowsAffected() == 0)
            throw DbError(Conflict);
    }
    emit rowsAboutToBeRemoved(m_pos, m_pos);
    m_rows.erase(m_rows.begin() + m_pos);
    emit rowsRemoved();
    // m_pos is left as it is and now indexes the row that followed; this flag keeps it from being
    // taken for the current row until a move.
    m_currentDeleted = true;
}

// Leaves m_pos alone and emits no MoveComplete; the caller has to set a valid position afterwards.
void Recordset::dropAddedRow(int row)
{
    emit rowsAboutToBeRemoved(row, row);
    m_rows.erase(m_rows.begin() + row);
    emit rowsRemoved();
}

void Recordset::saveRow(int index, bool leaving)
{
    requireUpdatable();
    emit WillChangeRecord(ChangeReason::Update);
    // The reference is taken after the signal because a handler may change m_rows. If it has
    // already saved or undone the row, nothing is left to do.
    Row &row = m_rows[index];
    if (!row.pending)
        return;
    if (m_rowCheck)
        if (const QString refusal = m_rowCheck(*this, index); !refusal.isEmpty())
            throw DbError(refusal);
    if (row.pending->adding)
        insertRow(row);
    else
        updateRow(row);
    // Cleared only after the write and the reread, which still use the pending values. When the
    // check or the statement throws, this is not reached and the change stays in the row.
    row.pending.reset();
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
    QSet<qint64> wanted;
    for (const QVariant &k : keys)
        wanted.insert(k.toLongLong());
    const int key = keyColumn();
    for (int index = 0; index < RecordCount(); ++index) {
        Row &row = m_rows[index];
        // Keys are compared as 64-bit integers. A row with a pending change is passed over so that
        // neither its edit nor the originals its update is checked against are replaced.
        if (row.pending || !wanted.contains(row.values[key].toLongLong()))
            continue;
        rereadRow(row, row.values[key]);
        if (index == m_pos)
            for (int column = 0; column < fieldCount(); ++column)
                emit fieldChanged(column);
        emit rowChanged(index);
    }
}

void Recordset::insertRow(Row &row)
{
    const Pending &pending = *row.pending;
    QStringList columns;
    QVariantList values;
    // Only columns that were set are named in the statement, which leaves the others to the
    // table's defaults.
    for (int column = 0; column < fieldCount(); ++column)
        if (pending.changed.testBit(column)) {
            columns << m_columns[column];
            values << pending.values[column];
        }
    const int key = keyColumn();
    const bool generated = m_table->generatedKey && !pending.changed.testBit(key);
    const Dialect &dialect = m_connection->dialect();
    QSqlQuery query = RunQuery(
        m_connection, dialect.insertStatement(m_tableName, columns, generated ? m_columns[key] : QString()),
        values);
    // The reread needs the new row's key. A generated one comes either as a result row of the
    // insert itself or from the driver's last insert id, depending on the dialect; a key that was
    // typed in is used as it stands.
    QVariant keyValue = pending.values[key];
    if (generated)
        keyValue =
            dialect.insertReturnsKey() ? (query.next() ? query.value(0) : QVariant()) : query.lastInsertId();
    rereadRow(row, keyValue);
}

void Recordset::updateRow(Row &row)
{
    const Pending &pending = *row.pending;
    const Dialect &dialect = m_connection->dialect();
    QStringList assignments;
    QStringList conditions;
    QVariantList values;
    QVariantList originals;
    const int key = keyColumn();
    // The stored key finds the row even when the key itself is being changed; that is why the loop
    // adds no second condition for it.
    conditions << dialect.quoteIdentifier(m_columns[key]) + u" = ?"_qs;
    originals << row.values[key];
    for (int column = 0; column < fieldCount(); ++column) {
        if (!pending.changed.testBit(column))
            continue;
        const QString name = dialect.quoteIdentifier(m_columns[column]);
        assignments << name + u" = ?"_qs;
        values << pending.values[column];
        if (column == key)
            continue;
        // Found by its original value too: if another copy changed this column meanwhile, no row
        // matches and nothing is written.
        if (row.values[column].isNull()) {
            // In SQL "= NULL" matches no row, so an update of an empty column would be refused as
            // a conflict.
            conditions << name + u" IS NULL"_qs;
        } else {
            conditions << name + u" = ?"_qs;
            originals << row.values[column];
        }
    }
    // Changing Name from A to B in the row with key 7 gives "SET Name = ? WHERE Id = ? AND Name =
    // ?" with B, 7, A; the new values must come before the originals to match the placeholders.
    // Columns not changed here are not compared, so edits of different columns by two users both
    // succeed.
    QSqlQuery query = RunQuery(m_connection,
                               u"UPDATE ["_qs + m_tableName + u"] SET "_qs + assignments.join(u", "_qs) +
                                   u" WHERE "_qs + conditions.join(u" AND "_qs),
                               values + originals);
    if (query.numRowsAffected() == 0)
        throw DbError(Conflict);
    // Read back under the new key, which equals the old one unless the key column was changed.
    rereadRow(row, pending.values[key]);
}

// Takes the row as the table now holds it, so that what the row shows and the originals the next
// update is checked against are the stored values (a default, the engine's form of an amount).
void Recordset::rereadRow(Row &row, const QVariant &key)
{
    // Columns are listed by name in the order of m_columns, so that each result position matches
    // the same index in row.values.
    QStringList columns;
    const Dialect &dialect = m_connection->dialect();
    for (const QString &c : std::as_const(m_columns))
        columns << dialect.quoteIdentifier(c);
    QSqlQuery query =
        RunQuery(m_connection,
                 u"SELECT "_qs + columns.join(u", "_qs) + u" FROM ["_qs + m_tableName + u"] WHERE "_qs +
                     dialect.quoteIdentifier(m_columns[keyColumn()]) + u" = ?"_qs,
                 {key});
    if (query.next()) {
        for (int column = 0; column < fieldCount(); ++column)
            row.values[column] = query.value(column);
    } else {
        row.values = row.pending->values;
        row.values[keyColumn()] = key;
    }
}

// Takes the stored values only: pending edits are left out, and so are rows still being added.
// Copied rows keep their bookmarks, so a bookmark taken before cloning names the same row in both,
// and the clone's own numbering goes on from there.
std::unique_ptr<Recordset> Recordset::Clone() const
{
    requireOpen();
    std::unique_ptr<Recordset> clone(new Recordset);
    clone->m_connection = m_connection;
    clone->m_table = m_table;
    clone->m_tableName = m_tableName;
    clone->m_names = m_names;
    clone->m_columns = m_columns;
    clone->m_kinds = m_kinds;
    clone->m_nextBookmark = m_nextBookmark;
    clone->m_rows.reserve(m_rows.size());
    for (const Row &row : m_rows)
        if (!(row.pending && row.pending->adding))
            clone->m_rows.push_back(Row{row.id, row.values, nullptr});
    clone->m_pos = 0;
    return clone;
}
