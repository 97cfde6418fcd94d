/*
 * Keeps settings in a sorted in-memory map that subclasses change through store and erase, and
 * answers lookups and group listings from that map. It also turns any text into one key part and
 * back, and writes a store's message to stderr.
 */
#include "runtime/Settings.h"

#include <cstdio>

namespace lw {

// The whole line is built first and written in one call, then flushed, so the message leaves the
// stdio buffer at once.
void reportToErrorOutput(const std::string& message) {
    const std::string line = "lineWarden: " + message + "\n";
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
    static_cast<void>(std::fflush(stderr));
}

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

int hexValue(char c) {
    const auto at = kHex.find(static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::optional<std::string> MappedSettings::value(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::string> MappedSettings::childGroups(std::string_view group) const {
    // Keys that share a prefix sit together in the map, so a group's names come in runs.
    const std::string prefix = std::string(group) + "/";
    std::vector<std::string> names;
    // The scan starts at the first key not below the prefix and stops at the first key that lacks
    // it. Only keys with a further '/' name a subgroup. With keys "win/a/x", "win/a/y", "win/b/z"
    // and "win/size", the group "win" gives ["a", "b"]: "size" is a value, and the second "a" is
    // dropped because it equals the last name.
    for (auto it = values_.lower_bound(prefix);
         it != values_.end() && it->first.starts_with(prefix); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        const auto slash = rest.find('/');
        if (slash != std::string_view::npos &&
            (names.empty() || names.back() != rest.substr(0, slash))) {
            names.emplace_back(rest.substr(0, slash));
        }
    }
    return names;
}

bool MappedSettings::store(std::string_view key, std::string_view value) {
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value) {
        return false;
    }
    values_[std::string(key)] = std::string(value);
    return true;
}

// The loop walks the whole map, dropping the key itself and every key under "key/". Group wins
// over Value once any key under the group is removed. The trailing slash keeps "ab" from counting
// as under "a".
MappedSettings::Erased MappedSettings::erase(std::string_view key) {
    const std::string group = std::string(key) + "/";
    Erased erased = Erased::Nothing;
    for (auto it = values_.begin(); it != values_.end();) {
        if (it->first == key) {
            erased = erased == Erased::Nothing ? Erased::Value : erased;
            it = values_.erase(it);
        } else if (it->first.starts_with(group)) {
            erased = Erased::Group;
            it = values_.erase(it);
        } else {
            ++it;
        }
    }
    return erased;
}

// Each byte outside the plain set becomes '%' and its two hex digits, high nibble first: "a/b"
// becomes "a%2Fb".
std::string keyPart(std::string_view text) {
    std::string part;
    for (const char c : text) {
        if (plain(c)) {
            part += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            part += '%';
            part += kHex[byte >> 4];
            part += kHex[byte & 0xF];
        }
    }
    return part;
}

// A '%' followed by two hex digits of either case becomes that byte again. A '%' without two hex
// digits after it is kept as it stands.
std::string fromKeyPart(std::string_view part) {
    std::string text;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && hexValue(part[i + 1]) >= 0 &&
            hexValue(part[i + 2]) >= 0) {
            text += static_cast<char>(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2]));
            i += 2;
        } else {
            text += part[i];
        }
    }
    return text;
}

} // namespace lw
