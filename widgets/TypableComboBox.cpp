/*
 * Builds a named, editable combo box; the parent owns it, or the caller if null.
 */
#include "TypableComboBox.h"

#include <QComboBox>

QComboBox *NewTypableComboBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}
