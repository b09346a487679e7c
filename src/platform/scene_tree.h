#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"

namespace pf {

class Engine;
class Component;

// A builder of an object tree. Copies are made by calling it; the components' Awake steps run
// once the whole tree is built, as they would for a copied template.
using Template = std::function<GameObject*(SceneTree& tree, GameObject* parent)>;
using SceneBuilder = std::function<void(SceneTree& tree)>;

// Object storage, lifecycle and scene loading — nothing else.
class SceneTree {
public:
    explicit SceneTree(Engine& engine);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Engine& GetEngine() const { return _engine; }

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);

    // Destroy at the end of the frame, or at once.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Keeps a root object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    void RegisterScene(int index, std::string name, SceneBuilder builder);
    // Loads at the end of the current frame: every object not kept is destroyed, the scene's
    // builder runs, then sceneLoaded is raised.
    void LoadScene(int index);
    // Loads at once (used before the first frame and by tests).
    void LoadSceneNow(int index);
    int ActiveScene() const { return _activeScene; }
    const std::string& SceneName(int index) const;
    bool HasScene(int index) const { return _scenes.contains(index); }
    Event<int> sceneLoaded;

    const std::vector<GameObject*>& Roots() const { return _roots; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : _roots)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : _roots) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // Frame steps, run by the engine in this order.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void EndFrame();  // destroys what was queued, then performs a pending scene load

    int ObjectCount() const { return static_cast<int>(_objects.size()); }

    // Raised with the parent (null for the roots) whenever its list of children, their order or
    // their activity changed.
    Event<GameObject*> childrenChanged;
    // Counts every change that can move, show, hide or reshape anything: transforms, rectangles,
    // activity, the hierarchy and components coming, going or being switched. Equal counts mean
    // an unchanged scene (plain fields such as a graphic's colour aside).
    std::uint64_t SceneVersion() const { return _sceneVersion; }
    // Counts changes of UI rectangles and of parents, so cached rectangles know when to refresh.
    std::uint64_t RectVersion() const { return _rectVersion; }
    void RectsChanged() {
        ++_rectVersion;
        ++_sceneVersion;
    }
    void SceneChanged() {
        ++_sceneVersion;
        ++_structureVersion;
    }
    // A transform moved: the scene changed, its structure did not.
    void TransformChanged() { ++_sceneVersion; }
    // Counts changes of what is there to draw or hit, not of where it is: objects and components
    // coming, going, switching on or off or moving in the order. Lists kept between frames (the
    // UI's drawing order) are made again when it moves.
    std::uint64_t StructureVersion() const { return _structureVersion; }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* c);
    void Awaken(GameObject* object);       // Awake + OnEnable of a newly active subtree
    void Deactivated(GameObject* object);  // OnDisable of a subtree that stopped being active
    void CallAwake(Component* c);
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void RemoveRoot(GameObject* o);
    void AddRoot(GameObject* o);
    bool InBatch() const { return _batch > 0; }
    void ChildrenChanged(GameObject* parent);
    static bool Live(const Component* c);

    Engine& _engine;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<Component*> _components;  // creation order; destroyed ones go at the end of the frame
    std::vector<Component*> _updaters;    // those with Update or LateUpdate, in creation order
    std::vector<Component*> _unstarted;   // those whose Start has not run, in creation order
    // A component may have become ready to start (made, awoken, enabled) since the last pass;
    // without that the pass would look at every waiting component of inactive objects each frame.
    bool _startsDue = false;
    std::vector<Component*> _pendingAwake;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> _scenes;
    int _activeScene = -1;
    int _pendingScene = -1;
    int _batch = 0;
    bool _holes = false;
    std::uint64_t _sceneVersion = 1;
    std::uint64_t _structureVersion = 1;
    std::uint64_t _rectVersion = 1;
};

}  // namespace pf
