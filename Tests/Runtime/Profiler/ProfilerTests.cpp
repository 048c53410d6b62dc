/*
 * Checks the fixed table of profiler categories and the linked list that profiler markers join
 * when they are declared. The list is global and grows at its head, so it holds the core markers,
 * declared before any test runs, as well as those a test adds.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Profiler/CoreProfilerMarkers.h"
#include "Runtime/Profiler/ProfilerCategories.h"
#include "Runtime/Profiler/ProfilerMarker.h"

TEST(ProfilerCategories, NamesAndColoursInBothByteOrders)
{
    struct Row
    {
        uint16_t category;
        const char* name;
        uint32_t rgba;
    };
    const Row rows[] = {{0, "Render", 0x7B9E05FF}, {1, "Scripts", 0x3488A7FF}, {5, "Physics", 0xCC7000FF},
        {11, "Gi", 0x882807FF}, {15, "GC", 0x72680CFF}, {16, "VSync", 0xC5A206FF}, {21, "NativeMem", 0xB2194CFF},
        {22, "Internal", 0x646464BF}, {24, "UI Layout", 0x614985FF}, {27, "Build Interface", 0x4EC9B0FF},
        {28, "Input", 0x4EC9F0FF}};
    for (const Row& row : rows)
    {
        EXPECT_STREQ(GetProfilerCategoryName(row.category), row.name);
        EXPECT_EQ(GetProfilerCategoryInfo(row.category)->colorRGBA, row.rgba) << row.name;
        // The packed colour is the table's value with its bytes reversed: 0x7B9E05FF becomes
        // 0xFF059E7B, which puts alpha in the top byte.
        EXPECT_EQ(GetProfilerCategoryColor(row.category), __builtin_bswap32(row.rgba)) << row.name;
    }
    // Category 28 is the last one with a name; a number past it gives null instead of reading
    // beyond the table.
    EXPECT_EQ(GetProfilerCategoryName(29), nullptr);
}

TEST(ProfilerCategories, OnlyInternalIsTranslucent)
{
    // Shifting by 24 leaves the alpha byte. Internal has 0xBF, which is 191, and the others have
    // 0xFF.
    for (uint16_t category = 0; category < kProfilerCategoryCount; ++category)
        EXPECT_EQ(GetProfilerCategoryColor(category) >> 24, category == kProfilerCategoryInternal ? 191u : 255u) << category;
}

TEST(ProfilerMarker, DeclaredMarkersAreUnnumberedAndLinkedNewestFirst)
{
    EXPECT_EQ(GetProfiler(), nullptr);
    // Markers are never unlinked, so they must live for the process.
    static ProfilerMarker a;
    static ProfilerMarker b;
    DeclareProfilerMarker(&a, kProfilerCategoryOverhead, "A", kProfilerMarkerFlagInternalStatistics);
    DeclareProfilerMarker(&b, kProfilerCategoryRender, "B", 0);
    // With no profiler present, a declared marker is linked but keeps the id -1.
    EXPECT_EQ(a.id, -1);
    EXPECT_EQ(a.category, 17);
    EXPECT_EQ(a.flags, 8);
    EXPECT_EQ(GetProfilerMarkerListHead(), &b);
    EXPECT_EQ(b.next, &a);
}

TEST(ProfilerMarker, CoreMarkersAreDeclaredAtLoad)
{
    EXPECT_STREQ(gFrameTimeMarker.name, "FrameTime");
    EXPECT_EQ(gFrameTimeMarker.category, kProfilerCategoryInternal);
    EXPECT_EQ(gFrameTimeMarker.flags, 8);
    // The list may hold other markers in any order, so the core ones are counted by name. One that
    // is missing or linked twice changes the total.
    int found = 0;
    for (ProfilerMarker* marker = GetProfilerMarkerListHead(); marker != nullptr; marker = marker->next)
    {
        std::string name = marker->name;
        if (name == "FrameTime" || name == "Profiler.CollectGlobalStats" || name == "Profiler.CollectAudioStats"
            || name == "CollectGPUSamples" || name == "RenderLoopDevice.Idle")
            ++found;
    }
    EXPECT_EQ(found, 5);
}
