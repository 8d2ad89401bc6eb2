#pragma once

#include "CatalogTables.h"
#include "Database.h"
#include "RecordStream.h"

#include <QBitArray>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class KeyFeed;

// The program's own recordset rather than QSqlTableModel with QDataWidgetMapper, because the windows
// are built on what those do not give: bookmarks that keep naming their row while rows are added and
// deleted, BOF and EOF as positions of their own, the ADO events (WillChangeRecord, MoveComplete) in
// their order around every move and write, pending changes that stay in the row until it is saved or
// undone, and an update that compares the original values of what it changes (below).
//
// The rows of one query with a current row that windows, bound boxes and grids share. A recordset
// over a table, or over a view the catalog knows a row key of, knows its rows by their keys, read
// when it opens, and fetches the rows themselves a page at a time as a grid, a move or a bound box
// needs them, keeping a few pages; rows come in the statement's order, then the key's. Any other
// query is read whole when it opens. Changes are written at once: Update, Delete, and moving off a
// changed row each write to the table. An update finds its row by key and by the original values
// of the columns it changes, so a change made meanwhile by another copy of the program is refused
// with an error, and the pending change stays in the row. A row that another copy deleted before
// its page was fetched stays in its place, gone: its fields read as NULL but for its key, and
// writing it is refused as a conflict.
class Recordset : public QObject {
    Q_OBJECT
public:
    using Bookmark = quint64; // 0 is no bookmark
    static constexpr int PositionUnknown = -1;
    static constexpr int PositionBOF = -2;
    static constexpr int PositionEOF = -3;
    enum class ChangeReason { AddNew, FirstChange, Update, UndoUpdate, Delete };
    Q_ENUM(ChangeReason)
    // How the keys are read: all before open returns, or by a thread of their own while the caller
    // goes on (open returns with the first page; whatever needs the rest waits for it, its events
    // going on, with a progress box after a moment).
    enum class Reading { AtOnce, InBackground };

    // Runs the query; the first row, if any, is current. Throws DbError, also when the user cancels
    // the wait for the first rows.
    static std::unique_ptr<Recordset> open(ConnectionPtr connection, const QString &statement,
                                           const QVariantList &parameters, Reading reading = Reading::AtOnce);
    ~Recordset() override;

    // Rows a page holds and pages kept: for tests of paging and the benchmarks. Recordsets opened
    // afterwards use them.
    static constexpr int DefaultPageRows = 100;
    static constexpr int DefaultKeptPages = 20;
    static void setPaging(int pageRows, int keptPages);

    bool isOpen() const { return m_connection != nullptr; }
    // Drops what is pending and lets the connection go.
    void Close();

    // Rows and position. RecordCount is exact; while keys are still coming in it waits for them.
    int RecordCount() const;
    bool isEmpty() const { return !rowExists(0); }
    bool isBOF() const { return !m_currentDeleted && (m_pos < 0 || !rowExists(0)); }
    bool isEOF() const { return !m_currentDeleted && m_pos >= 0 && !rowExists(m_pos); }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // 1 for the first row; PositionBOF, PositionEOF, or PositionUnknown after a delete.
    int AbsolutePosition() const;
    Bookmark bookmark() const;
    void setBookmark(Bookmark bookmark);
    // The current row's index from 0, or -1; and a move to a row by index (a grid's choice).
    int currentRow() const { return hasCurrentRow() ? m_pos : -1; }
    void moveToRow(int row);
    bool hasCurrentRow() const { return !m_currentDeleted && m_pos >= 0 && m_pos < knownRows(); }
    // The rows known so far, which grids show, without waiting: all of them once keysComplete().
    int knownRows() const { return int(m_rows.size()); }
    bool keysComplete() const { return !m_feed; }

    // Fields. Names compare without regard to letter case.
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int column) const { return m_names.value(column); }
    int fieldIndex(const QString &name) const;
    std::optional<ColumnKind> fieldKind(int column) const;
    // The current row's value (pending change included). Throws DbError without a current row
    // or for an unknown field.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // Writes a field of the current row; the first write starts the row's edit, also when it writes
    // the value the field holds (which a save then leaves out).
    void setValue(int column, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);
    // Any known row's value for display, without moving; its page is fetched when it is not kept.
    // A fetch that fails shows the row empty.
    QVariant valueAt(int row, int column) const;
    // The value as the table held it when the row was read or its change began, without the
    // pending change; NULL for a row being added.
    QVariant storedValueAt(int row, int column) const;
    // Makes a column write-only, for a secret that must not reach whoever shows the rows: the values
    // read are dropped, and every row shows `shown` in their place, also while a new value waits to
    // be saved. A new value is written without a check of the old one, which nobody here knows, and
    // is not read back.
    void makeWriteOnly(int column, const QVariant &shown);
    // Whether the row was deleted elsewhere before its page was fetched; nothing is fetched to tell.
    bool isRowGone(int row) const;

    // Changes.
    bool isUpdatable() const { return m_table != nullptr; }
    QString tableName() const;
    void AddNew();
    // Writes the current row's pending change (a new row is inserted even when nothing was typed).
    void Update();
    // Writes every pending change; nothing when none is pending.
    void UpdateBatch();
    // Drops the current row's pending change; a row being added disappears.
    void CancelUpdate();
    // Deletes the current row from the table at once. It stays current, as deleted, until a move.
    void Delete();
    bool isChanged() const { return hasCurrentRow() && m_pending.count(m_rows[m_pos].id) != 0; }
    // A rule of the owner's for a row's pending values (valueAt), asked before each write of a row:
    // a text it returns refuses the write as the database would, with a DbError carrying that text,
    // and the change stays in the row. An empty function checks nothing.
    using RowCheck = std::function<QString(const Recordset &rows, int row)>;
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    bool isAdding() const;

    // A second recordset over a copy of the same rows, starting at the first row.
    std::unique_ptr<Recordset> Clone() const;

    // The statement and its values that read these rows again, in their order, on another
    // connection: what an export streams.
    RecordStream stream() const;

    // Reads these rows (by key) anew from the table, after the program itself changed them there;
    // a row with a pending change keeps it, and starts it from what the table now holds where that
    // changes nothing of what it would write (see rebasePending).
    void refreshRows(const QVariantList &keys);

signals:
    // After every completed change of the current row, whatever caused it.
    void MoveComplete();
    // Before a row is added, first changed, saved, undone or deleted; inside that operation.
    void WillChangeRecord(Recordset::ChangeReason reason);
    // A value of the current row changed: written by code, saved, or undone.
    void fieldChanged(int column);
    // For grids: rows come and go, a row's values changed.
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void rowChanged(int row);
    // A row's change was written to the table.
    void rowSaved(int row);
    // Keys read in the background add rows at the end; nothing moves.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    // Reading the keys in the background failed after the recordset opened: the rows read so far
    // are all there are. `message` says so for the user, with the count and the database's words.
    void readingFailed(const QString &message);
    void aboutToClose();

private:
    // A row as the recordset knows it: its bookmark and its key (the integer key, or the index of a
    // text key in m_textKeys; for a query read whole, nothing).
    struct RowRef {
        Bookmark id;
        qint64 key;
    };
    struct Pending {
        QList<QVariant> values;
        QList<QVariant> originals; // as read when the change began: what the update compares
        QBitArray changed;
        bool adding = false;
    };
    struct Kept {
        QList<QVariant> values; // as last read from or written to the table
        bool gone = false;
        quint64 used = 0;
    };

    Recordset() = default;
    void openKeyed(const CatalogTable &known, const QString &rowKey, const QString &tail, Reading reading);
    void openWhole(const QString &statement, const CatalogTable *known);
    void takeColumns(const QSqlRecord &record, const CatalogTable *known);
    void requireOpen() const;
    void requireCurrentRow() const;
    void requireUpdatable() const;
    [[noreturn]] static void throwNoCurrentRecord();
    // The name, when given, is told in the message.
    [[noreturn]] static void throwUnknownField(const QString &name = {});

    // --- keys ---
    QVariant keyOf(const RowRef &row) const;
    void setKey(RowRef &row, const QVariant &key);
    void takeArrivedKeys();
    // Whether row `row` exists, waiting for keys still coming when it may; and waiting for all.
    bool rowExists(int row) const;
    void waitForAllKeys() const;
    bool waitForKeys(const std::function<bool()> &enough) const;

    // --- pages ---
    // The row's values as kept, its page fetched first when needed; nullptr when that failed.
    const Kept *kept(int row, bool throwOnFailure) const;
    void fetchPage(int row) const;
    void keep(Bookmark id, QList<QVariant> values, bool gone) const;
    void dropOldPages() const;
    bool pinned(Bookmark id) const;

    // Leaves the current row for another position, saving a pending change first.
    void moveTo(int position);
    void leaveCurrentRow();
    // Writes a row's pending change; `leaving` when a move away from the current row follows.
    void saveRow(int row, bool leaving = false);
    void requireWritable(const Pending &pending) const;
    void insertRow(RowRef &row, Pending &pending);
    // Runs a write that gives the generated key by hand, with the steps the engine needs around it.
    QSqlQuery writeKeyByHand(bool inserting, const QVariant &key, const std::function<QSqlQuery()> &write);
    void updateRow(RowRef &row, Pending &pending);
    void rereadRow(RowRef &row, const QVariant &key, const Pending &pending);
    void dropAddedRow(int row);
    void rebasePending(int row);
    bool storedSame(int column, const QVariant &a, const QVariant &b) const;
    bool isEmptyNewRow() const;
    int keyColumn() const;
    bool isWriteOnly(int column) const { return m_writeOnly.contains(column); }
    int rowOfBookmark(Bookmark bookmark) const;
    Pending *pendingOf(int row);
    const Pending *pendingOf(int row) const;

    ConnectionPtr m_connection;
    const CatalogTable *m_table = nullptr; // the table written to; nullptr when read-only
    QString m_tableName;                   // as the statement named it
    QString m_readStatement;               // every column of the rows, in their order
    QVariantList m_parameters;
    QStringList m_names;   // display names, as the catalog spells them
    QStringList m_columns; // names as the database reports them, for statements
    QList<ColumnKind> m_kinds;
    QString m_keyName;   // the column the rows are known by; empty for a query read whole
    int m_keyIndex = -1; // its place in the row
    bool m_keyIsText = false;
    bool m_opened = false;
    int m_pageRows = 0;
    int m_keptRows = 0; // 0: every row is kept (a query read whole)

    // Keys that come in while the recordset lives are only ever appended; the wait for them runs in
    // const members too.
    mutable std::vector<RowRef> m_rows; // bookmarks increase along the rows
    mutable std::vector<QString> m_textKeys;
    mutable std::unique_ptr<KeyFeed> m_feed; // while keys are still coming
    QString m_feedError;
    mutable Bookmark m_nextBookmark = 1;
    mutable std::unordered_map<Bookmark, Kept> m_kept;
    mutable quint64 m_useCounter = 0;
    mutable qint64 m_noFetchBefore = 0; // after a failed fetch for display, a pause before the next
    std::map<Bookmark, Pending> m_pending;
    int m_pos = -1;
    bool m_currentDeleted = false;
    int m_rowBeforeAdd = -1;
    QHash<int, QVariant> m_writeOnly; // what each write-only column shows
    RowCheck m_rowCheck;
};
