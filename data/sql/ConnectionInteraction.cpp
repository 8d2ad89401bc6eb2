/*
 * Keeps one program-wide pointer to the installed interaction; while it is null, current() hands
 * out a static silent object instead, so callers need no null check.
 */
#include "ConnectionInteraction.h"

namespace {

class SilentInteraction final : public ConnectionInteraction {
public:
    ServerLogin askServerLogin() override { return {}; }
    void passwordNotKept(const QString &) override {}
    void connectionFailed() override {}
};

SilentInteraction silentInteraction;
ConnectionInteraction *installed = nullptr;

} // namespace

ConnectionInteraction &ConnectionInteraction::current()
{
    return installed ? *installed : silentInteraction;
}

void ConnectionInteraction::install(ConnectionInteraction *interaction)
{
    installed = interaction;
}
