#include "SettingsFolder.h"

#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>

SettingsFolder::SettingsFolder()
{
    SetAppFolder(m_dir.path());
}

SettingsFolder::~SettingsFolder()
{
    SetAppFolder(QString());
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
                       m_before.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                          : m_before);
}
