#pragma once
// The worker half of texture mip streaming: for one slice of renderers it works out the mip level
// every camera needs of each referenced texture, merges the slices, fits the wanted levels into
// the memory budget by priority and distance and lists the textures to load or drop levels next.
// It reads only its own counted data snapshot and writes only the results.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/TextureStreamingData.h"

struct StreamingCamera
{
    uint32_t unused = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float fieldOfView = 60.0f;
    float unusedFloat = 0.0f;
    int32_t pixelHeight = 0;
    float mipBias = 0.0f;
};

struct TextureStreamingJobData
{
    int32_t slice = 0;
    dynamic_array<StreamingCamera> cameras{kMemTextureStreaming};
    uint64_t budget = 0;
    uint64_t nonStreamedMemory = 0;
    int32_t maximumLevel = 0;
    int32_t minimumLevel = 0;
    // Counted; the job releases it when it ends.
    TextureStreamingData* data = nullptr;
    TextureStreamingResults* results = nullptr;
    // Null until the job has ended.
    const int32_t* completedOrder = nullptr;
    const StreamingTextureResult* completedCombined = nullptr;
    // Signed: the free memory below the budget can be negative.
    int64_t totalNonStreamed = 0;
    int64_t totalBudget = 0;
    int64_t totalCurrent = 0;
    int64_t totalFitted = 0;
    int64_t totalDesired = 0;
    int64_t totalFullResolution = 0;
};

// (pixel height / 2 / tan(field of view / 2))²: the screen-space factor of a camera.
float ComputeStreamingCameraScale(const StreamingCamera& camera);
// The fractional mip level at which the camera sees a texture of `pixelCount` pixels on the
// renderer; `outSquaredDistance` is the squared distance to the renderer's bounds (0 inside).
float CalculateStreamingMip(const StreamingCamera& camera, float cameraScale, const StreamingRendererRecord& renderer,
    float& outSquaredDistance, float uvDensity, float pixelCount);
uint32_t ComputeStreamingSortKey(int32_t priority, float distance);

void ComputeMipJob(void* jobData);
void ComputeMipJobSlice(TextureStreamingJobData& job);
void MergeJobResults(TextureStreamingJobData& job);
void FitMemoryBudget(TextureStreamingJobData& job);
int64_t ReduceMipsToBudget(TextureStreamingJobData& job, int64_t total);
int64_t KeepLoadedMips(TextureStreamingJobData& job, int64_t total);
void SelectUploadRequests(TextureStreamingJobData& job);
