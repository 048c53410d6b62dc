#pragma once
// The native side of the managed SceneManager, Scene, Resources and AsyncOperation classes: loaded scenes by
// index and handle, asynchronous scene loads, and assets from the player's resource folders.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class AsyncOperation;

// Backslashes become slashes and A-Z lower case: the key of the resource container.
core::string NormalizeResourcePath(const char* path);
// The first resource under the path whose class derives from the type's class, or that component of a game
// object stored there; null when none. A component search failure comes back in exception.
ScriptingObjectRef LoadResourceFromScript(const char* path, ScriptingObjectRef systemType, ScriptingExceptionPtr* exception);
// The instance IDs of the resources inside the folder (an empty path takes all), in key order.
dynamic_array<int32_t> LoadAllResourcesFromScript(const char* path, ScriptingObjectRef systemType, ScriptingExceptionPtr* exception);

bool SceneIsValidByHandle(int32_t handle);
// Null for a handle that names no scene.
ScriptingStringPtr SceneNameByHandle(int32_t handle);
bool SceneIsLoadedByHandle(int32_t handle);
int32_t SceneBuildIndexByHandle(int32_t handle);
int32_t SceneRootCountByHandle(int32_t handle);
// Fills the managed list with the wrappers of the scene's root game objects (a too short item array is replaced).
void SceneRootGameObjectsByHandle(int32_t handle, ScriptingObjectRef list);

// Frees the operation's handle to its managed object and drops the managed object's reference.
void ReleaseAsyncOperation(AsyncOperation* operation);

void RegisterSceneBindings();
