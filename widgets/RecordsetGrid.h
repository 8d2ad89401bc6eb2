#pragma once

#include <QTableView>
#include <functional>

class DbError;
class Recordset;
class RecordsetModel;

// A grid over a recordset whose current row is the recordset's current row: every move of the
// recordset selects and shows its row, and a row the user picks moves the recordset, which saves the
// row it leaves. A save that is refused is shown, and the grid goes back to the recordset's row. Rows
// that could not all be read in the background are told when the reading fails. Its columns take the
// width of what they show when the rows come, and the user can resize them.
class RecordsetGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordsetGrid(QWidget *parent = nullptr);

    // Not owned; setting it again redisplays, nullptr empties the grid.
    void setDataSource(Recordset *rs);
    Recordset *dataSource() const;
    RecordsetModel *recordsetModel() const { return m_model; }
    // Asked with the model column before an editor opens on a cell; false refuses the edit. Code's
    // own edit(index) is asked too.
    std::function<bool(int column)> beforeEdit;
    using QTableView::edit;
    // Shows the refusal of the save when the user picks another row; unset, its text is shown as
    // the database gave it. A window that words some refusals its own way sets it.
    std::function<void(const DbError &refusal)> showRefusal;

    // How many rows the grid asks room for in its size hint; 0 (the default) leaves the view's own.
    void setRowsShown(int rows);
    QSize sizeHint() const override;

    // A read-only grid whose rows its window reads again in another order: a click on a column's
    // header asks for that column's order (again: the other way round), shown by the header's mark.
    void setSortByReopening(bool on);
    // The order asked for last: the field's name, empty for none.
    QString sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }

signals:
    void sortRequested(const QString &column, bool descending);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showCurrentRow();
    void followUser();
    void fitColumns();

    void headerClicked(int section);

    RecordsetModel *m_model;
    int m_rowsShown = 0;
    bool m_fitPending = false;
    bool m_sortByReopening = false;
    QString m_sortColumn;
    bool m_sortDescending = false;
    QList<QMetaObject::Connection> m_connections;
};
