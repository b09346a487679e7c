/*
 * Prints a notice from the preference store to the error stream at once, then holds it in _waiting
 * until a Toast exists to show it.
 */
#include "app/store_notice.h"

#include <iostream>

#include "platform/engine.h"
#include "platform/pref_store.h"
#include "shell/toast.h"

namespace pf {

void StoreNotice::Update() {
    if (std::string notice = GetEngine().GetPrefStore().TakeNotice(); !notice.empty()) {
        std::cerr << "pieceful: " << notice << '\n';
        _waiting = std::move(notice);
    }
    if (_waiting.empty()) return;
    if (Toast* toast = Toast::instance.Get()) {
        toast->ShowMessage(_waiting, Duration);
        _waiting.clear();
    }
}

}  // namespace pf
