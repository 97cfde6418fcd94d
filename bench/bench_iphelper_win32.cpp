// What one tick's reading of the tables costs the Windows backend: the address table with the
// whole interface table (GetIfTable2), against the address table with the rows of just the
// addressed interfaces (GetIfEntry2 for each), and against what the backend chooses. Wall time
// and this process's CPU time per tick; under Wine much of the work happens in its server and
// driver processes, which the wall time takes in. Run by iphelper_wine.sh among many links.
// Usage: bench_iphelper_win32 [TICKS]   (default 300)
#include "adapters/windows/WinIpHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>

namespace {

double cpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto value = [](const FILETIME& time) {
        return static_cast<double>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart);
    };
    return (value(kernel) + value(user)) / 10'000.0;
}

double wallMilliseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::vector<std::uint32_t> addressed(const lw::IpAddrTable& table) {
    std::vector<std::uint32_t> links;
    for (const auto& row : table.rows) {
        links.push_back(row.dwIndex);
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    return links;
}

template <typename Tick> void measure(const char* name, int ticks, Tick tick) {
    tick(); // the first call loads what the later ones reuse
    const double wall = wallMilliseconds();
    const double cpu = cpuMilliseconds();
    for (int i = 0; i < ticks; ++i) {
        if (!tick()) {
            std::printf("%-28s a read failed\n", name);
            return;
        }
    }
    std::printf("%-28s %8.3f ms wall %8.3f ms cpu per tick\n", name,
                (wallMilliseconds() - wall) / ticks, (cpuMilliseconds() - cpu) / ticks);
}

} // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    lw::WinIpHelper backend;
    const auto table = backend.readInterfaceTable();
    const auto links = addressed(backend.readAddressTable());
    std::printf("%zu interfaces, %zu with an IPv4 address\n", table.rows.size(), links.size());
    measure("addresses + GetIfTable2", ticks, [&] {
        return backend.readAddressTable().status == lw::IpHelperStatus::Ok &&
               backend.readInterfaceTable().status == lw::IpHelperStatus::Ok;
    });
    measure("addresses + GetIfEntry2 each", ticks, [&] {
        const auto addresses = backend.readAddressTable();
        if (addresses.status != lw::IpHelperStatus::Ok) {
            return false;
        }
        for (const std::uint32_t index : addressed(addresses)) {
            MIB_IF_ROW2 row{};
            row.InterfaceIndex = index;
            if (::GetIfEntry2(&row) != NO_ERROR) {
                return false;
            }
        }
        return true;
    });
    measure("addresses + backend's choice", ticks, [&] {
        const auto addresses = backend.readAddressTable();
        return addresses.status == lw::IpHelperStatus::Ok &&
               backend.readInterfaceRows(addressed(addresses)).status == lw::IpHelperStatus::Ok;
    });
    return 0;
}
