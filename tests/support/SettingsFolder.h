#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder of the test's own for the settings file UserDefault.ini: the data layer's AppFolder points
// there while it is the newest one alive, and at nothing once none is, and the folder goes with it.
// Nothing a test writes reaches the program's folder or the real home.
class SettingsFolder {
public:
    SettingsFolder();
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); } // without a trailing "/"
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A folder of the test's own for the per-user settings store, where the main window keeps its
// position, the child windows their places and the export its folder: QSettings looks there while
// it lives, and where it looked before afterwards. One inside another's life (a catalog's inside a
// test program's) takes over for that while.
class UserSettingsStore {
public:
    UserSettingsStore();
    ~UserSettingsStore();
    UserSettingsStore(const UserSettingsStore &) = delete;
    UserSettingsStore &operator=(const UserSettingsStore &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_before;
};
