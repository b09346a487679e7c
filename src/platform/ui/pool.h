#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"

namespace pf {

// Idle copies of a template kept for reuse. Items are components of type T on the copies' root
// objects. Idle items wait, deactivated, under a holder object named "[T] Pool".
template <class T>
class Pool {
public:
    Pool() = default;
    Pool(Template itemTemplate, GameObject* parent, int capacity, std::string typeName = ShortTypeName())
        : _itemTemplate(std::move(itemTemplate)), _parentObject(parent) {
        SceneTree& tree = parent->Tree();
        GameObject* root = tree.CreateObject("[" + typeName + "] Pool", parent);
        _poolRoot = root;
        for (int i = 0; i < capacity; ++i) {
            T* item = Make(root);
            item->Owner()->SetActive(false);
            _itemsQueue.push_back(item);
        }
    }
    Pool(Pool&& other) noexcept { *this = std::move(other); }
    Pool& operator=(Pool&& other) noexcept {
        _itemTemplate = std::move(other._itemTemplate);
        _parentObject = std::exchange(other._parentObject, nullptr);
        _poolRoot = std::exchange(other._poolRoot, nullptr);
        _itemsQueue = std::exchange(other._itemsQueue, {});
        _created = std::exchange(other._created, 0);
        return *this;
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int Count() const { return static_cast<int>(_itemsQueue.size()); }
    // Copies of the template made so far (the capacity included).
    int CreatedCount() const { return _created; }

    T* GetNext() {
        GameObject* parent = _parentObject.Get();
        if (_itemsQueue.empty()) return Make(parent);
        Handle<T> next = _itemsQueue.front();
        _itemsQueue.pop_front();
        if (!next) return GetNext();
        next->Owner()->SetParent(parent, false);
        next->Owner()->SetActive(true);
        return next.Get();
    }

    void Return(T* item) {
        GameObject* object = item->Owner();
        object->SetActive(false);
        object->SetPosition({0, 0, 0});
        object->SetLocalEulerAngles({0, 0, 0});
        object->SetParent(_poolRoot.Get(), true);
        _itemsQueue.push_back(item);
    }

    // An idle item to read the template's shape from; made (and kept idle) when none waits.
    T* Sample() {
        if (_itemsQueue.empty() || !_itemsQueue.front()) {
            T* item = Make(_poolRoot.Get());
            item->Owner()->SetActive(false);
            _itemsQueue.push_front(item);
        }
        return _itemsQueue.front().Get();
    }

    // Destroys the idle items and the holder; items handed out are not touched.
    void Dispose() {
        for (auto& item : _itemsQueue)
            if (item) item->Tree().Destroy(item->Owner());
        _itemsQueue.clear();
        if (GameObject* root = _poolRoot.Get()) root->Tree().Destroy(root);
        _poolRoot.Reset();
        _parentObject.Reset();
        _itemTemplate = nullptr;
    }

private:
    // The item type's own name without its namespaces, as the holder's name shows it.
    static std::string ShortTypeName() {
        int status = 0;
        char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && raw ? raw : typeid(T).name();
        std::free(raw);
        if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
        return name;
    }

    T* Make(GameObject* parent) {
        GameObject* object = parent->Tree().Instantiate(_itemTemplate, parent);
        ++_created;
        return object->GetComponent<T>();
    }

    Template _itemTemplate;
    Handle<GameObject> _parentObject;
    Handle<GameObject> _poolRoot;
    std::deque<Handle<T>> _itemsQueue;
    int _created = 0;
};

}  // namespace pf
