/*
 * Maps a category number to its name and display colour through one compile-time table. The name
 * and colour lookups both go through GetProfilerCategoryInfo, which holds the single range check,
 * so a number outside the table becomes a null name or colour 0. Nothing here changes at run time,
 * and the returned pointers refer to static data.
 */
#include "Runtime/Profiler/ProfilerCategories.h"

namespace
{
constexpr ProfilerCategoryInfo MakeCategory(const char* name, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // The components are not masked, so each must be at most 255 or it would spill into its
    // neighbour. Render (123, 158, 5, 255) gives 0x7B9E05FF and 0xFF059E7B.
    return ProfilerCategoryInfo{name, (r << 24) | (g << 16) | (b << 8) | a, (a << 24) | (b << 16) | (g << 8) | r};
}

// The position in the table is the category number, so the order must follow the ProfilerCategory
// enum. A missing row would still compile and leave a null name at the end.
constexpr ProfilerCategoryInfo kCategories[kProfilerCategoryCount] = {
    MakeCategory("Render", 123, 158, 5, 255),
    MakeCategory("Scripts", 52, 136, 167, 255),
    MakeCategory("Managed Jobs", 52, 136, 167, 255),
    MakeCategory("Compiled Jobs", 52, 136, 167, 255),
    MakeCategory("GUI", 122, 123, 30, 255),
    MakeCategory("Physics", 204, 112, 0, 255),
    MakeCategory("Animation", 90, 178, 188, 255),
    MakeCategory("AI", 122, 123, 30, 255),
    MakeCategory("Audio", 122, 123, 30, 255),
    MakeCategory("Video", 122, 123, 30, 255),
    MakeCategory("Particles", 122, 123, 30, 255),
    MakeCategory("Gi", 136, 40, 7, 255),
    MakeCategory("Network", 122, 123, 30, 255),
    MakeCategory("Loading", 122, 123, 30, 255),
    MakeCategory("Other", 122, 123, 30, 255),
    MakeCategory("GC", 114, 104, 12, 255),
    MakeCategory("VSync", 197, 162, 6, 255),
    MakeCategory("Overhead", 122, 123, 30, 255),
    MakeCategory("PlayerLoop", 122, 123, 30, 255),
    MakeCategory("Director", 122, 123, 30, 255),
    MakeCategory("VR", 122, 123, 30, 255),
    MakeCategory("NativeMem", 178, 25, 76, 255),
    MakeCategory("Internal", 100, 100, 100, 191),
    MakeCategory("FileIO", 122, 123, 30, 255),
    MakeCategory("UI Layout", 97, 73, 133, 255),
    MakeCategory("UI Render", 97, 73, 133, 255),
    MakeCategory("VFX", 122, 123, 30, 255),
    MakeCategory("Build Interface", 78, 201, 176, 255),
    MakeCategory("Input", 78, 201, 240, 255),
};
}

const ProfilerCategoryInfo* GetProfilerCategoryInfo(uint16_t category)
{
    return category < kProfilerCategoryCount ? &kCategories[category] : nullptr;
}

const char* GetProfilerCategoryName(uint16_t category)
{
    const ProfilerCategoryInfo* info = GetProfilerCategoryInfo(category);
    return info != nullptr ? info->name : nullptr;
}

uint32_t GetProfilerCategoryColor(uint16_t category)
{
    const ProfilerCategoryInfo* info = GetProfilerCategoryInfo(category);
    // No row has this value, because each has a non-zero alpha.
    return info != nullptr ? info->colorABGR : 0;
}
