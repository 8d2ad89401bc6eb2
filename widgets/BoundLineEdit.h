#pragma once

#include "Recordset.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

// A one-line box that shows one column of a recordset's current row and hands what the user types
// back to that column. It shows the field anew after every move and every write of the field, and
// raises Change only when its text really changes, so code that answers Change by writing the same
// values again comes to rest.
class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget *parent = nullptr);

    // Not owned; nullptr unbinds and empties the box. A recordset that closes unbinds itself.
    void setDataSource(Recordset *rs);
    Recordset *dataSource() const { return m_rs; }
    void setDataField(const QString &name);
    QString dataField() const { return m_field; }

    // Hands the typed text to the field: when the focus moves to another control, on Enter, and when
    // a window calls it before saving. Text the column cannot take is refused with a message and
    // stays in the box for correcting, while the row keeps its value; the result is then false, so
    // that the save can stop.
    bool commit();
    // commit() on the bound boxes inside `window`, up to the first that refuses (false).
    static bool commitAll(QWidget *window);

    // A rule of the window's own for a changed text, checked before the text reaches the field: it
    // says why it refuses (or asks) itself, and a false keeps the text in the box and the row as it
    // was, as for text the column cannot take.
    void setTextCheck(std::function<bool(const QString &text)> check) { m_check = std::move(check); }

signals:
    // The text shown changed: typed, or shown anew after a move or a write of the field.
    void Change();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void bind();
    void showField();
    void noteText(const QString &text);

    QPointer<Recordset> m_rs;
    QString m_field;
    int m_column = -1;
    QString m_lastText;
    bool m_committing = false;
    QList<QMetaObject::Connection> m_connections;
    std::function<bool(const QString &)> m_check;
};
