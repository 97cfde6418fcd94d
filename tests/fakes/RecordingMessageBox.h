#pragma once

#include "runtime/MessageBoxService.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lw {

// Records every message box instead of showing it.
class RecordingMessageBox : public MessageBoxService {
public:
    struct Shown {
        std::string prompt;
        int style = 0;
        std::string title = kApplicationTitle;

        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& box) {
            return out << '"' << box.prompt << "\" style " << box.style << " title \"" << box.title
                       << '"';
        }
    };

    void show(const std::string& prompt, int style, const std::string& title) override {
        shown.push_back({prompt, style, title});
        if (whileOpen) {
            whileOpen();
        }
    }

    std::vector<Shown> shown;
    // Runs while a box is "open": a real modal box runs other windows' events meanwhile.
    std::function<void()> whileOpen;
};

} // namespace lw
