// Prints the memory figures of every running process with the given executable name, one line
// each: "NAME PID private-commit working-set peak-working-set" in kilobytes.
// Private commit is PagefileUsage: PrivateUsage stays 0 under Wine, while PagefileUsage counts the
// same private committed bytes there and on Windows.
// With -m, each line is followed by the process's modules, one "  module NAME SIZE-KB" line each:
// what one program loads that another does not is where a difference usually starts.
// Usage: memprobe_win32 [-m] NAME.exe...   Exits 1 when none of them runs.
// windows.h first: psapi.h and tlhelp32.h build on its types.
// clang-format off
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cstdio>
#include <cwchar>

namespace {

void listModules(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more;
         more = Module32NextW(snapshot, &module)) {
        std::printf("  module %ls %lu\n", module.szModule, module.modBaseSize / 1024);
    }
    CloseHandle(snapshot);
}

bool report(const PROCESSENTRY32W& entry, bool modules) {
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
        if (modules) {
            listModules(entry.th32ProcessID);
        }
    }
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 2;
    }
    const bool modules = argc > 1 && std::wcscmp(argv[1], L"-m") == 0;
    int found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        for (int i = modules ? 2 : 1; i < argc; ++i) {
            if (_wcsicmp(entry.szExeFile, argv[i]) == 0 && report(entry, modules)) {
                ++found;
            }
        }
    }
    CloseHandle(snapshot);
    std::fflush(stdout);
    return found > 0 ? 0 : 1;
}
