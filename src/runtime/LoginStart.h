#pragma once

#include "runtime/Failure.h"

#include <string>

namespace lw {

// Whether the desktop starts the program when the user logs in: an autostart entry (Linux) or a
// Run value (Windows). What it reports is read from the platform each time, never remembered, so
// that a menu shows what is really there.
class LoginStart {
public:
    struct Entry {
        bool present = false;
        // The entry starts this very program (the path it runs is the running one).
        bool ours = false;
        // What the entry starts, as written in it.
        std::string target;
    };
    virtual ~LoginStart() = default;
    virtual Entry read() const = 0;
    // Writes the entry for the running program, replacing one that starts another copy. Throws
    // LoginStartError with a text for the user when it cannot.
    virtual void enable() = 0;
    // Removes the entry, whichever copy it starts. Throws LoginStartError when it cannot.
    virtual void disable() = 0;
};

class LoginStartError : public Failure {
public:
    using Failure::Failure;
};

} // namespace lw
