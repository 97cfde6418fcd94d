#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// What the program remembers between runs: text values under keys of the form "group/name" or
// "group/subgroup/name". Every change is written through at once, so a crash or a power cut loses
// nothing already set. A store that cannot be read or written never stops the program: it starts
// from defaults or works on in memory, and says so once (see each binding).
class Settings {
public:
    virtual ~Settings() = default;
    // nullopt when the key was never set (or the store could not be read).
    virtual std::optional<std::string> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, std::string_view value) = 0;
    // Removes a key, or a group with everything under it.
    virtual void remove(std::string_view key) = 0;
    // The names of the groups directly below a group.
    virtual std::vector<std::string> childGroups(std::string_view group) const = 0;
};

// A store whose values the program reads from memory: the bindings keep what they read at start,
// and every change since, here, and write each change through to the platform's store.
class MappedSettings : public Settings {
public:
    std::optional<std::string> value(std::string_view key) const override;
    std::vector<std::string> childGroups(std::string_view group) const override;

protected:
    // False when the key held this value already: nothing needs writing.
    bool store(std::string_view key, std::string_view value);
    enum class Erased { Nothing, Value, Group };
    Erased erase(std::string_view key);

    std::map<std::string, std::string, std::less<>> values_;
};

// Settings that last as long as the program: what it remembers when it has no store.
class MemorySettings : public MappedSettings {
public:
    void setValue(std::string_view key, std::string_view value) override { store(key, value); }
    void remove(std::string_view key) override { erase(key); }
};

// Where a store's one message goes: by default the error output.
using SettingsReport = std::function<void(const std::string& message)>;
void reportToErrorOutput(const std::string& message);

// A text made safe as one part of a key: letters, digits, '-', '.' and '_' stay, every other byte
// becomes '%' and two hex digits (so '/', which separates groups, never splits a name). The
// stores' own escaping differs between bindings; this one reads the same in every store.
std::string keyPart(std::string_view text);
std::string fromKeyPart(std::string_view part);

} // namespace lw
