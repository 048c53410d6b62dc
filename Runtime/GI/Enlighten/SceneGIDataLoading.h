#pragma once
// Where a scene's GI data lies, and the budgeted loops that bring its systems and probe sets into
// the data store ahead of use. Loading goes in whole systems: the time is checked after each one,
// so a large system can overrun the budget, and a later call goes on where an earlier one stopped.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class GIDataStore;
class HashSet;

// "A/B/Level.ext" gives "A/B/GI/Level".
core::string GIDataFolderForScenePath(const core::string& scenePath);
// The folder of the loaded scene with the handle (its build-list path when it is in the build);
// empty when no loaded scene has the handle.
core::string GetSceneGIDataFolder(int32_t sceneHandle);

// Load every wanted system (or probe set) that is not in the store yet, in hash order. Return the
// budget left in milliseconds, or -1 once the budget ran out.
int32_t LoadSystemsData(GIDataStore& store, const core::string& folder, HashSet& wanted, int32_t budgetMilliseconds);
int32_t LoadProbeSetsData(GIDataStore& store, const core::string& folder, HashSet& wanted, int32_t budgetMilliseconds);
