#pragma once
// How the persistent manager opens the serialized file behind a path name: with the resource
// images found beside it, through a cache of small blocks, and flagged as built-in resources when
// the name is one of theirs.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class SerializedFile;

// Block size of the cache an opened file is read through.
inline constexpr size_t kPersistentFileCacheSize = 7168;

// "library/orvan default resources" and "library/orvan editor resources", in any letter case.
bool IsBuiltinResourcesName(const char* pathName);

// Opens the file at path (already remapped and absolute), named pathName. Null when no regular file
// is there (loadError untouched) or when opening fails (loadError receives the result; the file's
// reader has logged why). Slots 0 and 1 receive the whole files path + ".resG" and path + ".res"
// when they exist; the ".resS" image is streamed by its users, never loaded here.
SerializedFile* OpenSerializedFileWithResourceImages(const char* pathName, const core::string& path, int32_t* loadError);
