/*
 * Keeps each adapter's remembered state as text values under keys of the form "adapters/<identity
 * part>/<name>" in a Settings store. Flags are stored as "true" or "false" and coordinates as
 * decimal text, so every reader parses and rejects what it cannot read. hidden() finds adapters by
 * listing the groups under "adapters" and keeping those whose hidden flag reads "true".
 */
#include "monitor/AdaptorMemory.h"

#include <charconv>

namespace lw {

namespace {

constexpr const char* kGroup = "adapters";

} // namespace

std::string AdaptorMemory::key(const std::string& identity, const char* name) {
    return std::string(kGroup) + "/" + keyPart(identity) + "/" + name;
}

std::optional<int> AdaptorMemory::number(const std::string& key) const {
    const auto text = store_->value(key);
    if (!text) {
        return std::nullopt;
    }
    int value = 0;
    // from_chars takes an optional minus but no spaces or plus. "12px" stops at 'p', failing the
    // end check, and a value past int's range reports result_out_of_range.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // A value edited by hand into something else counts as never set.
    if (error != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

bool AdaptorMemory::isHidden(const std::string& identity) const {
    // A missing key or any text but exactly "true" leaves the adapter shown.
    return store_->value(key(identity, "hidden")) == "true";
}

void AdaptorMemory::hide(const Hidden& adaptor) {
    store_->setValue(key(adaptor.identity, "name"), adaptor.name);
    store_->setValue(key(adaptor.identity, "address"), adaptor.address);
    // Last: a store that fails half-way leaves the adapter shown, not hidden without a name.
    store_->setValue(key(adaptor.identity, "hidden"), "true");
}

void AdaptorMemory::unhide(const std::string& identity) {
    // Only the flag goes: name and address stay stored, but hidden() skips this adapter since
    // isHidden is now false.
    store_->remove(key(identity, "hidden"));
}

std::vector<AdaptorMemory::Hidden> AdaptorMemory::hidden() const {
    std::vector<Hidden> all;
    for (const std::string& part : store_->childGroups(kGroup)) {
        const std::string identity = fromKeyPart(part);
        if (isHidden(identity)) {
            all.push_back({identity, store_->value(key(identity, "name")).value_or(""),
                           store_->value(key(identity, "address")).value_or("")});
        }
    }
    return all;
}

std::optional<AdaptorMemory::Place> AdaptorMemory::place(const std::string& identity,
                                                         bool compact) const {
    // Each mode keeps its own place, and both coordinates must read. With left stored but top
    // missing, the result is nullopt.
    const auto left = number(key(identity, compact ? "compactLeft" : "left"));
    const auto top = number(key(identity, compact ? "compactTop" : "top"));
    if (!left || !top) {
        return std::nullopt;
    }
    return Place{*left, *top};
}

void AdaptorMemory::rememberPlace(const std::string& identity, bool compact, Place place) {
    store_->setValue(key(identity, compact ? "compactLeft" : "left"), std::to_string(place.left));
    store_->setValue(key(identity, compact ? "compactTop" : "top"), std::to_string(place.top));
}

std::optional<bool> AdaptorMemory::compact(const std::string& identity) const {
    const auto text = store_->value(key(identity, "compact"));
    // A missing or unreadable value gives nullopt, so callers can tell "never set" apart from
    // false.
    if (text == "true" || text == "false") {
        return *text == "true";
    }
    return std::nullopt;
}

void AdaptorMemory::rememberCompact(const std::string& identity, bool compact) {
    store_->setValue(key(identity, "compact"), compact ? "true" : "false");
}

} // namespace lw
