/*
 * Builds the window that copies an embedded catalog to a file and puts such a copy back in its
 * place. The constructor decides once whether the user and the catalog allow this; if not, only
 * the explanation and the close button stay enabled. Otherwise backing up and restoring each read
 * a path from a text box and do the slow part through runWork, going on only when ReportLongWork
 * returns true. A restore asks one or two questions before it replaces the catalog and ends by
 * asking for a new login.
 */
#include "BackupRestore.h"

#include "CatalogBackup.h"
#include "ChildWindow.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LongWork.h"
#include "NamedControl.h"
#include "UserLevels.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString CopyFilter = QStringLiteral("数据库备份 (*.sqlite *.db);;所有文件 (*)");

} // namespace

BackupRestore::BackupRestore(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sjbf"_qs);
    setWindowTitle(u"备份/恢复"_qs);
    // Closing frees the window, so it has to be created with new, and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    lblCatalog = Named(new QLabel(this), u"lblCatalog"_qs);
    lblCatalog->setWordWrap(true);
    lblCatalog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblBackupFile = Named(new QLabel(u"备份到："_qs, this), u"lblBackupFile"_qs);
    txtBackupFile = Named(new QLineEdit(this), u"txtBackupFile"_qs);
    txtBackupFile->setMinimumWidth(360);
    cmdBackupBrowse = Named(new QPushButton(u"浏览…"_qs, this), u"cmdBackupBrowse"_qs);
    cmdBackup = Named(new QPushButton(u"备份"_qs, this), u"cmdBackup"_qs);
    lblRestoreFile = Named(new QLabel(u"从备份恢复："_qs, this), u"lblRestoreFile"_qs);
    txtRestoreFile = Named(new QLineEdit(this), u"txtRestoreFile"_qs);
    cmdRestoreBrowse = Named(new QPushButton(u"浏览…"_qs, this), u"cmdRestoreBrowse"_qs);
    cmdRestore = Named(new QPushButton(u"恢复"_qs, this), u"cmdRestore"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);
    lblBackupFile->setBuddy(txtBackupFile);
    lblRestoreFile->setBuddy(txtRestoreFile);

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblCatalog, 0, 0, 1, 4);
    layout->addWidget(lblBackupFile, 1, 0);
    layout->addWidget(txtBackupFile, 1, 1);
    layout->addWidget(cmdBackupBrowse, 1, 2);
    layout->addWidget(cmdBackup, 1, 3);
    layout->addWidget(lblRestoreFile, 2, 0);
    layout->addWidget(txtRestoreFile, 2, 1);
    layout->addWidget(cmdRestoreBrowse, 2, 2);
    layout->addWidget(cmdRestore, 2, 3);
    layout->addWidget(cmdClose, 3, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);

    connect(cmdBackupBrowse, &QPushButton::clicked, this, [this] {
        const QString file = Dialogs::current().saveFileName(
            u"备份到"_qs, QDir::fromNativeSeparators(txtBackupFile->text().trimmed()), CopyFilter);
        if (file.isEmpty())
            return;
        txtBackupFile->setText(QDir::toNativeSeparators(file));
        // Kept with forward slashes, as the dialog returns it. backUp turns the box's text back to
        // that form before comparing, so the native separators shown in the box do not make the
        // same file look different.
        m_chosenBackupFile = file;
    });
    connect(cmdRestoreBrowse, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, u"选择备份"_qs, txtRestoreFile->text(), CopyFilter);
        if (!file.isEmpty())
            txtRestoreFile->setText(file);
    });
    connect(cmdBackup, &QPushButton::clicked, this, &BackupRestore::backUp);
    connect(cmdRestore, &QPushButton::clicked, this, &BackupRestore::restore);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // Tried in order: the connection settings, the user's level, the kind of catalog. The first
    // that fails supplies the text shown; an empty refusal means that all three passed.
    QString refusal;
    try {
        m_catalog = ProgramConnectionParams();
        if (!IsSuperAdministrator())
            refusal = u"只有超级管理员可以备份和恢复数据库。"_qs;
        else if (!CopiesCatalogItself(m_catalog))
            refusal = ServerBackupAdvice(m_catalog);
    } catch (const DbError &error) {
        refusal = error.description();
    }
    if (!refusal.isEmpty()) {
        lblCatalog->setText(refusal);
        // The search returns the labels as well, so lblCatalog is excepted to keep the refusal
        // readable. The return that follows leaves both file boxes empty.
        for (QWidget *w : findChildren<QWidget *>())
            w->setEnabled(w == cmdClose || w == lblCatalog);
        return;
    }
    const QFileInfo catalog(m_catalog.databaseName);
    lblCatalog->setText(u"数据库文件：%1\n每天第一次启动时自动备份到 %2，保留最近 30 份。"_qs.arg(
        QDir::toNativeSeparators(catalog.absoluteFilePath()),
        QDir::toNativeSeparators(DailyBackupFolder(m_catalog))));
    // The proposed name lies beside the catalog and carries the minute at which the window opened.
    // completeBaseName drops only the last suffix, so pay.v2.sqlite gives
    // pay.v2-备份-yyyyMMdd-HHmm.sqlite. As it did not come from the dialog, backUp passes it on with
    // ExistingFile::Refuse.
    txtBackupFile->setText(QDir::toNativeSeparators(
        catalog.absolutePath() +
        u"/%1-备份-%2.%3"_qs.arg(catalog.completeBaseName(),
                                 QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmm"_qs),
                                 catalog.suffix())));
}

LongWorkOutcome BackupRestore::runWork(const QString &label,
                                       const std::function<void(const std::function<bool(int, int)> &)> &work)
{
    return RunLongWorkHolding(
        {txtBackupFile, cmdBackupBrowse, cmdBackup, txtRestoreFile, cmdRestoreBrowse, cmdRestore, cmdClose},
        label, work);
}

void BackupRestore::backUp()
{
    const QString file = QDir::fromNativeSeparators(txtBackupFile->text().trimmed());
    if (file.isEmpty()) {
        ShowMessage(u"请选择备份文件。"_qs);
        return;
    }
    // BackUpCatalog is given no progress function, so 0 of 0 is the one report made here. If
    // D:/b/a.sqlite was chosen in the dialog it may be replaced; once the box is edited to
    // D:/b/a1.sqlite the names differ and an existing file is refused.
    if (ReportLongWork(runWork(u"正在备份数据库……"_qs, [&](const auto &progress) {
            progress(0, 0);
            BackUpCatalog(m_catalog, file,
                          file == m_chosenBackupFile ? ExistingFile::Replace : ExistingFile::Refuse);
        })))
        ShowMessage(u"备份完成，备份已通过完整性检查：%1"_qs.arg(QDir::toNativeSeparators(file)));
}

// The catalog is replaced only in the second runWork, after the copy has been examined and the
// operator has agreed. The login action is queued because it closes every window, this one
// included, and must not do so while this method is still running.
void BackupRestore::restore()
{
    const QString copy = QDir::fromNativeSeparators(txtRestoreFile->text().trimmed());
    if (copy.isEmpty()) {
        ShowMessage(u"请选择用来恢复的备份文件。"_qs);
        return;
    }
    if (ShowMessage(u"用 %1 替换现在的数据库吗？被替换的数据库会保留在它旁边。"_qs.arg(
                        QDir::toNativeSeparators(copy)),
                    Dialogs::Yes | Dialogs::No, Dialogs::Icon::Exclamation) != Dialogs::Yes)
        return;
    QStringList reopened;
    if (!ReportLongWork(runWork(u"正在检查备份……"_qs, [&](const auto &progress) {
            progress(0, 0);
            reopened = MonthsReopenedByRestore(m_catalog, copy);
        })))
        return;
    // No reopened months means no second question.
    if (!reopened.isEmpty() &&
        ShowMessage(u"这份备份做于 %1 结账之前，恢复后这些月份会重新开账，可以再被修改。仍要恢复吗？"_qs.arg(
                        reopened.join(u"、"_qs)),
                    Dialogs::Yes | Dialogs::No, Dialogs::Icon::Exclamation) != Dialogs::Yes)
        return;
    // This copy's own idle connections would keep the catalog open.
    CloseIdleConnections();
    QString kept;
    if (!ReportLongWork(runWork(u"正在恢复数据库……"_qs, [&](const auto &progress) {
            kept = RestoreCatalog(m_catalog, copy, progress);
        })))
        return;
    ShowMessage(u"恢复完成。原来的数据库保存为 %1。请重新登录。"_qs.arg(QDir::toNativeSeparators(kept)));
    // The session's login was to the catalog that is gone: its users and rights may not be those of
    // the restored one. The main window's 重新登陆 closes every window and asks again.
    if (QAction *login = window()->findChild<QAction *>(u"menuLogin"_qs))
        QMetaObject::invokeMethod(login, &QAction::trigger, Qt::QueuedConnection);
}
