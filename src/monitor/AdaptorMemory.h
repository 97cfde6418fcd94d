#pragma once

#include "runtime/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace lw {

// What the windows remember of each adapter, by its identity (never by its number or interface
// index, which change across reboots): whether the user hid it, where its window was put in each
// mode, and which mode it was in. Every change goes to the store at once. Without a store it
// remembers for as long as the program runs.
class AdaptorMemory {
public:
    struct Hidden {
        std::string identity;
        std::string name;    // what the menu shows of it
        std::string address; // its address when it was hidden
    };
    struct Place {
        int left = 0;
        int top = 0;
        bool operator==(const Place&) const = default;
    };

    AdaptorMemory() = default;
    AdaptorMemory(const AdaptorMemory&) = delete;
    AdaptorMemory& operator=(const AdaptorMemory&) = delete;

    // The program's store; until it is given, a store in memory.
    void useStore(Settings& store) { store_ = &store; }

    bool isHidden(const std::string& identity) const;
    void hide(const Hidden& adaptor);
    void unhide(const std::string& identity);
    // In the order of their identities.
    std::vector<Hidden> hidden() const;

    std::optional<Place> place(const std::string& identity, bool compact) const;
    void rememberPlace(const std::string& identity, bool compact, Place place);
    std::optional<bool> compact(const std::string& identity) const;
    void rememberCompact(const std::string& identity, bool compact);

private:
    static std::string key(const std::string& identity, const char* name);
    std::optional<int> number(const std::string& key) const;

    MemorySettings ownStore_;
    Settings* store_ = &ownStore_;
};

} // namespace lw
