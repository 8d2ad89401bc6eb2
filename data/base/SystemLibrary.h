#pragma once

#include <QLibrary>
#include <QString>
#include <type_traits>

// A library of the system that the program calls into by name, loaded for the rest of the program:
// by its name and major version on Linux, by its DLL's own name on Windows (a DLL carries no
// version in its name, and each project names its DLL its own way).
class SystemLibrary {
public:
    SystemLibrary(const QString &unixName, int version, const QString &windowsName)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(unixName);
        Q_UNUSED(version);
        m_library.setFileName(windowsName);
#else
        Q_UNUSED(windowsName);
        m_library.setFileNameAndVersion(unixName, version);
#endif
        m_library.setLoadHints(QLibrary::PreventUnloadHint);
        m_loaded = m_library.load();
    }

    bool loaded() const { return m_loaded; }
    // Points `function` at the library's function of that name, or at nothing.
    template <typename Function> void resolve(Function *&function, const char *name)
    {
        function = reinterpret_cast<Function *>(m_library.resolve(name));
    }

private:
    QLibrary m_library;
    bool m_loaded = false;
};
