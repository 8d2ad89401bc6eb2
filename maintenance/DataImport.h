#pragma once

#include "Imports.h"
#include "LongWork.h"

#include <QWidget>

class ImportPreviewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

// The import of employees, attendance records or reward records from a spreadsheet or CSV file (form sjdr):
// keeps the file's rows, which column of the file goes to which column of the table (remembered per
// table for the next import), and every row as the table's editor would take it; nothing is written
// until the user confirms, and then every row that passed, together.
class DataImport : public QWidget {
    Q_OBJECT
public:
    explicit DataImport(QWidget *parent = nullptr);

    QLabel *lblTable;
    QComboBox *cboTable;
    QLabel *lblFile;
    QLineEdit *txtFile;
    QPushButton *cmdBrowse;
    QLabel *lblEncoding;
    QComboBox *cboEncoding;
    QPushButton *cmdRead;
    QTableWidget *grdColumns; // the table's columns, each with the file's column it takes
    QTableView *grdPreview;
    QCheckBox *chkStored; // also the rows that a stored record has already
    QLabel *lblSummary;
    QPushButton *cmdCheck;
    QPushButton *cmdImport;
    QPushButton *cmdClose;

private:
    LongWorkOutcome runWork(const QString &label, const std::function<void(const Imports::Progress &)> &work);
    Imports::Table table() const;
    void browse();
    void readFile();
    void showColumnChoices();
    Imports::ColumnMap columnMap() const;
    void rememberColumnMap() const;
    void checkRows();
    void showCheck(Imports::Check check);
    void showSummary();
    void importRows();

    ImportPreviewModel *m_preview;
    QList<SheetCell> m_headings;
    SheetRows m_rows;
    bool m_imported = false; // the rows shown are written; only a new check offers them again
};
