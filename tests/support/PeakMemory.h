#pragma once

#include <algorithm>

#ifdef Q_OS_WIN
#include <atomic>
#include <chrono>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <fstream>
#include <malloc.h>
#include <string>
#endif

// Peak resident memory above where it stood at the reset: for the benchmarks, and for the tests that
// bound what a piece of work may take.
#ifdef Q_OS_WIN
// Windows keeps the peak working set of the whole run and cannot reset it: a thread of its own
// samples the working set every millisecond from the reset on, which a piece of work that fills
// memory cannot slip between.
class PeakMemory {
public:
    PeakMemory() : m_base(counters().WorkingSetSize), m_top(m_base)
    {
        m_sampler = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    double growth() const
    {
        sample();
        return double(m_top.load()) - double(m_base);
    }

private:
    static PROCESS_MEMORY_COUNTERS counters()
    {
        PROCESS_MEMORY_COUNTERS now = {};
        GetProcessMemoryInfo(GetCurrentProcess(), &now, sizeof now);
        return now;
    }
    void sample() const
    {
        const SIZE_T size = counters().WorkingSetSize;
        SIZE_T top = m_top.load();
        while (size > top && !m_top.compare_exchange_weak(top, size)) {
        }
    }
    SIZE_T m_base;
    mutable std::atomic<SIZE_T> m_top;
    std::jthread m_sampler;
};
#else
// Linux: clear_refs 5 resets the peak.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = statusBytes("VmRSS:");
    }
    double growth() const { return double(statusBytes("VmHWM:") - m_base); }

private:
    static long statusBytes(const std::string &key)
    {
        std::ifstream status("/proc/self/status");
        for (std::string word; status >> word;)
            if (word == key) {
                long kilobytes = 0;
                status >> kilobytes;
                return kilobytes * 1024;
            }
        return 0;
    }
    long m_base = 0;
};
#endif

// The bytes the allocator has handed out and not yet taken back, at its highest of the samples
// taken: the memory a program holds, which the resident size above tells only roughly, since
// after malloc_trim every page that freed memory is used again comes back into it. Windows tells
// the bytes committed to the process alone, which its heap keeps for reuse after a free.
class HeapPeak {
public:
    HeapPeak() : m_base(inUse()), m_top(m_base) {}
    void sample() { m_top = std::max(m_top, inUse()); }
    double growth()
    {
        sample();
        return m_top - m_base;
    }

private:
    static double inUse()
    {
#ifdef Q_OS_WIN
        PROCESS_MEMORY_COUNTERS_EX now = {};
        GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&now), sizeof now);
        return double(now.PrivateUsage);
#else
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd);
#endif
    }
    double m_base, m_top;
};
