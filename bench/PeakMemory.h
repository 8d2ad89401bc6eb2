#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

// Peak resident memory above where it stood at the reset (Linux: clear_refs 5 resets the peak).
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
