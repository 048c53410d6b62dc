/*
 * Looks up a scene's culling mask by handle, falling back to the default mask without a scene
 * manager or a matching scene.
 */
#include "Runtime/Cameras/SceneCullingMask.h"

#include <limits>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

uint64_t SceneCullingMaskOfScene(int64_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    // The range test comes before the narrowing cast: 0x100000001 would otherwise be cut to 1 and
    // match scene 1.
    if (scenes == nullptr || sceneHandle < std::numeric_limits<int32_t>::min() || sceneHandle > std::numeric_limits<int32_t>::max())
        return kDefaultSceneCullingMask;
    const RuntimeScene* scene = scenes->FindSceneByHandle(int32_t(sceneHandle));
    return scene != nullptr ? scene->GetCullingMask() : kDefaultSceneCullingMask;
}

uint64_t SceneCullingMaskOf(const GameObject& gameObject)
{
    return SceneCullingMaskOfScene(gameObject.GetSceneHandle());
}
