#pragma once

#include "CatalogTables.h"
#include "Database.h"

#include <QBitArray>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The program's own recordset rather than QSqlTableModel with QDataWidgetMapper, because the windows
// are built on what those do not give: bookmarks that keep naming their row while rows are added and
// deleted, BOF and EOF as positions of their own, the ADO events (WillChangeRecord, MoveComplete) in
// their order around every move and write, pending changes that stay in the row until it is saved or
// undone, and an update that compares the original values of what it changes (below).
//
// All rows of one query, read when it opens and kept on the client, with a current row that
// windows, bound boxes and grids share. Changes are written at once: Update, Delete, and moving off
// a changed row each write to the table. An update finds its row by key and by the original values
// of the columns it changes, so a change made meanwhile by another copy of the program is refused
// with an error, and the pending change stays in the row.
class Recordset : public QObject {
    Q_OBJECT
public:
    using Bookmark = quint64; // 0 is no bookmark
    static constexpr int PositionUnknown = -1;
    static constexpr int PositionBOF = -2;
    static constexpr int PositionEOF = -3;
    enum class ChangeReason { AddNew, FirstChange, Update, UndoUpdate, Delete };
    Q_ENUM(ChangeReason)

    // Runs the query and reads every row; the first row, if any, is current. Throws DbError.
    static std::unique_ptr<Recordset> open(ConnectionPtr connection, const QString &statement,
                                           const QVariantList &parameters);
    ~Recordset() override;

    bool isOpen() const { return m_connection != nullptr; }
    // Drops what is pending and lets the connection go.
    void Close();

    // Rows and position.
    int RecordCount() const { return int(m_rows.size()); }
    bool isBOF() const { return !m_currentDeleted && (m_pos < 0 || RecordCount() == 0); }
    bool isEOF() const { return !m_currentDeleted && m_pos >= RecordCount(); }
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
    bool hasCurrentRow() const { return !m_currentDeleted && m_pos >= 0 && m_pos < RecordCount(); }

    // Fields. Names compare without regard to letter case.
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int column) const { return m_names.value(column); }
    int fieldIndex(const QString &name) const;
    std::optional<ColumnKind> fieldKind(int column) const;
    // The current row's value (pending change included). Throws DbError without a current row
    // or for an unknown field.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // Writes a field of the current row; the first change of a row starts its edit.
    void setValue(int column, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);
    // Any row's value for display, without moving.
    QVariant valueAt(int row, int column) const;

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
    bool isChanged() const { return hasCurrentRow() && m_rows[m_pos].pending != nullptr; }
    // A rule of the owner's for a row's pending values (valueAt), asked before each write of a row:
    // a text it returns refuses the write as the database would, with a DbError carrying that text,
    // and the change stays in the row. An empty function checks nothing.
    using RowCheck = std::function<QString(const Recordset &rows, int row)>;
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    bool isAdding() const { return isChanged() && m_rows[m_pos].pending->adding; }

    // A second recordset over a copy of the same rows, starting at the first row.
    std::unique_ptr<Recordset> Clone() const;

    // Reads these rows (by key) anew from the table, after the program itself changed them there;
    // a row with a pending change keeps it.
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
    void aboutToClose();

private:
    struct Pending {
        QList<QVariant> values;
        QBitArray changed;
        bool adding = false;
    };
    struct Row {
        Bookmark id = 0;
        QList<QVariant> values; // as last read from or written to the table
        std::unique_ptr<Pending> pending;
    };

    Recordset() = default;
    void requireOpen() const;
    void requireCurrentRow() const;
    void requireUpdatable() const;
    // Leaves the current row for another position, saving a pending change first.
    void moveTo(int position);
    // Writes a row's pending change; `leaving` when a move away from the current row follows.
    void saveRow(int row, bool leaving = false);
    void insertRow(Row &row);
    void updateRow(Row &row);
    void rereadRow(Row &row, const QVariant &key);
    void dropAddedRow(int row);
    int keyColumn() const;
    int rowOfBookmark(Bookmark bookmark) const;

    ConnectionPtr m_connection;
    const CatalogTable *m_table = nullptr; // the table written to; nullptr when read-only
    QString m_tableName;                   // as the statement named it
    QStringList m_names;                   // display names, as the catalog spells them
    QStringList m_columns;                 // names as the database reports them, for statements
    QList<ColumnKind> m_kinds;
    std::vector<Row> m_rows; // bookmarks increase along the rows
    int m_pos = -1;
    bool m_currentDeleted = false;
    int m_rowBeforeAdd = -1;
    Bookmark m_nextBookmark = 1;
    RowCheck m_rowCheck;
};
