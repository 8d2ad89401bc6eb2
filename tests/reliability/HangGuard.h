#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test program when the operation in its scope has not returned after 30 seconds: a window
// that hangs would otherwise hold the whole run until CTest gives up on it. A watchdog thread waits
// for the scope to end, the same on every system.
class HangGuard {
public:
    explicit HangGuard(const char *operation)
    {
        m_watchdog = std::thread([this, operation] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; })) {
                std::fprintf(stderr, "FAIL! hung for 30 s: %s\n", operation);
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~HangGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_watchdog.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watchdog;
};
