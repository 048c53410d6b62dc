#include "Runtime/Cameras/SceneCullingMask.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/RuntimeScene.h"
#include "Runtime/Player/RuntimeSceneManager.h"

uint64_t SceneCullingMaskOf(const GameObject& gameObject)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    const RuntimeScene* scene = scenes != nullptr ? scenes->FindSceneByHandle(gameObject.GetSceneHandle()) : nullptr;
    return scene != nullptr ? scene->GetCullingMask() : kDefaultSceneCullingMask;
}
