/*
 * Carries the comfort settings between the preference store and a plain struct. Read checks each
 * value separately, so a bad entry resets just its own setting and the others still load. Reading
 * never repairs the store: a bad entry stays there until Store writes the whole set, with flags as
 * 0 or 1, the form ReadBool accepts.
 */
#include "state/accessibility_settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "state/prefs.h"

namespace pf {

namespace {

// The stored value as the integer it should be, or none when it is missing; a value of another
// kind (text, a float) reads as malformed.
constexpr std::int32_t NotAnInt = INT_MIN;

// Finds the kind of a stored value by asking for text, then a float, with defaults that a real
// setting would hardly hold: a lone NUL character and NaN. Getting the default back means trying
// the next kind.
std::string Shown(const PrefStore& store, const char* key) {
    const std::string noText(1, '\0');
    if (std::string text = store.GetString(key, noText); text != noText) return "\"" + text + "\"";
    if (float f = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN()); !std::isnan(f))
        return std::to_string(f);
    return std::to_string(store.GetInt(key));
}

// A missing key gives the fallback silently, while a malformed or refused value also logs a
// warning. A ui_scale of 110, for instance, is an integer but not in UiScales, so it reads as 100.
template <class Valid>
std::int32_t ReadInt(const char* key, std::int32_t fallback, Valid valid, Log* log) {
    const PrefStore& store = Prefs::Store();
    if (!store.HasKey(key)) return fallback;
    const std::int32_t value = store.GetInt(key, NotAnInt);
    if (value != NotAnInt && valid(value)) return value;
    if (log)
        log->Warning(std::string("The stored setting ") + key + " holds " + Shown(store, key) +
                     ", which is not a value it can take; using " + std::to_string(fallback));
    return fallback;
}

bool ReadBool(const char* key, Log* log) {
    return ReadInt(
               key, 0, [](std::int32_t v) { return v == 0 || v == 1; }, log) == 1;
}

}  // namespace

AccessibilitySettings AccessibilitySettings::Read(Log* log) {
    AccessibilitySettings s;
    s.uiScale = ReadInt(
        UiScaleKey, s.uiScale,
        [](std::int32_t v) { return std::find(UiScales.begin(), UiScales.end(), v) != UiScales.end(); }, log);
    s.highContrast = ReadBool(HighContrastKey, log);
    s.largeTray = ReadBool(LargeTrayKey, log);
    s.reduceMotion = ReadBool(ReduceMotionKey, log);
    return s;
}

void AccessibilitySettings::Store() const {
    PrefStore& store = Prefs::Store();
    store.SetInt(UiScaleKey, uiScale);
    store.SetInt(HighContrastKey, highContrast ? 1 : 0);
    store.SetInt(LargeTrayKey, largeTray ? 1 : 0);
    store.SetInt(ReduceMotionKey, reduceMotion ? 1 : 0);
}

// The increment runs just when the size was found: 150 gives 200, while 200 and an unlisted 110
// both give 100.
int AccessibilitySettings::NextUiScale(int percent) {
    auto it = std::find(UiScales.begin(), UiScales.end(), percent);
    if (it == UiScales.end() || ++it == UiScales.end()) return UiScales.front();
    return *it;
}

std::string AccessibilitySettings::Describe() const {
    auto onOff = [](bool b) { return b ? "on" : "off"; };
    return std::string("setting ui-size ") + std::to_string(uiScale) + "\nsetting high-contrast " +
           onOff(highContrast) + "\nsetting large-tray " + onOff(largeTray) + "\nsetting reduce-motion " +
           onOff(reduceMotion) + "\n";
}

}  // namespace pf
