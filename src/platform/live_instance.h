#pragma once

#include "platform/handle.h"

namespace pf {

// The one live object of a kind (a scene's service, the running puzzle's board), reached as
// T::instance. The last one to wake claims it; one going away lets go only if it still holds it.
// The handle is weak, so a destroyed holder reads as none without any reset.
template <class T>
class LiveInstance {
public:
    static inline Handle<T> instance;

    // For a test that wants no live object although one is still alive.
    static void ResetForTests() { instance.Reset(); }

protected:
    static void Claim(T* self) { instance = self; }
    static void Release(const T* self) {
        if (instance.Get() == self) instance.Reset();
    }
};

}  // namespace pf
