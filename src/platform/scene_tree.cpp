/*
 * Owns the game objects and takes their components through awake, enable, start, update, disable
 * and destroy. Only _objects owns the objects; the other lists hold plain pointers into them.
 * Destroying therefore marks things, unlinks them and sets _holes, and EndFrame frees the memory
 * once the frame's passes are over, so loops further up the call stack keep valid pointers. Each
 * frame expects RunStarts, RunUpdates, RunLateUpdates and EndFrame in that order, as a component
 * is updated only once its Start has run.
 */
#include "platform/scene_tree.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace pf {

SceneTree::SceneTree(Engine& engine) : _engine(engine) {}

SceneTree::~SceneTree() {
    // Tear down without callbacks into a half-destroyed engine: just free.
    _roots.clear();
    _components.clear();
    _updaters.clear();
    _unstarted.clear();
    _objects.clear();
}

GameObject* SceneTree::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    _objects.push_back(std::move(owned));
    if (parent) {
        o->_parent = parent;
        parent->_children.push_back(o);
        // An object made under an inactive parent starts out inactive, so Register leaves its
        // components asleep until Awaken reaches them.
        o->_activeInHierarchy = parent->_activeInHierarchy;
    } else {
        _roots.push_back(o);
    }
    ChildrenChanged(parent);
    return o;
}

void SceneTree::ChildrenChanged(GameObject* parent) {
    ++_sceneVersion;
    ++_structureVersion;
    if (!childrenChanged.Empty()) childrenChanged.Invoke(parent);
}

// Templates may instantiate other templates. With one nested call _batch goes 1, 2, 1, 0, and only
// the outermost call, back at 0, wakes the components, when the whole tree stands.
GameObject* SceneTree::Instantiate(const Template& tmpl, GameObject* parent) {
    ++_batch;
    GameObject* o = tmpl(*this, parent);
    --_batch;
    if (_batch == 0) {
        // The list is taken out first because an Awake may call Instantiate again; that call fills
        // and empties its own list without disturbing this loop.
        auto pending = std::move(_pendingAwake);
        _pendingAwake.clear();
        for (auto* c : pending) {
            if (c->_destroyed || !c->_owner->ActiveInHierarchy()) continue;
            CallAwake(c);
            CallEnable(c);
        }
    }
    return o;
}

void SceneTree::Register(Component* c) {
    ++_structureVersion;
    _components.push_back(c);
    _unstarted.push_back(c);
    _startsDue = true;
    // A class either has steps or not, so this is asked once.
    if (c->WantsUpdate()) _updaters.push_back(c);
    // Three cases: inside a batch the component waits for the outermost Instantiate, on an active
    // object it wakes at once, and on an inactive one it stays asleep until the object is
    // activated.
    if (InBatch()) {
        _pendingAwake.push_back(c);
    } else if (c->_owner->ActiveInHierarchy()) {
        CallAwake(c);
        CallEnable(c);
    }
}

// Runs Awake at most once in a component's life. The flag is set before the call, so code inside
// Awake that leads back here does not run it again.
void SceneTree::CallAwake(Component* c) {
    if (c->_awoken || c->_destroyed) return;
    c->_awoken = true;
    _startsDue = true;
    c->Awake();
}

// OnEnable and OnDisable come in pairs through _enabledCalled: neither runs twice in a row, and
// OnEnable never comes before Awake.
void SceneTree::CallEnable(Component* c) {
    if (c->_enabledCalled || !c->_enabled || c->_destroyed || !c->_awoken) return;
    c->_enabledCalled = true;
    _startsDue = true;
    c->OnEnable();
}

void SceneTree::CallDisable(Component* c) {
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    c->OnDisable();
}

void SceneTree::Awaken(GameObject* object) {
    // A component may already have been queued by Register and now be queued again. That does no
    // harm, as the flags in CallAwake and CallEnable let the second turn pass without effect.
    if (InBatch()) {
        for (auto& c : object->_components)
            if (!c->_awoken) _pendingAwake.push_back(c.get());
        // Components awoken before keep their OnEnable order.
        for (auto& c : object->_components)
            if (c->_awoken) CallEnable(c.get());
        return;
    }
    // The loop runs over a copy because an Awake may add components to the same object, which
    // could move the storage of its list.
    std::vector<Component*> list;
    for (auto& c : object->_components) list.push_back(c.get());
    for (auto* c : list) {
        // Asked again for each component, as the Awake or OnEnable of an earlier one may have
        // destroyed it or switched the object off.
        if (c->_destroyed || !object->_activeInHierarchy) continue;
        CallAwake(c);
        CallEnable(c);
    }
}

void SceneTree::Deactivated(GameObject* object) {
    std::vector<Component*> list;
    for (auto& c : object->_components) list.push_back(c.get());
    for (auto* c : list) {
        if (c->_destroyed) continue;
        // Tasks are stopped even for a component that was itself disabled, where CallDisable does
        // nothing.
        _engine.Tasks().StopOwnedBy(c);
        CallDisable(c);
    }
}

void SceneTree::Destroy(GameObject* object) {
    if (!object || object->_destroyed || object->_pendingDestroy) return;
    object->_pendingDestroy = true;
    _destroyQueue.push_back(object);
}

void SceneTree::Destroy(Component* component) {
    if (!component || component->_destroyed) return;
    // Unlike objects, components carry no pending mark and can be queued twice; EndFrame skips
    // those already destroyed.
    _componentDestroyQueue.push_back(component);
}

void SceneTree::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroyed) return;
    DestroyNow(object);
}

void SceneTree::DestroyImmediate(Component* component) {
    if (!component || component->_destroyed) return;
    DestroyComponentNow(component);
}

// Works in two passes over the subtree, parents before children: every OnDisable runs before the
// first OnDestroy. OnDestroy is kept for components that had their Awake, so one that never woke
// goes silently. Nothing is freed here.
void SceneTree::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    auto collect = [&](auto&& self, GameObject* o) -> void {
        subtree.push_back(o);
        for (auto* c : o->_children) self(self, c);
    };
    collect(collect, object);

    for (auto* o : subtree) {
        if (o->_destroyed) continue;
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            _engine.Tasks().StopOwnedBy(c.get());
            CallDisable(c.get());
        }
    }
    for (auto* o : subtree) {
        if (o->_destroyed) continue;
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            if (c->_awoken) c->OnDestroy();
            c->_destroyed = true;
            c->KillToken();
        }
        o->_destroyed = true;
        o->_activeInHierarchy = false;
        o->KillToken();
    }
    // Only the top object is unlinked. The links inside the subtree can stay, since all of it is
    // marked destroyed and freed in the same sweep.
    GameObject* parent = object->_parent;
    if (parent) {
        std::erase(parent->_children, object);
        object->_parent = nullptr;
    } else {
        RemoveRoot(object);
    }
    _holes = true;
    ChildrenChanged(parent);
}

void SceneTree::DestroyComponentNow(Component* c) {
    _engine.Tasks().StopOwnedBy(c);
    CallDisable(c);
    if (c->_awoken) c->OnDestroy();
    c->_destroyed = true;
    c->KillToken();
    _holes = true;
    if (c->Is(ComponentKind::RectTransform)) RectsChanged();
    SceneChanged();
}

void SceneTree::RemoveRoot(GameObject* o) {
    std::erase(_roots, o);
}
void SceneTree::AddRoot(GameObject* o) {
    _roots.push_back(o);
}

// The mark goes on the topmost ancestor because LoadSceneNow looks at roots only; keeping a child
// thus keeps its whole tree.
void SceneTree::DontDestroyOnLoad(GameObject* object) {
    GameObject* root = object;
    while (root->_parent) root = root->_parent;
    root->_persistent = true;
}

void SceneTree::RegisterScene(int index, std::string name, SceneBuilder builder) {
    _scenes[index] = SceneEntry{std::move(name), std::move(builder)};
}

const std::string& SceneTree::SceneName(int index) const {
    // The function returns a reference, so an unknown index needs an empty string that outlives
    // the call.
    static const std::string none;
    auto it = _scenes.find(index);
    return it == _scenes.end() ? none : it->second.name;
}

void SceneTree::LoadScene(int index) {
    if (!_scenes.contains(index)) {
        _engine.GetLog().Error("Scene " + std::to_string(index) + " is not registered");
        return;
    }
    // Only one request is held: a later call in the same frame replaces it, while an unregistered
    // index leaves it as it was.
    _pendingScene = index;
}

void SceneTree::LoadSceneNow(int index) {
    auto it = _scenes.find(index);
    if (it == _scenes.end()) {
        _engine.GetLog().Error("Scene " + std::to_string(index) + " is not registered");
        return;
    }
    // A copy, because DestroyNow erases each root from _roots. Callbacks may destroy further roots
    // meanwhile, hence the check of _destroyed.
    auto roots = _roots;
    for (auto* r : roots)
        if (!r->_persistent && !r->_destroyed) DestroyNow(r);
    _activeScene = index;
    // Running the builder through Instantiate makes the scene one batch, so its Awake steps find
    // the other objects already built.
    Instantiate([&](SceneTree& tree, GameObject*) -> GameObject* {
        it->second.builder(tree);
        return nullptr;
    });
    sceneLoaded.Invoke(index);
}

// IsActiveAndEnabled, without a call per component and frame.
inline bool SceneTree::Live(const Component* c) {
    return c->_enabled && !c->_destroyed && c->_owner->_activeInHierarchy;
}

void SceneTree::RunStarts() {
    if (!_startsDue) return;
    // Cleared before the loop, so that a Start which enables or creates something sets it again. A
    // component enabled by a later one in the list has already been passed over and starts in the
    // next pass.
    _startsDue = false;
    // Components created by a Start also start in this pass. Only the ones not started yet are
    // looked at, in creation order.
    for (std::size_t i = 0; i < _unstarted.size(); ++i) {
        Component* c = _unstarted[i];
        if (c->_started || !c->_awoken || !Live(c)) continue;
        c->_started = true;
        c->Start();
    }
    std::erase_if(_unstarted, [](const Component* c) { return c->_started || c->_destroyed; });
}

void SceneTree::RunUpdates() {
    // The count is fixed up front: an Update may register new updaters, but they have not started
    // and wait for a later frame. Indexing stays valid when the vector grows.
    const std::size_t n = _updaters.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _updaters[i];
        if (!c->_started || !Live(c)) continue;
        c->Update();
    }
}

void SceneTree::RunLateUpdates() {
    const std::size_t n = _updaters.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _updaters[i];
        if (!c->_started || !Live(c)) continue;
        c->LateUpdate();
    }
}

void SceneTree::EndFrame() {
    // Destroying can queue more destroys (OnDestroy of a component); drain until empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        // Taken out before the loop, so destroys requested by the callbacks land in the fresh
        // queue and are handled by the next turn of the while.
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto* o : objects)
            if (!o->_destroyed) DestroyNow(o);
        auto comps = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto* c : comps)
            if (!c->_destroyed) DestroyComponentNow(c);
    }
    if (_pendingScene >= 0) {
        int scene = _pendingScene;
        // Reset before loading, so a LoadScene called while the new scene wakes up is kept for the
        // next EndFrame.
        _pendingScene = -1;
        LoadSceneNow(scene);
    }
    // The sweep comes after the scene load, so the old scene's objects go in the same frame. Its
    // order is essential: the plain pointer lists are filtered by reading _destroyed, which must
    // happen before the components and objects themselves are freed below.
    if (_holes) {
        _holes = false;
        std::erase_if(_components, [](Component* c) { return c->_destroyed; });
        std::erase_if(_updaters, [](Component* c) { return c->_destroyed; });
        std::erase_if(_unstarted, [](Component* c) { return c->_destroyed; });
        std::erase_if(_pendingAwake, [](Component* c) { return c->_destroyed; });
        // A destroy queued while its object was already being torn down (an OnDisable during a
        // scene load) must not outlive the object.
        std::erase_if(_destroyQueue, [](GameObject* o) { return o->_destroyed; });
        std::erase_if(_componentDestroyQueue, [](Component* c) { return c->_destroyed; });
        for (auto& o : _objects) {
            if (o->_destroyed) continue;
            if (std::erase_if(o->_components, [](auto& c) { return c->_destroyed; }) > 0) o->RefreshKinds();
        }
        std::erase_if(_objects, [](auto& o) { return o->_destroyed; });
    }
}

}  // namespace pf
