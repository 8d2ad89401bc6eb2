#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Types text into a widget as an input method does: the widget takes the focus and receives the
// whole text as one committed input, inserted at its cursor. Works for Chinese text, which
// QTest::keyClicks cannot send.
void TypeText(QWidget *target, const QString &text);

// Two ways an operator replaces what a box shows. Retype empties a line edit first, so the box
// passes through empty text; any other control only gets the text typed. TypeOver selects the box's
// text and types over it, one change, leaving the focus in the box.
void Retype(QWidget *box, const QString &text);
void TypeOver(QLineEdit *box, const QString &text);
