#pragma once

#include "runtime/Settings.h"

#include <map>
#include <string>
#include <string_view>

namespace lw {

// Settings held in memory, as a store that reads and writes without fault. `writes` counts the
// changes that reached it, so a test can tell a value written at once from one never written.
class FakeSettings : public MappedSettings {
public:
    void setValue(std::string_view key, std::string_view value) override {
        writes += store(key, value) ? 1 : 0;
    }
    void remove(std::string_view key) override { writes += erase(key) != Erased::Nothing ? 1 : 0; }
    // What the store holds, as a test sets it up or reads it.
    std::map<std::string, std::string, std::less<>>& values() { return values_; }

    int writes = 0;
};

} // namespace lw
