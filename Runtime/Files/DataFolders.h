#pragma once
// The player's fixed folders.
#include "Runtime/Core/CoreString.h"

// The application folder joined with "Data".
core::string GetDataFolder();
// The data folder joined with "Raw".
core::string GetStreamingAssetsPath();
// The platform's documents folder, created when missing; empty when there is none or it
// cannot be created.
core::string GetPersistentDataPath();
// The platform's caches folder, created when missing; empty when there is none or it cannot be
// created.
core::string GetTemporaryCachePath();
