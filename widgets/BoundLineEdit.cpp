#include "BoundLineEdit.h"

#include "BoundText.h"
#include "Recordset.h"

#include <QFocusEvent>

BoundLineEdit::BoundLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &BoundLineEdit::noteText);
    connect(this, &QLineEdit::returnPressed, this, &BoundLineEdit::commit);
}

void BoundLineEdit::setDataSource(Recordset *rs)
{
    m_rs = rs;
    bind();
}

void BoundLineEdit::setDataField(const QString &name)
{
    m_field = name;
    bind();
}

void BoundLineEdit::bind()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_column = m_rs ? m_rs->fieldIndex(m_field) : -1;
    if (m_rs) {
        m_connections << connect(m_rs, &Recordset::MoveComplete, this, &BoundLineEdit::showField)
                      << connect(m_rs, &Recordset::rowsRemoved, this, &BoundLineEdit::showField)
                      << connect(m_rs, &Recordset::fieldChanged, this,
                                 [this](int column) {
                                     if (column == m_column)
                                         showField();
                                 })
                      << connect(m_rs, &Recordset::aboutToClose, this, [this] { setDataSource(nullptr); })
                      << connect(m_rs, &QObject::destroyed, this, [this] { setDataSource(nullptr); });
    }
    showField();
}

void BoundLineEdit::showField()
{
    const QString shown = m_rs ? CurrentFieldText(*m_rs, m_column) : QString();
    // setText also resets the cursor and the undo history: only when there is something new to show.
    if (shown != text())
        setText(shown);
}

void BoundLineEdit::noteText(const QString &text)
{
    if (text == m_lastText)
        return;
    m_lastText = text;
    emit Change();
}

bool BoundLineEdit::commit()
{
    // Showing a refusal must not refuse a second time, whatever happens to the focus meanwhile.
    if (!m_rs || m_column < 0 || m_committing)
        return true;
    m_committing = true;
    const bool checked = !m_check || text() == CurrentFieldText(*m_rs, m_column) || m_check(text());
    const bool written = checked && WriteFieldText(*m_rs, m_column, text());
    m_committing = false;
    return written;
}

bool BoundLineEdit::commitAll(QWidget *window)
{
    // The first refusal stops, so that one message is shown at a time.
    for (BoundLineEdit *box : window->findChildren<BoundLineEdit *>())
        if (!box->commit())
            return false;
    return true;
}

void BoundLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The box's own context menu, another program or a box opened over the window take the focus
    // only for a while: the user has not left the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        commit();
}
