#pragma once
// The fixed list of profiler categories with their display colours.
#include <cstdint>

constexpr int kProfilerCategoryCount = 29;

enum ProfilerCategory : uint16_t
{
    kProfilerCategoryRender = 0,
    kProfilerCategoryScripts = 1,
    kProfilerCategoryManagedJobs = 2,
    kProfilerCategoryCompiledJobs = 3,
    kProfilerCategoryGUI = 4,
    kProfilerCategoryPhysics = 5,
    kProfilerCategoryAnimation = 6,
    kProfilerCategoryAI = 7,
    kProfilerCategoryAudio = 8,
    kProfilerCategoryVideo = 9,
    kProfilerCategoryParticles = 10,
    kProfilerCategoryGi = 11,
    kProfilerCategoryNetwork = 12,
    kProfilerCategoryLoading = 13,
    kProfilerCategoryOther = 14,
    kProfilerCategoryGC = 15,
    kProfilerCategoryVSync = 16,
    kProfilerCategoryOverhead = 17,
    kProfilerCategoryPlayerLoop = 18,
    kProfilerCategoryDirector = 19,
    kProfilerCategoryVR = 20,
    kProfilerCategoryNativeMem = 21,
    kProfilerCategoryInternal = 22,
    kProfilerCategoryFileIO = 23,
    kProfilerCategoryUILayout = 24,
    kProfilerCategoryUIRender = 25,
    kProfilerCategoryVFX = 26,
    kProfilerCategoryBuildInterface = 27,
    kProfilerCategoryInput = 28,
};

struct ProfilerCategoryInfo
{
    const char* name;
    uint32_t colorRGBA; // red in the top byte, alpha in the lowest
    uint32_t colorABGR; // alpha in the top byte, red in the lowest
};

// Null outside the table.
const ProfilerCategoryInfo* GetProfilerCategoryInfo(uint16_t category);
const char* GetProfilerCategoryName(uint16_t category);
// The colour with alpha in the top byte; 0 outside the table.
uint32_t GetProfilerCategoryColor(uint16_t category);
