/*
 * Reads, writes and deletes one string value under key_ in HKEY_CURRENT_USER, which holds the
 * command Windows runs at sign-in. read takes the program out of the stored command with
 * programOfCommand and compares it case-insensitively with exe_ to tell whether the entry starts
 * this executable. enable writes exe_ in quotes and disable deletes the value. Failures in enable
 * and disable throw LoginStartError, while read answers any failure with an empty entry.
 */
#include "runtime/win32/RunValueLogin.h"

#include "runtime/win32/WinText.h"

#include <vector>
#include <windows.h>

namespace lw::win32 {

namespace {

// TRUE makes the ordinal comparison ignore case, with no locale rules involved.
bool samePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

RunValueLogin::RunValueLogin(std::wstring exePath, std::wstring key)
    : exe_(std::move(exePath)), key_(std::move(key)) {}

std::wstring RunValueLogin::runningExe() {
    std::vector<wchar_t> path(MAX_PATH);
    // A result that fills the whole buffer may be truncated, so the buffer doubles (260, then 520
    // and so on) until the path fits with room to spare.
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // Zero means failure. The empty path this returns makes enable throw and read never count
        // an entry as ours.
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            return std::wstring(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}

std::wstring RunValueLogin::programOfCommand(const std::wstring& command) {
    if (!command.empty() && command.front() == L'"') {
        const auto close = command.find(L'"', 1);
        // With no closing quote, everything after the opening quote is taken as the program.
        return close == std::wstring::npos ? command.substr(1) : command.substr(1, close - 1);
    }
    // Unquoted, as some write it: Windows itself tries the text up to each space in turn.
    for (std::size_t at = command.find(L".exe"); at != std::wstring::npos;
         at = command.find(L".exe", at + 1)) {
        // ".exe" counts only at the end of the text or before a space: "C:\a.exec\b.exe x" skips
        // the first match, which is followed by 'c', and returns "C:\a.exec\b.exe".
        if (at + 4 == command.size() || command[at + 4] == L' ') {
            return command.substr(0, at + 4);
        }
    }
    // With no ".exe", the text runs up to the first space, or the whole text when there is none.
    return command.substr(0, command.find(L' '));
}

LoginStart::Entry RunValueLogin::read() const {
    // The first call only asks for the size in bytes.
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
        return {};
    }
    // One wchar_t more than the reported size keeps room for a terminator.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), kValueName, RRF_RT_REG_SZ, nullptr,
                     text.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    const std::wstring program = programOfCommand(text.data());
    Entry entry;
    entry.present = true;
    entry.target = narrow(program);
    // With an unknown exe path, no entry ever counts as ours.
    entry.ours = !exe_.empty() && samePath(program, exe_);
    return entry;
}

void RunValueLogin::enable() {
    if (exe_.empty()) {
        throw LoginStartError("The path of this program is not known, so Windows cannot be told "
                              "to start it at sign-in.");
    }
    // A Windows path holds no quotation mark, so quoting it is all the escaping it needs.
    const std::wstring command = L"\"" + exe_ + L"\"";
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, kValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        throw LoginStartError("Windows did not accept the value that starts lineWarden at sign-in "
                              "(error " +
                              std::to_string(status) + ").");
    }
}

void RunValueLogin::disable() {
    // A value that is already absent counts as disabled.
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), kValueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        throw LoginStartError("Windows did not remove the value that starts lineWarden at sign-in "
                              "(error " +
                              std::to_string(status) + ").");
    }
}

} // namespace lw::win32
