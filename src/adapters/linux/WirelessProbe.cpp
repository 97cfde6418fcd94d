#include "adapters/linux/WirelessProbe.h"

#include <system_error>
#include <utility>

namespace lw {

WirelessProbe::WirelessProbe(std::filesystem::path classNetDir)
    : classNetDir_(std::move(classNetDir)) {}

bool WirelessProbe::isWireless(std::uint32_t index, std::string_view name) {
    auto found = answers_.find(index);
    if (found == answers_.end() || found->second.name != name) {
        // A new link, or an index the kernel has handed to a link of another name.
        found = answers_.insert_or_assign(index, Answer{std::string(name), lookUp(name)}).first;
    }
    found->second.asked = true;
    return found->second.wireless;
}

void WirelessProbe::forgetUnasked() {
    std::erase_if(answers_, [](const auto& entry) { return !entry.second.asked; });
    for (auto& entry : answers_) {
        entry.second.asked = false;
    }
}

bool WirelessProbe::lookUp(std::string_view name) const {
    // The name comes from the kernel, but it becomes part of a path: refuse anything that could
    // leave the directory.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    const auto link = classNetDir_ / name;
    std::error_code error;
    // cfg80211 drivers have "phy80211"; "wireless" comes with the wireless-extensions interface.
    return std::filesystem::exists(link / "phy80211", error) ||
           std::filesystem::exists(link / "wireless", error);
}

} // namespace lw
