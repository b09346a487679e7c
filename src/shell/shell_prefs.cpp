#include "shell/shell_prefs.h"

#include "play/preference_extensions.h"
#include "platform/pref_store.h"
#include "play/prefs.h"

namespace pf {

// Kept while older callers move to Prefs; everything goes to the one store behind Prefs.
void ShellPrefs::Use(PrefStore* store) { Prefs::SetStore(store); }
PrefStore& ShellPrefs::Store() { return Prefs::Store(); }
bool ShellPrefs::GetBool(std::string_view key, bool def) { return PreferenceExtensions::GetBool(key, def); }
void ShellPrefs::SetBool(std::string_view key, bool value) { PreferenceExtensions::SetBool(key, value); }
void ShellPrefs::Save() { Prefs::Store().Save(); }

}  // namespace pf
