/*
 * Turns a page's query string into options in one pass, collecting a warning for each value or key
 * it refuses instead of failing. Pairs are cut at "&" and "=" while still encoded and decoded
 * afterwards, then each key sends its value to its own branch. A value that fails its check leaves
 * the field untouched, so the default or an earlier good value stands.
 */
#include "app/web_options.h"

#include <cctype>
#include <charconv>

#include "app/settings.h"

namespace pf {

namespace {

// application/x-www-form-urlencoded: "+" is a space, %XX a byte. A broken escape stays as it is.
std::string Decoded(std::string_view text) {
    // "a%20b+c" becomes "a b c", while "50%" and "%zz" pass through unchanged. Decoded bytes are
    // not looked at again, so "%2B" gives a plus sign, not a space.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            int value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The whole text has to be the number: "7x", " 7" and "+7" fail, as does a value too large for T.
// A failed call may already have written to value, so callers pass a local.
template <class T>
bool Number(std::string_view text, T& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "WxH", each 200 to 16384, as the command line's --size.
bool Size(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!Number(text.substr(0, x), w) || !Number(text.substr(x + 1), h)) return false;
    if (w < 200 || h < 200 || w > 16384 || h > 16384) return false;
    // Written together once both have passed, so "390x99" leaves the width alone too.
    width = w;
    height = h;
    return true;
}

}  // namespace

WebOptions WebOptions::Parse(std::string_view query) {
    WebOptions options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        // Decoding after the split lets a value carry "%26" as data; a catalogue address with its
        // own "&" has to be encoded this way. A pair without "=" is a key with an empty value.
        const std::string key = Decoded(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
        if (key == "size") {
            if (!Size(value, options.width, options.height))
                options.warnings.push_back("size \"" + value +
                                           "\" is not WxH with each 200 to 16384; the page's size is used");
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            if (Number(value, seed))
                options.seed = seed;
            else
                options.warnings.push_back("seed \"" + value +
                                           "\" is not a number from 0 to 2^64 - 1; not seeded");
        } else if (key == "catalogue") {
            options.catalogue = value;
        } else if (key == "script") {
            options.script = value;
        } else if (key == "present") {
            // The setting's own rule: the page and the desktop take the same words.
            if (auto problem = Settings::Check("present", value))
                options.warnings.push_back("present \"" + value + "\" " + *problem + "; auto is used");
            else
                options.present = value;
        } else if (key == "test-status") {
            options.testStatus = value == "1";
        } else {
            options.warnings.push_back("unknown option \"" + key + "\" in the address");
        }
    }
    return options;
}

}  // namespace pf
