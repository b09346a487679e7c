/*
 * Pairs a raw pointer with a weak reference to the target's life token, so the pointer is only
 * handed out while the token exists. Conversions, comparisons and casts go through Get and thus
 * treat an expired handle like an empty one.
 */
#pragma once

#include <memory>
#include <type_traits>

#include "platform/object.h"

namespace pf {

// Weak reference to a scene object or component. Reads as none once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : _ptr(target) {
        if (target) _token = static_cast<const Object*>(target)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return _token.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    // Needs a live target, since Get gives null for an empty or expired handle.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Handle(); }

    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<Object::Token> _token;
};

}  // namespace pf
