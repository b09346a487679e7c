/*
 * Writes saved progress as compact JSON text and reads it back. Writing goes from the whole
 * document through its pieces to single tiles, appending to one string passed down by reference.
 * Reading is strict outside and lenient inside: text that does not parse or is not an object gives
 * no result, while a bad part within it costs only that part. Piece tiles and loose tiles go
 * through the same reader.
 */
#include "board/level_data.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/bounded_json.h"
#include "platform/log.h"

namespace pf {

namespace {

void Warn(Log* log, const std::string& text) {
    if (log) log->Warning(text);
}

void AppendTile(std::string& out, const TileData& t) {
    out += "{\"tileIndex\":";
    // The longest int, -2147483648, takes 11 characters. to_chars adds no terminator, so the text
    // ends at r.ptr.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, t.tileIndex);
    out.append(buf, r.ptr);
    out += ",\"positionX\":";
    LevelData::AppendNumber(out, t.positionX);
    out += ",\"positionY\":";
    LevelData::AppendNumber(out, t.positionY);
    out += '}';
}

void AppendTiles(std::string& out, const std::vector<TileData>& tiles) {
    out += '[';
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (i) out += ',';
        AppendTile(out, tiles[i]);
    }
    out += ']';
}

std::optional<float> ReadNumber(const nlohmann::json& j) {
    return BoundedJson::Float(j);
}

// Accepts a whole number in either JSON form, so 3 and 3.0 both give 3, while 3.5, text and null
// give none.
std::optional<int> ReadIndex(const nlohmann::json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double v = j.get<double>();
        // The range test must come before the cast, since converting a double that int cannot hold
        // is undefined.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2147483647.0) return static_cast<int>(v);
    }
    return std::nullopt;
}

// Entries the board could not place are dropped here rather than half-read.
std::vector<TileData> ReadTiles(const nlohmann::json& parent, const char* where, Log* log) {
    std::vector<TileData> tiles;
    auto it = parent.find("tiles");
    // A missing array returns empty without a warning, unlike one of the wrong type.
    if (it == parent.end()) return tiles;
    if (!it->is_array()) {
        Warn(log, std::string("Saved progress: \"tiles\" of ") + where + " is not an array; ignored");
        return tiles;
    }
    tiles.reserve(it->size());
    for (const auto& e : *it) {
        if (!e.is_object()) {
            Warn(log, std::string("Saved progress: a tile of ") + where + " is not an object; skipped");
            continue;
        }
        auto index = e.find("tileIndex");
        auto x = e.find("positionX");
        auto y = e.find("positionY");
        std::optional<int> i = index != e.end() ? ReadIndex(*index) : std::nullopt;
        std::optional<float> px = x != e.end() ? ReadNumber(*x) : std::nullopt;
        std::optional<float> py = y != e.end() ? ReadNumber(*y) : std::nullopt;
        // One bad field drops the whole tile but not its neighbours; each entry carries its own
        // index, so a gap does not renumber the rest.
        if (!i || !px || !py) {
            Warn(log, std::string("Saved progress: a tile of ") + where +
                          " lacks a whole tileIndex or a finite positionX/positionY; skipped");
            continue;
        }
        tiles.push_back(TileData{*i, *px, *py});
    }
    return tiles;
}

}  // namespace

void LevelData::AppendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0;  // JSON has no infinities; never written by the board
    if (value == 0) value = 0;             // no "-0.0"
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    // Text with an exponent, such as 1e+10, already reads as a float and must not get a fraction
    // after it.
    out += text;
    // A whole number keeps a fraction so the document reads as floats (1.0, not 1).
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void LevelData::AppendJson(std::string& out) const {
    out += "{\"pieces\":[";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += ',';
        out += "{\"tiles\":";
        AppendTiles(out, pieces[i].tiles);
        out += ",\"isFixed\":";
        out += pieces[i].isFixed ? "true" : "false";
        out += '}';
    }
    out += "],\"tiles\":";
    AppendTiles(out, tiles);
    out += ",\"progressDone\":";
    AppendNumber(out, progressDone);
    out += '}';
}

std::string LevelData::ToJson() const {
    std::string out;
    std::size_t n = tiles.size();
    for (const auto& p : pieces) n += p.tiles.size();
    // An estimate that saves regrowth, not a limit: a tile with short numbers takes about 47
    // characters plus a comma. Four tiles in all and one piece reserve 64 + 208 + 32 = 304.
    out.reserve(64 + n * 52 + pieces.size() * 32);
    AppendJson(out);
    return out;
}

std::optional<LevelData> LevelData::FromJson(std::string_view text, Log* log) {
    auto parsed = BoundedJson::Parse(text);
    if (!parsed) {
        Warn(log, "Saved progress " + parsed.error() + "; nothing restored");
        return std::nullopt;
    }
    const nlohmann::json& doc = parsed.value();
    if (!doc.is_object()) {
        Warn(log, "Saved progress is not a JSON object; nothing restored");
        return std::nullopt;
    }
    LevelData data;
    if (auto it = doc.find("pieces"); it != doc.end()) {
        if (!it->is_array()) {
            Warn(log, "Saved progress: \"pieces\" is not an array; ignored");
        } else {
            data.pieces.reserve(it->size());
            for (const auto& p : *it) {
                if (!p.is_object()) {
                    Warn(log, "Saved progress: a piece is not an object; skipped");
                    continue;
                }
                PieceData piece;
                piece.tiles = ReadTiles(p, "a piece", log);
                // A missing or non-boolean isFixed is passed over without a warning and leaves the
                // PieceData default.
                if (auto f = p.find("isFixed"); f != p.end() && f->is_boolean())
                    piece.isFixed = f->get<bool>();
                // A piece is kept even when none of its tiles could be read, so users of the
                // result must expect empty pieces.
                data.pieces.push_back(std::move(piece));
            }
        }
    }
    data.tiles = ReadTiles(doc, "the board", log);
    if (auto it = doc.find("progressDone"); it != doc.end()) {
        // An unreadable value leaves progressDone at 0 without a warning.
        if (auto v = ReadNumber(*it)) data.progressDone = *v;
    }
    return data;
}

}  // namespace pf
