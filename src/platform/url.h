#pragma once

#include <string>
#include <string_view>

namespace pf {

// The few address operations the game needs: parts of an absolute address, resolving a
// relative reference against a document's address, and adding a query parameter.
class Url {
public:
    // Lower-cased scheme ("http", "file"); empty when the text has none.
    static std::string Scheme(std::string_view url);
    // The authority between "//" and the path ("host:port", empty for file:///path).
    static std::string Authority(std::string_view url);
    // Whether the text starts with a scheme (and so is not a relative reference).
    static bool IsAbsolute(std::string_view url);
    // The reference resolved against the base address, dot segments removed; an absolute
    // reference is returned as it is.
    static std::string Resolve(std::string_view base, std::string_view reference);
    // "?name=value" on an address without a query, "&name=value" on one that has one; a
    // fragment stays at the end.
    static std::string AddQuery(std::string_view url, std::string_view parameter);
    // The path with its percent escapes decoded, as a file address's reader opens it ("%2e%2e%2f"
    // is "../"); a "%" without two hexadecimal digits stays as it is.
    static std::string DecodedPath(std::string_view url);
    // The address with its user name and password and every query value replaced by "***", so
    // that it can be logged: "https://***@h/p?token=***".
    static std::string Redact(std::string_view url);
    // Every address (scheme "://" and what follows up to a space or a quote) in the text redacted.
    static std::string RedactIn(std::string_view text);
    // One path segment percent-encoded: everything but letters, digits and "-._~" becomes %XX.
    static std::string EncodeSegment(std::string_view segment);
};

}  // namespace pf
