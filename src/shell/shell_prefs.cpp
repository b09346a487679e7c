#include "shell/shell_prefs.h"

#include <memory>

#include "platform/pref_store.h"

namespace pf {

namespace {
PrefStore* used = nullptr;

PrefStore& Fallback() {
    static std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    return *store;
}
}  // namespace

void ShellPrefs::Use(PrefStore* store) { used = store; }

PrefStore& ShellPrefs::Store() { return used ? *used : Fallback(); }

bool ShellPrefs::GetBool(std::string_view key, bool def) {
    PrefStore& s = Store();
    if (!s.HasKey(key)) return def;
    return s.GetInt(key) == 1;
}

void ShellPrefs::SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

void ShellPrefs::Save() { Store().Save(); }

}  // namespace pf
