/*
 * Gives an output file its place on disk and its name. PartFile expects the order open(), writing
 * to partPath(), commit(); if commit() is not reached or fails, QTemporaryFile deletes the part on
 * destruction. The label functions build the middle of the name that OutputFileName() cleans.
 */
#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

// For "/a/b.pdf" the template is "/a/.b.pdf.XXXXXX.part"; open() replaces the X's with random
// characters, so two writers of one path do not collide.
PartFile::PartFile(const QString &path)
    : m_path(path), m_part(QFileInfo(path).absoluteDir().filePath(u"."_qs + QFileInfo(path).fileName() +
                                                                  u".XXXXXX.part"_qs))
{
}

bool PartFile::open(QString &error)
{
    if (m_part.open()) {
        m_part.close(); // the writers open it by name
        return true;
    }
    error = QStringLiteral("无法在 %1 建立文件：%2")
                .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()), m_part.errorString());
    return false;
}

bool PartFile::commit(QString &error)
{
    // A rename within one folder replaces the old file in one step.
    std::error_code failure;
    // Unlike QFile::rename, this call replaces an existing target.
    std::filesystem::rename(QFile::encodeName(m_part.fileName()).toStdString(),
                            QFile::encodeName(m_path).toStdString(), failure);
    if (failure) {
        error = QStringLiteral("无法保存 %1：%2")
                    .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(failure.message()));
        return false;
    }
    // After the rename nothing is left under the temporary name for the destructor to remove.
    m_part.setAutoRemove(false);
    return true;
}

QString MonthsLabel(const QStringList &months)
{
    if (months.isEmpty())
        return QStringLiteral("全部月份");
    if (months.size() == 1)
        return months.first();
    // The list is not sorted here, so the caller's order decides which two months appear.
    return months.first() + u"至"_qs + months.last();
}

QString DepartmentLabel(const std::optional<QString> &department)
{
    return department ? *department : QStringLiteral("全部部门");
}

QString OutputFileName(const QString &kind, const QStringList &months,
                       const std::optional<QString> &department, const QString &suffix)
{
    QString name = kind + u'-' + MonthsLabel(months) + u'-' + DepartmentLabel(department);
    // Months and departments are typed text: nothing in them may reach another folder.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    // A department "研发/一部" comes out as "研发_一部"; the suffix is added after the replacement and is
    // not checked.
    return name.trimmed() + u'.' + suffix;
}
