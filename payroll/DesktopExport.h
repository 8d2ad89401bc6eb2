#pragma once

#include "SpreadsheetExport.h"

#include <QDate>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Files kept where the user chooses, then handed to the desktop's program for their kind; and the
// salary records exported so, as a workbook.

// Hands a file to the desktop's program for its kind and calls `done` with whether one took it: at
// once, or later, when the opener only tells as it ends.
using DesktopOpener = std::function<void(const QUrl &file, std::function<void(bool opened)> done)>;
// Tests put their own in place; an empty function goes back to the desktop's own (xdg-open).
void SetDesktopOpener(DesktopOpener opener);

// Hands a saved file to the desktop's program; when none takes it, at once or later, `notTaken` is
// shown with the file's full path in place of %1.
void OpenWithDesktop(const QString &path, const QString &notTaken);

// The folder a save dialog starts in: that of the last file saved, or the documents folder until
// there was one.
QString SaveFolder();
// Remembers the folder of a file saved, for the next save dialog.
void RememberSaveFolder(const QString &path);

enum class ExportOutcome { NothingToExport, TooManyRecords, NoFileChosen, Cancelled, Failed, Written };

// Where the export's save dialog starts: "<name>-yyyy-MM-dd.xlsx" in SaveFolder(); "-2", "-3", ...
// before the suffix when that file exists.
QString ProposedExportPath(const QString &name, const QDate &day);

// Asks where to keep the workbook, writes every record into it on a thread of its own with a
// progress box the user can cancel after a moment, remembers the folder, and hands the file to the
// desktop. No records or no recordset do nothing; more than `recordLimit` records, a failure, and a
// file that no program took are each told in a message box, the last with the file's full path.
// After an export with texts cut to what a cell takes, one message box says how many cells were cut.
ExportOutcome ExportToDesktop(const Recordset *records, const QString &name, QWidget *parent,
                              int recordLimit = SheetRecordLimit);
