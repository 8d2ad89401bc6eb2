#pragma once

#include "ConnectionString.h"
#include "LongWork.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// Backup and restore of the catalog (form sjbf), for super administrators: keeps the file a copy goes to and
// the copy to restore from. An embedded catalog is copied and put back here; for a catalog on a
// server the window names the server's own tool.
class BackupRestore : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestore(QWidget *parent = nullptr);

    QLabel *lblCatalog;
    QLabel *lblBackupFile;
    QLineEdit *txtBackupFile;
    QPushButton *cmdBackupBrowse;
    QPushButton *cmdBackup;
    QLabel *lblRestoreFile;
    QLineEdit *txtRestoreFile;
    QPushButton *cmdRestoreBrowse;
    QPushButton *cmdRestore;
    QPushButton *cmdClose;

private:
    LongWorkOutcome runWork(const QString &label,
                            const std::function<void(const std::function<bool(int, int)> &)> &work);
    void backUp();
    void restore();

    ConnectionParams m_catalog;
    // The file last chosen in the save dialog, which asked before it let a file there be chosen:
    // only that one is replaced. A name typed into the box never replaces a file.
    QString m_chosenBackupFile;
};
