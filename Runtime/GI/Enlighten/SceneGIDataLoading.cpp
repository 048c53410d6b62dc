/*
 * Turns a loaded scene into the folder of its GI data, and fills the data store from such a folder
 * within a time budget. The loaders go by what the store already holds, so they keep no progress
 * of their own and can be called again with the same set of wanted hashes.
 */
#include "Runtime/GI/Enlighten/SceneGIDataLoading.h"

#include <string_view>

#include "Runtime/Core/HexText.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GIElapsedTime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

core::string GIDataFolderForScenePath(const core::string& scenePath)
{
    const std::string_view path = scenePath.view();
    const size_t slash = path.rfind('/');
    const std::string_view parent = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The dot is looked for in the name alone, so "A.b/Level" gives "A.b/GI/Level"; a path with no
    // slash, such as "Level.ext", gives "/GI/Level".
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    core::string folder(parent);
    folder += "/GI/";
    folder += core::string(name);
    return folder;
}

core::string GetSceneGIDataFolder(int32_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = scenes != nullptr ? scenes->FindSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return core::string();
    core::string path = scene->GetPath();
    const BuildSettings* build = GetBuildSettingsPtr();
    const int32_t index = scene->GetBuildIndex();
    // A scene with build index -1 keeps its own path; the size test does the same for an index
    // beyond the build list.
    if (index != -1 && build != nullptr && index >= 0 && size_t(index) < build->GetScenes().size())
        path = build->GetScenes()[size_t(index)];
    return GIDataFolderForScenePath(path);
}

int32_t LoadSystemsData(GIDataStore& store, const core::string& folder, HashSet& wanted, int32_t budgetMilliseconds)
{
    const uint64_t start = GetMonotonicTicks();
    for (const Hash128& hash : wanted.Entries())
    {
        if (store.FindRadiosityData(hash) != nullptr)
            continue;
        // All four parts are tried even after one failed, so what can load is in the store.
        bool ok = store.LoadSystemInputWorkspace(folder, hash);
        // The load stands to the left of && so that an earlier failure cannot short-circuit it.
        ok = store.LoadSystemVisibility(folder, hash) && ok;
        ok = store.LoadSystemCore(folder, hash) && ok;
        ok = store.LoadSystemMaterialData(folder, hash) && ok;
        // With a budget of 10, systems taking 4 and 7 ms end at 11 and return -1, even if the
        // second was the last one wanted. Systems already in the store skip this check.
        if (GIElapsedMilliseconds(start) >= budgetMilliseconds)
            return -1;
        if (!ok)
        {
            uint8_t bytes[16];
            for (int i = 0; i < 16; ++i)
                bytes[i] = hash.Bytes()[i];
            ErrorString(("Failed loading Enlighten system data for hash: 0x" + Hash128ToString(bytes)).c_str());
        }
    }
    return int32_t(budgetMilliseconds - GIElapsedMilliseconds(start));
}

int32_t LoadProbeSetsData(GIDataStore& store, const core::string& folder, HashSet& wanted, int32_t budgetMilliseconds)
{
    const uint64_t start = GetMonotonicTicks();
    for (const Hash128& hash : wanted.Entries())
    {
        // Failures are reported by the file loaders only.
        if (store.FindProbeSetData(hash) == nullptr)
            store.LoadProbeSet(folder, hash);
        // Unlike in the systems loop, the clock is also read after sets that were already in the
        // store.
        if (GIElapsedMilliseconds(start) >= budgetMilliseconds)
            return -1;
    }
    return int32_t(budgetMilliseconds - GIElapsedMilliseconds(start));
}
