#include "platform/plain_name.h"

#include <algorithm>

namespace pf {

bool PlainName::Is(std::string_view name) {
    if (name.empty() || name.size() > MaxLength || name.front() == '.' ||
        name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace pf
