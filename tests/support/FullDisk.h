#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a small file system of its own (a tmpfs), filled to the last byte, so that writing
// any file into it fails as on a full disk. Mounting needs root; valid() says whether it worked, and
// why() why not. Windows has no such file system.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool valid() const { return m_mounted && m_why.isEmpty(); }
    QString why() const { return m_why; }
    QString filePath(const QString &name) const;
    // The names in the folder besides the one that fills it, hidden ones too.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
