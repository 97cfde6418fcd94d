/*
 * Keeps the settings as a map in memory and mirrors them as string values in the registry under
 * HKEY_CURRENT_USER\root_. The constructor loads the whole tree through readKey, which turns each
 * key path into a slash-separated prefix of the value's name. setValue and remove update the
 * base's map first and touch the registry only after that. Every open or write failure goes
 * through reportOnce, so only the first one is reported and the program continues on the in-memory
 * values.
 */
#include "runtime/win32/RegistrySettings.h"

#include "runtime/win32/WinText.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <windows.h>

namespace lw::win32 {

namespace {

// Lets a unique_ptr close a key handle on every return path of readKey and setValue.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHolder = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// "a/b" as the key path "a\b".
std::wstring registryPath(std::string_view groups) {
    std::wstring path = wide(groups);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// "a/b/name" as the key "a\b" and the value "name".
std::pair<std::wstring, std::wstring> split(std::string_view key) {
    // Splits at the last slash: "a/b/name" gives the key "a\b" and the value "name". A key with no
    // slash gives an empty path, which joined turns into the root key itself.
    const auto slash = key.rfind('/');
    if (slash == std::string_view::npos) {
        return {L"", wide(key)};
    }
    return {registryPath(key.substr(0, slash)), wide(key.substr(slash + 1))};
}

std::wstring joined(const std::wstring& root, const std::wstring& path) {
    // With an empty path the root is returned unchanged, so the result never ends in a backslash.
    return path.empty() ? root : root + L"\\" + path;
}

std::string errorText(LSTATUS status) {
    return "error " + std::to_string(status);
}

} // namespace

RegistrySettings::RegistrySettings(std::wstring root, SettingsReport report)
    : root_(std::move(root)), report_(std::move(report)) {
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_READ, &opened);
    // A missing root key is not reported: nothing is loaded and the map stays empty.
    if (status == ERROR_FILE_NOT_FOUND) {
        return; // a first run
    }
    if (status != ERROR_SUCCESS) {
        reportOnce("the settings under HKEY_CURRENT_USER\\" + narrow(root_) + " cannot be read (" +
                   errorText(status) + "); starting with defaults");
        return;
    }
    // This handle only proved the root readable; readKey opens every key again itself.
    RegCloseKey(opened);
    readKey(L"", "");
}

void RegistrySettings::readKey(const std::wstring& subkey, const std::string& prefix) {
    HKEY opened = nullptr;
    // A subkey that cannot be opened is passed over silently; only a failure on the root is
    // reported.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, joined(root_, subkey).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS) {
        return;
    }
    const KeyHolder key(opened);
    // One buffer serves the names of both the values and the subkeys.
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        // Reset on each pass, because RegEnumValueW overwrites it with the length of the name it
        // wrote.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD bytes = 0;
        // With no data buffer, this call returns only the name, the type and the size in bytes.
        const LSTATUS status =
            RegEnumValueW(key.get(), i, name.data(), &nameLength, nullptr, &type, nullptr, &bytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // A failed index or a value that is not a string skips just that index, and the
        // enumeration goes on.
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        // One extra zero-filled wchar_t makes the text terminated even if the stored data lacks a
        // terminator: 10 bytes gives 6 wchar_t, which is 12 bytes of room.
        std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const std::wstring valueName(name.data(), nameLength);
        // The type is checked again because the value may have changed between the two calls.
        if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
            type != REG_SZ) {
            continue;
        }
        // Building the wstring from a pointer stops at the first NUL. The map key is the prefix
        // plus the name, so the value "x" under subkey "a\b" becomes "a/b/x".
        values_[prefix + narrow(valueName)] = narrow(std::wstring(data.data()));
    }
    // Subkeys are read after the values. Any status other than success, including no more items,
    // ends this loop.
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        const LSTATUS status = RegEnumKeyExW(key.get(), i, name.data(), &nameLength, nullptr,
                                             nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) {
            break;
        }
        const std::wstring child(name.data(), nameLength);
        // The registry path and the slash prefix grow together: the child "c" under "a" gives the
        // subkey "a\c" and the prefix "a/c/".
        readKey(subkey.empty() ? child : subkey + L"\\" + child, prefix + narrow(child) + "/");
    }
}

void RegistrySettings::setValue(std::string_view key, std::string_view value) {
    // The registry is written only when store returns true.
    if (!store(key, value)) {
        return;
    }
    const auto [path, name] = split(key);
    HKEY created = nullptr;
    // Creates any missing keys along the path; setting a value needs only KEY_SET_VALUE.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, joined(root_, path).c_str(), 0, nullptr, 0,
                                     KEY_SET_VALUE, nullptr, &created, nullptr);
    if (status == ERROR_SUCCESS) {
        const KeyHolder holder(created);
        const std::wstring data = wide(value);
        // The size counts the terminating NUL, so "ab" is written as 3 wchar_t, or 6 bytes.
        status = RegSetValueExW(created, name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
    // status holds whichever call failed, so a failure to create the key and a failure to set the
    // value are reported the same way.
    if (status != ERROR_SUCCESS) {
        reportOnce("cannot write the settings under HKEY_CURRENT_USER\\" + narrow(root_) + " (" +
                   errorText(status) + "); lineWarden works on, but settings will not be kept");
    }
}

void RegistrySettings::remove(std::string_view key) {
    // Only a group or a value is deleted from the registry; for any other result status stays
    // ERROR_SUCCESS and nothing is reported.
    const Erased erased = erase(key);
    LSTATUS status = ERROR_SUCCESS;
    if (erased == Erased::Group) {
        // A group takes its whole subtree of keys and values with it.
        status = RegDeleteTreeW(HKEY_CURRENT_USER, joined(root_, registryPath(key)).c_str());
    } else if (erased == Erased::Value) {
        const auto [path, name] = split(key);
        status = RegDeleteKeyValueW(HKEY_CURRENT_USER, joined(root_, path).c_str(), name.c_str());
    }
    // A key or value already absent from the registry counts as removed.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        reportOnce("cannot write the settings under HKEY_CURRENT_USER\\" + narrow(root_) + " (" +
                   errorText(status) + "); lineWarden works on, but settings will not be kept");
    }
}

void RegistrySettings::reportOnce(const std::string& message) {
    // Only the first message in this object's lifetime is output; every later one is dropped.
    if (reported_) {
        return;
    }
    reported_ = true;
    // A program without a console has no error output to speak of: the debugger's trace hears
    // it too.
    OutputDebugStringW(wide("lineWarden: " + message + "\n").c_str());
    // report_ may be empty; the debug output above is written either way.
    if (report_) {
        report_(message);
    }
}

} // namespace lw::win32
