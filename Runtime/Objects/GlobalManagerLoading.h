#pragma once
// Loading the project-wide managers from the player data at start-up. Every manager loaded is
// checked against its slot's class; a manager of the wrong class is never stored.
#include <cstdint>

#include <cstddef>

#include "Runtime/Core/CoreString.h"

class Object;

// The six managers needed before graphics start (player settings, input, build settings, graphics
// settings, quality settings, runtime-initialise-on-load manager). Empty text on success, else
// the text the player prints before it gives up.
core::string LoadEarlyGlobalManagers(const char* path);
// The remaining managers of the mask's slots 0 to 19, then the preload list and every object of
// the shared assets file. Empty text on success.
core::string LoadGlobalManagersAndPreloadData(const char* managersPath, const char* assetsPath, uint32_t slotMask);

// The asset list ("m_Assets") of a PreloadData object; false when the object holds none. The class
// that stores the list installs its reader; without one the preload data counts as missing.
using PreloadDataAssetsReader = bool (*)(Object& preloadData, const int32_t** instanceIDs, size_t* count);
void SetPreloadDataAssetsReader(PreloadDataAssetsReader reader);
