#pragma once
// The context levels the GLES back end runs at: 1-4 are OpenGL ES 2.0, 3.0, 3.1 and 3.1 with the
// Android extension pack, 5-12 the desktop core profiles 3.2 to 4.5; 0 means plain OpenGL.
#include <cstdint>

using GlesContextLevel = int;

constexpr GlesContextLevel kGlesLevelNone = 0;
constexpr GlesContextLevel kGlesLevelES2 = 1;
constexpr GlesContextLevel kGlesLevelES3 = 2;
constexpr GlesContextLevel kGlesLevelES31 = 3;
constexpr GlesContextLevel kGlesLevelES31AEP = 4;
constexpr GlesContextLevel kGlesLevelGL32 = 5;
constexpr GlesContextLevel kGlesLevelGL45 = 12;
constexpr GlesContextLevel kGlesLevelCount = 13;

inline bool IsGlesESLevel(GlesContextLevel level) { return level >= 1 && level <= 4; }
inline bool IsGlesES3Level(GlesContextLevel level) { return level >= 2 && level <= 4; }
inline bool IsGlesDesktopLevel(GlesContextLevel level) { return level >= 5 && level <= 12; }

struct GlesLevelVersion
{
    int major = 0;
    int minor = 0;
    uint32_t featureMask = 0;
};

// The row of the level version table; level 0 and levels out of range give {0, 0, 0}.
GlesLevelVersion GetLevelVersion(GlesContextLevel level);

// The display name of a level, " <OpenGL ES 3.0>" and so on; with "force-clamped" on the command
// line levels 1-12 read " <OpenGL ES 3.0 (no extensions)>".
const char* GetGlesContextLevelName(GlesContextLevel level);
