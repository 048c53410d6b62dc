#pragma once
// What the object model needs of the runtime scene manager, which keeps the scenes, their lists
// of root transforms and the active scene. The player installs its manager at start-up and
// removes it at shutdown; without one there are no scenes: new roots join none and every scene
// handle is -1.
#include "Runtime/Objects/ListNode.h"

class GameObject;
class Transform;
class RuntimeScene;

class IRuntimeSceneManager
{
public:
    virtual ~IRuntimeSceneManager() = default;
    // Implementations override every member; the base gives the answers of no manager: no scene, nothing told.

    // The scene whose objects are being integrated after a load, or null.
    virtual RuntimeScene* GetSceneBeingLoaded() { return nullptr; }
    // The active scene, or null.
    virtual RuntimeScene* GetActiveScene() { return nullptr; }
    virtual int GetSceneHandle(const RuntimeScene& /*scene*/) { return -1; }
    // The scene's root transforms in the order they joined, or null when the manager keeps no list
    // for it. Transforms link and unlink their own node (AddRootToScene, RemoveRootFromScene).
    virtual List<Transform>* GetSceneRoots(RuntimeScene& /*scene*/) { return nullptr; }
    // A GameObject moved from oldScene (null: it entered newScene) to newScene: the manager tells
    // the scene listeners and re-activates the GameObject where the move requires it. Nothing when
    // the two are the same.
    virtual void OnGameObjectSceneChanged(GameObject& /*gameObject*/, RuntimeScene* /*newScene*/, RuntimeScene* /*oldScene*/) {}
    // Called after the scene objects were destroyed: scenes that were unloaded are let go.
    virtual void ClearUnloadedScenes() {}
};

IRuntimeSceneManager* GetRuntimeSceneManagerInterface();
// Null removes the manager. The caller keeps ownership.
void SetRuntimeSceneManagerInterface(IRuntimeSceneManager* manager);

// The scene the runtime scene manager puts new roots into: the scene being loaded, else the
// active scene; null without a manager or a scene.
RuntimeScene* GetSceneForNewRoots();
// The scene's handle; -1 for no scene or without a manager.
int GetRuntimeSceneHandle(const RuntimeScene* scene);
// Tells the manager (when there is one) that the GameObject moved between the two scenes; nothing
// when they are the same.
void NotifyGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene);
