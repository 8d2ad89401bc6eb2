#pragma once

#include <QString>

class QWidget;

// Types text into a widget as an input method does: the widget takes the focus and receives the
// whole text as one committed input, inserted at its cursor. Works for Chinese text, which
// QTest::keyClicks cannot send.
void TypeText(QWidget *target, const QString &text);
