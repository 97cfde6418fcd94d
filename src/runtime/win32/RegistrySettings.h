#pragma once

#include "runtime/Settings.h"

#include <string>

namespace lw::win32 {

// The settings in the registry: "group/sub/name" is the value "name" (a string) of the key
// "group\sub" under HKCU\Software\lineWarden. A store that cannot be opened starts from defaults
// and keeps the values in memory; a write that fails does the same; each is said once. A value of
// another type than a string is not the program's and is passed over.
class RegistrySettings : public MappedSettings {
public:
    explicit RegistrySettings(std::wstring root = L"Software\\lineWarden",
                              SettingsReport report = reportToErrorOutput);

    void setValue(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

private:
    void readKey(const std::wstring& subkey, const std::string& prefix);
    void reportOnce(const std::string& message);

    std::wstring root_;
    SettingsReport report_;
    bool reported_ = false;
};

} // namespace lw::win32
