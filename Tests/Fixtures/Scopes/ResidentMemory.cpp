/*
 * Scales the second figure of Linux's /proc/self/statm, a page count, to megabytes: 25600 pages of
 * 4096 bytes give 100.
 */
#include "Fixtures/Scopes/ResidentMemory.h"

#include <fstream>
#include <unistd.h>

double ResidentMegabytes()
{
    std::ifstream Statm("/proc/self/statm");
    long long TotalPages = 0;
    long long ResidentPages = 0;
    Statm >> TotalPages >> ResidentPages;
    return static_cast<double>(ResidentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
