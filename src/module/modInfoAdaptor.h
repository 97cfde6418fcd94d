#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lw {

class frmMain;

// The set of monitor windows, in slots numbered from 1. A slot keeps its window, loaded or not,
// until the set is sized anew.
class MonitorSlots {
public:
    // Drops every window and leaves slots 1..lastSlot empty.
    void resize(int lastSlot) { slots_.assign(static_cast<std::size_t>(lastSlot), nullptr); }
    int lastSlot() const { return static_cast<int>(slots_.size()); }
    bool hasSlot(int slot) const { return slot >= 1 && slot <= lastSlot(); }
    // A slot outside 1..lastSlot() throws std::out_of_range.
    std::shared_ptr<frmMain>& operator[](int slot) { return slots_.at(index(slot)); }
    const std::shared_ptr<frmMain>& operator[](int slot) const { return slots_.at(index(slot)); }

private:
    static std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
    std::vector<std::shared_ptr<frmMain>> slots_;
};

// State the launcher and the monitor windows share: one copy for the program, owned by its
// context. All of it is zero or empty at start.
struct modInfoAdaptor {
    // The adapter number most recently handed to a loading monitor window.
    std::int32_t AdaptorCounter = 0;
    MonitorSlots MonitorWindows;
    // How many windows the last build of the set set out to create.
    std::int32_t MonitorCount = 0;
    // Cascade position, from 0, of the monitor window being created.
    std::int16_t CascadeIndex = 0;
};

} // namespace lw
