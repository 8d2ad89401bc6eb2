#include "SettingsFolder.h"

#include "Settings.h"

#include <QSettings>

SettingsFolder::SettingsFolder()
{
    SetAppFolder(m_dir.path());
}

SettingsFolder::~SettingsFolder()
{
    SetAppFolder(QString());
}

UserSettingsStore::UserSettingsStore()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}
