#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lw {

// Tells wireless adapters apart from wired ones. The kernel reports both as Ethernet links; only
// sysfs knows the difference, and a file-system look-up for every link on every read is not worth
// it, so each answer is kept for as long as the link (index and name) is seen.
class WirelessProbe {
public:
    explicit WirelessProbe(std::filesystem::path classNetDir = "/sys/class/net");

    bool isWireless(std::uint32_t index, std::string_view name);

    // Forgets the links that were not asked about since the previous call, so that a machine whose
    // links come and go does not collect answers without end. Call it after a complete table.
    void forgetUnasked();

private:
    struct Answer {
        std::string name;
        bool wireless = false;
        bool asked = false;
    };

    bool lookUp(std::string_view name) const;

    std::filesystem::path classNetDir_;
    std::unordered_map<std::uint32_t, Answer> answers_;
};

} // namespace lw
