#pragma once

#include <csignal>
#include <cstring>
#include <unistd.h>

// Ends the test program when the operation in its scope has not returned after 30 seconds: a window
// that hangs would otherwise hold the whole run until CTest gives up on it.
class HangGuard {
public:
    explicit HangGuard(const char *operation)
    {
        s_operation = operation;
        std::signal(SIGALRM, onAlarm);
        alarm(30);
    }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    static void onAlarm(int)
    {
        constexpr char prefix[] = "FAIL! hung for 30 s: ";
        (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
        (void)!write(STDERR_FILENO, s_operation, std::strlen(s_operation));
        (void)!write(STDERR_FILENO, "\n", 1);
        _exit(1);
    }
    static inline const char *s_operation = "";
};
