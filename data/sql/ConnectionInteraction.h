#pragma once

#include <QString>

// What opening the program's connection needs from the person at the program, and what it tells
// him. This layer shows nothing itself: it asks here for the server login the settings lack and
// reports here what went wrong; the program installs the boxes (session/ConnectionBoxes.h). Without
// them (the command-line tools) nothing is asked, every answer is empty, and nothing is shown.
class ConnectionInteraction {
public:
    struct ServerLogin {
        QString user;
        QString password;
        QString server;
    };

    virtual ~ConnectionInteraction() = default;

    // The settings name a server but no login: asked for it, the user, password and server in turn;
    // a cancelled answer is empty.
    virtual ServerLogin askServerLogin() = 0;
    // The password just typed could not be protected with the key of `keyPath`, so it was not kept.
    virtual void passwordNotKept(const QString &keyPath) = 0;
    // A connection could not be opened, for whatever reason.
    virtual void connectionFailed() = 0;

    // The one in force: the installed one, or the silent one.
    static ConnectionInteraction &current();
    // Not owned; nullptr goes back to the silent one.
    static void install(ConnectionInteraction *interaction);
};
