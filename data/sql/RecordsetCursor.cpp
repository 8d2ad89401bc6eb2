// The current row, its moves and bookmarks, and what windows and grids read of the rows.
#include "Recordset.h"

#include "DbError.h"

#include <algorithm>

int Recordset::AbsolutePosition() const
{
    // Comes before any look at m_pos, so an empty recordset gives PositionUnknown rather than BOF
    // or EOF.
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
    // Asked before leaveCurrentRow(), which removes such a row and with it the answer.
    const bool droppingNewRow = isEmptyNewRow();
    leaveCurrentRow();
    // With five stored rows and an empty new one at index 5, MoveNext() asks for 6; after the drop
    // five rows remain and the position becomes 5, which is EOF.
    if (droppingNewRow)
        position = std::min(position, knownRows());
    int target;
    // -1 means BOF only where there is a first row; an empty recordset rests at 0, where BOF and
    // EOF both hold.
    if (position < 0)
        target = rowExists(0) ? -1 : 0;
    else if (rowExists(position))
        target = position;
    else
        target = knownRows(); // past the last row: every key is in by now
    // Fetched before the move, so that a fetch that fails leaves the recordset where it was.
    if (target >= 0 && target < knownRows())
        kept(target, true);
    // The deleted mark and the position change together before the signal, so slots of
    // MoveComplete see the new row.
    m_currentDeleted = false;
    m_pos = target;
    emit MoveComplete();
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (!rowExists(0))
        throwNoCurrentRecord();
    moveTo(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    if (RecordCount() == 0)
        throwNoCurrentRecord();
    // moveTo() drops an empty new row, so the last row that stays is one earlier: of 6 rows, index
    // 4. If it was the only row this gives -1, which moveTo() turns into 0.
    moveTo(RecordCount() - 1 - (isEmptyNewRow() ? 1 : 0));
}

void Recordset::MoveNext()
{
    requireOpen();
    if (isEOF())
        throwNoCurrentRecord();
    // After a delete the following row already stands at m_pos; adding 1 would skip it.
    moveTo(m_currentDeleted ? m_pos : m_pos + 1);
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (isBOF())
        throwNoCurrentRecord();
    moveTo(m_pos - 1);
}

void Recordset::moveToRow(int row)
{
    requireOpen();
    if (!rowExists(row))
        throwNoCurrentRecord();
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

int Recordset::rowOfBookmark(Bookmark bookmark) const
{
    // A binary search, which works because bookmarks increase along the rows; any code that adds
    // rows must keep that order.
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
    // After a delete, or at BOF or EOF, current is 0, which names no row, so the move goes ahead.
    if (current == bookmark)
        return;
    leaveCurrentRow();
    const int row = rowOfBookmark(bookmark);
    if (row < 0)
        throw DbError(QStringLiteral("书签无效：该记录已不在记录集中。"));
    moveTo(row);
}

QVariant Recordset::value(int column) const
{
    requireCurrentRow();
    if (column < 0 || column >= fieldCount())
        throwUnknownField();
    // A pending change holds values for the whole row, so its unchanged columns are read from it
    // too, without a fetch.
    if (const Pending *pending = pendingOf(m_pos))
        return pending->values[column];
    const Kept *k = kept(m_pos, true);
    return k ? k->values[column] : QVariant();
}

QVariant Recordset::value(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throwUnknownField(name);
    return value(column);
}

QVariant Recordset::valueAt(int row, int column) const
{
    if (row < 0 || row >= knownRows() || column < 0 || column >= fieldCount())
        return {};
    // Comes before the pending change, so that a newly typed secret is not shown while it waits to
    // be saved.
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
    // Looks only at what is kept, so a row whose page is not in memory reads as not gone.
    const auto it = m_kept.find(m_rows[row].id);
    return it != m_kept.end() && it->second.gone;
}
