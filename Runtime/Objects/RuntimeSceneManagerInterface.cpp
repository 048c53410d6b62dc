/*
 * Holds the installed scene manager pointer and answers scene questions through it, falling back
 * to null, -1 or no action while none is installed.
 */
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"

namespace
{
IRuntimeSceneManager* gSceneManager = nullptr;
}

IRuntimeSceneManager* GetRuntimeSceneManagerInterface()
{
    return gSceneManager;
}

void SetRuntimeSceneManagerInterface(IRuntimeSceneManager* manager)
{
    // The previous manager is neither deleted nor told, so its owner must keep it alive until it
    // has been replaced here.
    gSceneManager = manager;
}

RuntimeScene* GetSceneForNewRoots()
{
    if (gSceneManager == nullptr)
        return nullptr;
    if (RuntimeScene* loading = gSceneManager->GetSceneBeingLoaded())
        return loading;
    return gSceneManager->GetActiveScene();
}

int GetRuntimeSceneHandle(const RuntimeScene* scene)
{
    if (gSceneManager == nullptr || scene == nullptr)
        return -1;
    return gSceneManager->GetSceneHandle(*scene);
}

void NotifyGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene)
{
    if (gSceneManager != nullptr && newScene != oldScene)
        gSceneManager->OnGameObjectSceneChanged(gameObject, newScene, oldScene);
}
