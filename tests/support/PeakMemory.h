#pragma once

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <string>

// Peak resident memory above where it stood at the reset (Linux: clear_refs 5 resets the peak): for
// the benchmarks, and for the tests that bound what a piece of work may take.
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

// The bytes the allocator has handed out and not yet taken back, at its highest of the samples
// taken: the memory a program holds, which the resident size above tells only roughly, since
// after malloc_trim every page that freed memory is used again comes back into it.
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
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd);
    }
    double m_base, m_top;
};
