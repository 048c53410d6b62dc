#pragma once
// The five draw orders of the camera passes, each a strict "a goes before b", and the sort jobs
// that apply them. Every order but the depth and replacement ones ends in a unique tie-break.
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Cameras/RenderItems.h"

// What the forward and motion-vector orders look up beside their items.
struct RenderItemSortContext
{
    const RenderObject* objects = nullptr;
    RenderNodeSortView nodes;
    // Forward orders only: bucket items by distance.
    bool distanceSort = false;
};

// The top 8 bits of the float's bit pattern: a coarse distance bucket.
uint32_t SortDistanceBucket(float sortDistance);

bool ForwardOpaqueItemLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b);
bool ForwardTransparentItemLess(const RenderItemSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b);
bool MotionVectorItemLess(const RenderItemSortContext& context, const MotionVectorItem& a, const MotionVectorItem& b);
bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b);
bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b);

void SortForwardOpaqueItems(ForwardPassEntry* items, size_t count, const RenderItemSortContext& context);
void SortForwardTransparentItems(ForwardPassEntry* items, size_t count, const RenderItemSortContext& context);
void SortMotionVectorItems(MotionVectorItem* items, size_t count, const RenderItemSortContext& context);
void SortDepthPassItems(DepthPassItem* items, size_t count);
void SortReplacementPassItems(ReplacementPassItem* items, size_t count);

// One sort as a job: the range, its comparison context and the forward distance flag. The job
// frees the record (job-temporary label) when it is done.
template <typename Item>
struct RenderItemSortJobData
{
    Item* first = nullptr;
    Item* end = nullptr;
    size_t count = 0;
    RenderItemSortContext context;
};

// Makes the job record for items [first, first + count) and schedules its sort after dependency.
JobGroupHandle ScheduleForwardOpaqueSort(ForwardPassEntry* first, size_t count, const RenderItemSortContext& context,
                                         JobGroupHandle dependency = {});
JobGroupHandle ScheduleForwardTransparentSort(ForwardPassEntry* first, size_t count, const RenderItemSortContext& context,
                                              JobGroupHandle dependency = {});
JobGroupHandle ScheduleMotionVectorSort(MotionVectorItem* first, size_t count, const RenderItemSortContext& context,
                                        JobGroupHandle dependency = {});
JobGroupHandle ScheduleDepthPassSort(DepthPassItem* first, size_t count, JobGroupHandle dependency = {});
JobGroupHandle ScheduleReplacementPassSort(ReplacementPassItem* first, size_t count, JobGroupHandle dependency = {});
