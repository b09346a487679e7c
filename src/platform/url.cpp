/*
 * Takes addresses apart and builds new ones purely as text, keeping no state between calls.
 * SchemeLength decides whether there is a scheme, and Split builds on it to cut an address into
 * views, which Authority, Resolve, DecodedPath and Redact rework or join again. RedactIn finds
 * addresses in free text and hands them to Redact. The views point into the caller's text, but the
 * strings returned by the Url methods do not.
 */
#include "platform/url.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace pf {

namespace {

// Length of the scheme including its ':', or 0.
std::size_t SchemeLength(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
    for (std::size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

// Joined in order, the four views give the address back unchanged. They are valid only as long as
// the text given to Split.
struct Parts {
    std::string_view scheme;     // with ':'
    std::string_view authority;  // with "//", or empty when absent
    std::string_view path;
    std::string_view rest;  // query and fragment
};

Parts Split(std::string_view url) {
    Parts p;
    const std::size_t s = SchemeLength(url);
    p.scheme = url.substr(0, s);
    url.remove_prefix(s);
    if (url.substr(0, 2) == "//") {
        const std::size_t end = url.find_first_of("/?#", 2);
        p.authority = url.substr(0, end);
        url.remove_prefix(p.authority.size());
    }
    const std::size_t end = url.find_first_of("?#");
    p.path = url.substr(0, end);
    p.rest = end == std::string_view::npos ? std::string_view() : url.substr(end);
    return p;
}

// Keeps a stack of segments: "." adds nothing and ".." takes the last one off, so "/a/b/../c"
// becomes "/a/c". With nothing left to take off, ".." is dropped: "/../a" gives "/a".
std::string RemoveDotSegments(std::string_view path) {
    std::vector<std::string_view> out;
    const bool absolute = !path.empty() && path.front() == '/';
    std::size_t i = absolute ? 1 : 0;
    bool trailing = false;
    // Going on to i == size gives "/a/" a last, empty segment, which keeps its closing slash when
    // joined.
    while (i <= path.size()) {
        const std::size_t end = std::min(path.find('/', i), path.size());
        const std::string_view segment = path.substr(i, end - i);
        trailing = end == path.size() && (segment == "." || segment == "..");
        if (segment == "..") {
            if (!out.empty()) out.pop_back();
        } else if (segment != ".") {
            out.push_back(segment);
        }
        i = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k) result += '/';
        result += out[k];
    }
    // A final "." or ".." stands for a directory: "/a/b/.." becomes "/a/", not "/a".
    if (trailing && !result.empty() && result.back() != '/') result += '/';
    return result;
}

}  // namespace

std::string Url::Scheme(std::string_view url) {
    const std::size_t s = SchemeLength(url);
    std::string scheme(url.substr(0, s ? s - 1 : 0));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

std::string Url::Authority(std::string_view url) {
    const Parts p = Split(url);
    // On an empty view substr(2) would throw, hence the min.
    return std::string(p.authority.substr(std::min<std::size_t>(2, p.authority.size())));
}

bool Url::IsAbsolute(std::string_view url) {
    return SchemeLength(url) > 0;
}

std::string Url::Resolve(std::string_view base, std::string_view reference) {
    if (IsAbsolute(reference)) return std::string(reference);
    const Parts b = Split(base);
    const Parts r = Split(reference);
    std::string out(b.scheme);
    if (!r.authority.empty()) return out + std::string(reference);
    out += b.authority;
    if (r.path.empty()) return out + std::string(b.path) + std::string(r.rest.empty() ? b.rest : r.rest);
    if (r.path.front() == '/') return out + RemoveDotSegments(r.path) + std::string(r.rest);
    const std::size_t slash = b.path.rfind('/');
    std::string merged = slash == std::string_view::npos ? (b.authority.empty() ? "" : "/")
                                                         : std::string(b.path.substr(0, slash + 1));
    merged += r.path;
    return out + RemoveDotSegments(merged) + std::string(r.rest);
}

std::string Url::AddQuery(std::string_view url, std::string_view parameter) {
    const std::size_t hash = url.find('#');
    const std::string_view head = url.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    std::string out(head);
    if (head.find('?') == std::string_view::npos)
        out += '?';
    else if (out.back() != '?' && out.back() != '&')
        out += '&';
    out += parameter;
    out += fragment;
    return out;
}

std::string Url::DecodedPath(std::string_view url) {
    // Cut before decoding, so that an escaped '?' ("%3F") stays in the path instead of ending it.
    const std::string_view path = Split(url).path;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 && hex(path[i + 2]) >= 0) {
            out += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
            // Decoded text is not read again: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

constexpr std::string_view Hidden = "***";

std::string Url::Redact(std::string_view url) {
    const Parts p = Split(url);
    std::string out(p.scheme);
    std::string_view authority = p.authority;
    // The last '@' counts, so one inside a password is hidden too.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        out += "//";
        out += Hidden;
        out += authority.substr(at);
    } else {
        out += authority;
    }
    out += p.path;
    std::string_view rest = p.rest;
    const std::size_t hash = rest.find('#');
    std::string_view query = rest.substr(0, hash);
    if (!query.empty()) {
        // "?a=1&b" keeps its names: "?a=***&b".
        std::size_t i = 0;
        while (i < query.size()) {
            // Pairs after the first begin with their separator; a search from i would find it
            // again and never advance.
            const std::size_t end = std::min(query.find_first_of("&;", i + 1), query.size());
            const std::string_view pair = query.substr(i, end - i);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) {
                out += pair;
            } else {
                out += pair.substr(0, equals + 1);
                out += Hidden;
            }
            i = end;
        }
    }
    if (hash != std::string_view::npos) out += rest.substr(hash);
    return out;
}

std::string Url::RedactIn(std::string_view text) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t mark = text.find("://"); mark != std::string_view::npos;
         mark = text.find("://", mark + 3)) {
        std::size_t start = mark;
        // Walks back over the scheme, but not past done: the text before that is already in out.
        while (start > done) {
            const unsigned char c = static_cast<unsigned char>(text[start - 1]);
            if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') break;
            --start;
        }
        if (start == mark || !std::isalpha(static_cast<unsigned char>(text[start]))) continue;
        std::size_t end = mark + 3;
        while (end < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[end]);
            if (c <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == 0x7f) break;
            ++end;
        }
        // Punctuation that ends a sentence ("... from http://h/x: status 404") is not the address's.
        while (end > mark + 3 && std::string_view(".,;:)]").find(text[end - 1]) != std::string_view::npos)
            --end;
        out += text.substr(done, start - done);
        out += Redact(text.substr(start, end - start));
        done = end;
        // The loop's step adds 3, so the next search starts at end, and a "://" within this
        // address's query is not taken for another address.
        mark = end > mark + 3 ? end - 3 : mark;
    }
    out += text.substr(done);
    return out;
}

// Works byte by byte, so "é" in UTF-8 gives "%C3%A9". '%' is escaped as well, so a segment that is
// already encoded would be encoded twice.
std::string Url::EncodeSegment(std::string_view segment) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size());
    for (const char ch : segment) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace pf
