/*
 * Puts the program's questions to the user in modal Qt dialogs that block the caller until they
 * close; a dismissed input or file dialog gives an empty string, a dismissed choice -1.
 */
#pragma once

#include "Dialogs.h"

// The program's Dialogs: QMessageBox, QInputDialog, QFileDialog and QApplication::beep.
class QtDialogs final : public Dialogs {
public:
    Button message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &prefilled,
                  bool masked) override;
    int choose(const QString &text, const QStringList &choices, const QString &title) override;
    QString saveFileName(const QString &title, const QString &proposedPath, const QString &filter) override;
    void beep() override;
};
