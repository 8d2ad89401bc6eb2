#pragma once

#include <QString>

class QComboBox;
class QWidget;

// A combo box whose text can be typed as well as chosen from its list. What is typed stays the box's
// text only: Enter never adds it to the list, which holds exactly what the window put there.
QComboBox *NewTypableComboBox(const QString &objectName, QWidget *parent);
