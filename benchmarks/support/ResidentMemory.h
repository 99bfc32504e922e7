#pragma once

#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The process's resident memory as Linux reports it, in megabytes: now and at its peak. The
// peak can be started over, so one process measures several cases.
namespace ResidentMemory {

inline double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

inline double nowMegabytes()
{
    return statusMegabytes("VmRSS");
}

inline double peakMegabytes()
{
    return statusMegabytes("VmHWM");
}

// The peak starts again from the memory resident now.
inline void restartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Freed heap handed back to the system, as the program does after a large refill or print.
inline void trim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}
