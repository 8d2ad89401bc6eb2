#include "SettingsFolder.h"

#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// The folders alive, oldest first. Their lives overlap: a test's own folder holds a catalog's, and a
// fresh catalog is made before the one it replaces is gone.
QList<const SettingsFolder *> &LivingFolders()
{
    static QList<const SettingsFolder *> folders;
    return folders;
}

QString WithSlash(const QString &path)
{
    return path + u'/';
}

} // namespace

SettingsFolder::SettingsFolder()
{
    LivingFolders().append(this);
    SetAppFolder(m_dir.path());
}

// The newest folder still alive takes over, never the program's folder while one is: the settings and
// the catalog there are a real user's.
SettingsFolder::~SettingsFolder()
{
    LivingFolders().removeOne(this);
    if (AppFolder() != WithSlash(path()))
        return; // pointed elsewhere meanwhile, by the test itself
    SetAppFolder(LivingFolders().isEmpty() ? QString() : LivingFolders().constLast()->path());
}

namespace {

// Where the store of the one living longest but last began is, or empty text for Qt's own place.
QString &StorePath()
{
    static QString path;
    return path;
}

} // namespace

UserSettingsStore::UserSettingsStore() : m_before(StorePath())
{
    StorePath() = m_dir.path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

UserSettingsStore::~UserSettingsStore()
{
    StorePath() = m_before;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_before.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           : m_before);
}
