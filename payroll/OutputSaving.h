#pragma once

#include "OutputFile.h"
#include "PaydayLibrary.h"

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// How the payday windows hand their outputs on: a file saved where the user chooses and given to
// the desktop's program, a print preview, and progress with cancel while the work runs.

// Asks, through the save dialog of Dialogs, where to save a file named `fileName`, starting in the
// folder of the last output (the documents folder at first); the place chosen, its folder
// remembered, or an empty path when the user cancels. The dialog asked before a file there is
// replaced, so the place may replace one.
OutputTarget ChooseOutputPath(const QString &fileName, const QString &filter);

// Shows the pages on a printer in a print preview, from which the user prints. Tests put their own
// in place; an empty function goes back to QPrintPreviewDialog.
using PrintPreview = std::function<void(const PrintPages &pages, QWidget *parent)>;
void SetPrintPreview(PrintPreview preview);
void ShowPrintPreview(const PrintPages &pages, QWidget *parent);

// A progress dialog with cancel that shows after a moment, for work of `label`; its progress()
// keeps the window responsive between the steps it is told of.
class OutputProgressDialog {
public:
    OutputProgressDialog(const QString &label, QWidget *parent);
    ~OutputProgressDialog();
    OutputProgress progress();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// After the writing: a failure is told; a written file goes to the desktop's program, and when
// none takes it the user is told where it is. True when written.
bool HandOverOutput(const OutputResult &result, const QString &path);
