// Changes written at once, checked against what they started from: a change made elsewhere is never lost.
#include "Recordset.h"

#include "Amount.h"
#include "DbError.h"
#include "TypedText.h"

#include <QSet>

namespace {

const QString Conflict = QStringLiteral("该记录已被其他用户修改或删除，本次修改未能保存。");

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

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

void Recordset::setValue(int column, const QVariant &value)
{
    requireCurrentRow();
    if (column < 0 || column >= fieldCount())
        throwUnknownField();
    requireUpdatable();
    // Writing a field starts an edit of the row even when the value stays the same; what acts on
    // WillChangeRecord (a roll-up) is run for it. Only a value that differs is written to the table.
    if (!pendingOf(m_pos)) {
        emit WillChangeRecord(ChangeReason::FirstChange);
        if (!hasCurrentRow())
            throwNoCurrentRecord();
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
        throwUnknownField(name);
    setValue(column, value);
}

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
        throwNoCurrentRecord();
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
