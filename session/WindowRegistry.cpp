/*
 * Keeps one table for the whole process, from menu entry names to window factories. It is created
 * on first use, so registration works even during static initialisation.
 */
#include "WindowRegistry.h"

#include <QHash>

namespace {

QHash<QString, WindowFactory> &Registry()
{
    static QHash<QString, WindowFactory> registry;
    return registry;
}

} // namespace

void RegisterWindow(const QString &menuEntry, WindowFactory factory)
{
    Registry().insert(menuEntry, std::move(factory));
}

WindowFactory WindowFor(const QString &menuEntry)
{
    return Registry().value(menuEntry);
}

void ClearWindowRegistry()
{
    Registry().clear();
}
