#include "UserGrid.h"

#include <QLineEdit>

void ColumnCaptions::setCaption(const QString &fieldName, const QString &caption)
{
    m_captions.insert(fieldName.toLower(), caption);
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ColumnCaptions::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant name = QIdentityProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return name;
    return m_captions.value(name.toString().toLower(), name.toString());
}

QString MaskedPasswordDelegate::displayText(const QVariant &, const QLocale &) const
{
    return Mask;
}

QWidget *MaskedPasswordDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", as in the window's password boxes.
    editor->setStyleSheet(u"lineedit-password-character: 42"_qs);
    return editor;
}

// The stored value, a hash, is nothing to edit: the editor starts empty.
void MaskedPasswordDelegate::setEditorData(QWidget *, const QModelIndex &) const {}

void MaskedPasswordDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                          const QModelIndex &index) const
{
    // An editor opened and left without typing must not set an empty password.
    const auto *box = qobject_cast<QLineEdit *>(editor);
    if (box && box->isModified() && passwordTyped)
        passwordTyped(index, box->text());
}
