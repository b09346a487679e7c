/*
 * Keeps one record per photo, difficulty and way of playing as text in the preference store. Key
 * builds the store key on the puzzle key from Prefs. Get reads the text there and has FromText
 * check it; Record starts from what Get found, works in the new completion and writes the result
 * back through ToText. AllOf gathers the records through Get, and AtHighestDifficulty picks from
 * that list. Nothing is cached here, so each call sees the store as it is.
 */
#include "state/personal_bests.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "state/clock_text.h"
#include "state/enum_extensions.h"
#include "state/prefs.h"

namespace pf {

namespace {

// These texts are part of the saved data: after a change, records stored under the old keys are no
// longer found.
constexpr const char* KeyPrefix = "best_";
constexpr const char* RotationSuffix = "_rotation";
constexpr const char* HintsSuffix = "_hints";
// No puzzle takes longer than this many seconds, nor is completed more often: a larger number
// is a damaged value, not a record.
constexpr int MaxNumber = 1'000'000'000;

// Accepts only unsigned digits up to the word's end: "12x" stops early, an overflowing number sets
// ec, and "-0", which from_chars would read as 0, is refused by its sign.
std::optional<int> ReadNumber(std::string_view word, int least) {
    int value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || word.empty() || word[0] == '+' || word[0] == '-')
        return std::nullopt;
    if (value < least || value > MaxNumber) return std::nullopt;
    return value;
}

// The digits are checked first, so the parsing below always succeeds; ok() then judges the
// calendar: 2024-02-29 passes, 2023-02-29 does not.
bool IsDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    using namespace std::chrono;
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        std::from_chars(text.data() + at, text.data() + at + n, v);
        return v;
    };
    return year_month_day(year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                          day(static_cast<unsigned>(number(8, 2))))
        .ok();
}

// The three words of text, split at single spaces; none for any other count.
std::optional<std::array<std::string_view, 3>> ThreeWords(std::string_view text) {
    std::array<std::string_view, 3> words;
    // Two spaces in a row give an empty word rather than being skipped; ReadNumber or IsDate then
    // refuses it.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        words[i] = text.substr(0, space);
        text = text.substr(space + 1);
    }
    if (text.find(' ') != std::string_view::npos) return std::nullopt;
    words[2] = text;
    return words;
}

// AllOf lists bests in this order and AtHighestDifficulty keeps the first of equals, so reordering
// changes which best is shown.
constexpr std::array<PersonalBests::Mode, 4> Modes{
    {{false, false}, {false, true}, {true, false}, {true, true}}};

}  // namespace

std::string PersonalBests::Key(std::string_view photoFullName, Difficulty difficulty, Mode mode) {
    std::string key = KeyPrefix + Prefs::GetPrefKey(photoFullName, difficulty);
    if (mode.rotation) key += RotationSuffix;
    if (mode.hints) key += HintsSuffix;
    return key;
}

std::string PersonalBests::Best::ToText() const {
    return std::to_string(seconds) + ' ' + std::to_string(count) + ' ' + date;
}

std::optional<PersonalBests::Best> PersonalBests::Best::FromText(std::string_view text) {
    auto words = ThreeWords(text);
    if (!words) return std::nullopt;
    auto seconds = ReadNumber((*words)[0], 0);
    auto count = ReadNumber((*words)[1], 1);
    if (!seconds || !count || !IsDate((*words)[2])) return std::nullopt;
    return Best{*seconds, *count, std::string((*words)[2])};
}

std::optional<PersonalBests::Best> PersonalBests::Get(std::string_view photoFullName, Difficulty difficulty,
                                                      Mode mode, Log* log) {
    const std::string key = Key(photoFullName, difficulty, mode);
    const PrefStore& store = Prefs::Store();
    // A missing key is normal before the first completion, so it gives no warning.
    if (!store.HasKey(key)) return std::nullopt;
    const std::string text = store.GetString(key);
    std::optional<Best> best = Best::FromText(text);
    if (!best && log) log->Warning("The stored best under " + key + " is not readable; no best yet");
    return best;
}

// With "125 3 2024-05-01" stored, 118 seconds on 2024-05-09 writes "118 4 2024-05-09" and reports
// 125 as previous; 130 seconds writes "125 4 2024-05-01". The date must have the form Today gives,
// or the record will not read back.
PersonalBests::Outcome PersonalBests::Record(std::string_view photoFullName, Difficulty difficulty, Mode mode,
                                             int seconds, std::string_view date, Log* log) {
    // A negative time would be stored with a sign, which ReadNumber refuses.
    seconds = std::max(0, seconds);
    Outcome outcome;
    const std::optional<PersonalBests::Best> stored = Get(photoFullName, difficulty, mode, log);
    if (stored) {
        outcome.previous = stored->seconds;
        outcome.best = *stored;
        // FromText lets through at most MaxNumber, so adding 1 cannot overflow, and the cap keeps
        // the count readable.
        outcome.best.count = std::min(MaxNumber, stored->count + 1);
        outcome.isNew = seconds < stored->seconds;
    } else {
        outcome.best.count = 1;
        outcome.isNew = true;
    }
    if (outcome.isNew) {
        outcome.best.seconds = seconds;
        outcome.best.date = std::string(date);
    }
    Prefs::Store().SetString(Key(photoFullName, difficulty, mode), outcome.best.ToText());
    return outcome;
}

std::vector<PersonalBests::Entry> PersonalBests::AllOf(std::string_view photoFullName, Log* log) {
    std::vector<Entry> entries;
    for (Difficulty difficulty : EnumExtensions::GetValues<Difficulty>())
        for (Mode mode : Modes)
            if (auto best = Get(photoFullName, difficulty, mode, log))
                entries.push_back({difficulty, mode, *best});
    return entries;
}

std::optional<PersonalBests::Entry> PersonalBests::AtHighestDifficulty(std::string_view photoFullName,
                                                                       Log* log) {
    const std::vector<Entry> entries = AllOf(photoFullName, log);
    std::optional<Entry> shown;
    for (const Entry& entry : entries)
        if (!shown || entry.difficulty > shown->difficulty) shown = entry;
    return shown;
}

std::string PersonalBests::Today() {
    using namespace std::chrono;
    // The clock reading is taken as local time already, so no zone is applied; floor also finds
    // the right day for readings before 1970.
    const auto days =
        floor<std::chrono::days>(sys_seconds(seconds(static_cast<long long>(Device::LocalClockSeconds()))));
    const year_month_day ymd(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::string PersonalBests::Label(const Best& best, Mode mode) {
    return "Best " + ClockText::Format(best.seconds) + (mode.hints ? " with hints" : "");
}

}  // namespace pf
