#pragma once

#include "Users.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <functional>

// The pieces that turn a grid over tblUser into the user grid: column captions of its own, and a
// password column that never shows what is stored.

// The grid's model with the captions given for some fields in place of their names. Meant for the
// grid's column header only; the cells stay those of the grid's own model.
class ColumnCaptions : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Field names compare without regard to letter case, as the recordset's do.
    void setCaption(const QString &fieldName, const QString &caption);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, QString> m_captions; // by lower-case field name
};

// Every cell shows the same run of mask characters. An edit starts empty, masks what is typed, and
// hands the typed text to passwordTyped instead of writing it into the cell; an edit in which
// nothing was typed hands on nothing.
class MaskedPasswordDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static inline const QString &Mask = Users::PasswordMask;

    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(const QModelIndex &index, const QString &typed)> passwordTyped;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
