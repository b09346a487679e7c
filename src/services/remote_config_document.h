#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace pf {

// The remote-configuration document: one JSON object of key → text. Numbers and booleans are
// kept as their JSON text; any other value is skipped with a warning.
struct RemoteConfigDocument {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> warnings;

    // Unreadable when the text is not a JSON object (nesting bounded); the error names the source.
    static Result<RemoteConfigDocument> Read(std::string_view text, std::string_view source);
};

}  // namespace pf
