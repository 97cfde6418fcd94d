// Prints the memory figures of every running process with the given executable name, one line
// each: "NAME PID private-commit working-set peak-working-set" in kilobytes.
// Private commit is PagefileUsage: PrivateUsage stays 0 under Wine, while PagefileUsage counts the
// same private committed bytes there and on Windows.
// Usage: memprobe_win32 NAME.exe...   Exits 1 when none of them runs.
// windows.h first: psapi.h and tlhelp32.h build on its types.
// clang-format off
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cstdio>
#include <cwchar>

namespace {

bool report(const PROCESSENTRY32W& entry) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE,
                                 entry.th32ProcessID);
    if (process == nullptr) {
        return false;
    }
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool ok = GetProcessMemoryInfo(
        process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    CloseHandle(process);
    if (ok) {
        std::printf("%ls %lu %zu %zu %zu\n", entry.szExeFile, entry.th32ProcessID,
                    counters.PagefileUsage / 1024, counters.WorkingSetSize / 1024,
                    counters.PeakWorkingSetSize / 1024);
    }
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 2;
    }
    int found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        for (int i = 1; i < argc; ++i) {
            if (_wcsicmp(entry.szExeFile, argv[i]) == 0 && report(entry)) {
                ++found;
            }
        }
    }
    CloseHandle(snapshot);
    std::fflush(stdout);
    return found > 0 ? 0 : 1;
}
