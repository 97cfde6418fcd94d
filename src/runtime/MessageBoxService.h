#pragma once

#include <string>

namespace lw {

inline constexpr const char* kApplicationTitle = "lineWarden";

// Modal message box: returns when the user has closed it.
class MessageBoxService {
public:
    enum Style : int {
        OkOnly = 0,        // an OK button, no icon
        Critical = 16,     // an error icon and an OK button
    };

    virtual ~MessageBoxService() = default;
    virtual void show(const std::string& prompt, int style,
                      const std::string& title = kApplicationTitle) = 0;
};

} // namespace lw
