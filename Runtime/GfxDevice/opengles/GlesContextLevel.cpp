/*
 * Turns a context level into its GL version, feature mask and display name by direct table lookup.
 * The level itself is the index, so all three tables must keep the order of the level constants.
 */
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"

#include <array>

#include "Runtime/Core/CommandLine.h"

namespace
{
struct LevelTable
{
    // Row 0 is never assigned and keeps its zeros, the same answer that out-of-range levels get.
    std::array<GlesLevelVersion, kGlesLevelCount> rows{};
    LevelTable()
    {
        rows[1] = {2, 0, 0xE3};
        rows[2] = {3, 0, 0xEEB};
        rows[3] = {3, 1, 0x10CEEB};
        // Same version and mask as level 3, so this row alone cannot tell the two levels apart.
        rows[4] = {3, 1, 0x10CEEB};
        rows[5] = {3, 2, 0x1EFF};
        rows[6] = {3, 3, 0x1EFF};
        rows[7] = {4, 0, 0x1EFF};
        rows[8] = {4, 1, 0x133EFF};
        rows[9] = {4, 2, 0x133EFF};
        rows[10] = {4, 3, 0x13FEFF};
        rows[11] = {4, 4, 0x13FEFF};
        rows[12] = {4, 5, 0x13FEFF};
    }
};

const char* const kLevelNames[kGlesLevelCount] = {
    " <OpenGL>", " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>",
    " <OpenGL 3.2>", " <OpenGL 3.3>", " <OpenGL 4.0>", " <OpenGL 4.1>", " <OpenGL 4.2>",
    " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>",
};

const char* const kClampedLevelNames[kGlesLevelCount] = {
    " <OpenGL>", " <OpenGL ES 2.0 (no extensions)>", " <OpenGL ES 3.0 (no extensions)>",
    " <OpenGL ES 3.1 (no extensions)>", " <OpenGL ES 3.1 AEP (no extensions)>", " <OpenGL 3.2 (no extensions)>",
    " <OpenGL 3.3 (no extensions)>", " <OpenGL 4.0 (no extensions)>", " <OpenGL 4.1 (no extensions)>",
    " <OpenGL 4.2 (no extensions)>", " <OpenGL 4.3 (no extensions)>", " <OpenGL 4.4 (no extensions)>",
    " <OpenGL 4.5 (no extensions)>",
};
}

GlesLevelVersion GetLevelVersion(GlesContextLevel level)
{
    // Function-local static: built once, thread-safe.
    static const LevelTable table;
    if (level < 0 || level >= kGlesLevelCount)
        return {};
    return table.rows[level];
}

const char* GetGlesContextLevelName(GlesContextLevel level)
{
    // Guards the array index; a level such as -1 or 13 reads as plain OpenGL, whatever the command
    // line says.
    if (level < 0 || level >= kGlesLevelCount)
        return kLevelNames[0];
    return CommandLineHasFlag("force-clamped") ? kClampedLevelNames[level] : kLevelNames[level];
}
