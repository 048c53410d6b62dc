#pragma once
// The user's documents and caches folders, as the platform names them; empty when it has none.
// Each is asked once and kept. Tests point them elsewhere with SetPlatformFolderQueries.
#include "Runtime/Core/CoreString.h"

using PlatformFolderQuery = core::string (*)();

core::string GetDocumentsFolder();
core::string GetCachesFolder();

// Replaces the queries (null: this machine's) and forgets the kept answers.
void SetPlatformFolderQueries(PlatformFolderQuery documents, PlatformFolderQuery caches);
