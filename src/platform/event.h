#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pf {

// A typed list of callbacks. Add returns an id for Remove; invoking walks a copy, so a
// listener may add or remove listeners while it runs.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Listener listener) {
        Id id = ++_nextId;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    void Remove(Id id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAll() { _listeners.clear(); }
    bool Empty() const { return _listeners.empty(); }
    std::size_t Count() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        auto copy = _listeners;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    Id _nextId = 0;
};

}  // namespace pf
