/*
 * Stores booleans as the integers 1 and 0 in the store that Prefs supplies. The default counts
 * only when the key is missing: a stored 2 reads as false even if the default is true.
 */
#include "state/preference_extensions.h"

#include "platform/pref_store.h"
#include "state/prefs.h"

namespace pf {

bool PreferenceExtensions::GetBool(std::string_view key, bool defaultValue) {
    PrefStore& store = Prefs::Store();
    if (!store.HasKey(key)) return defaultValue;
    return store.GetInt(key) == 1;
}

void PreferenceExtensions::SetBool(std::string_view key, bool value) {
    Prefs::Store().SetInt(key, value ? 1 : 0);
}

}  // namespace pf
