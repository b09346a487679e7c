/*
 * Checks a name against an ordered list of faults and reports the first one found; Is merely asks
 * whether there was any.
 */
#include "platform/plain_name.h"

#include <algorithm>

namespace pf {

bool PlainName::Is(std::string_view name) {
    return !Fault(name);
}

std::optional<std::string> PlainName::Fault(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (name.size() > MaxLength) return "a name longer than " + std::to_string(MaxLength) + " bytes";
    if (name.find("..") != std::string_view::npos) return "\"..\" in the name";
    if (name.front() == '.') return "a leading dot";
    if (name.find('/') != std::string_view::npos) return "a slash";
    if (name.find('\\') != std::string_view::npos) return "a backslash";
    if (name.find('\0') != std::string_view::npos) return "a NUL character";
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return "a control character";
    return std::nullopt;
}

}  // namespace pf
