#pragma once
// The light falloff every lighting path shares, the score bias of a light's render mode, and the
// counted holder of the falloff table realtime GI samples for input lights.
#include <atomic>
#include <cstdint>

#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"

// x is the squared distance over the squared range: 1 / (1 + 25 x), faded linearly to 0 from
// x = 0.64 to x = 1.
float EvaluateLightFalloff(float x);
// Per lane 1 / (1 + 25 / squaredRange * squaredDistance), without the fade.
Vector4f EvaluateLightFalloff4(const Vector4f& squaredDistances, const Vector4f& squaredRanges);
// 0 for auto, +1000 for important, -1000 for not important lights.
float GetLightRenderModeBias(int renderMode);

class OrvanInputLightFalloffTable
{
public:
    static constexpr int kEntryCount = 16;

    // A table holding the sixteen values (zeros without them), count 1.
    static OrvanInputLightFalloffTable* Create(const float* values = nullptr);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the table and the holder.
    void Release();
    const float* GetTable() const { return m_Table; }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Through Create and Release only.
    OrvanInputLightFalloffTable() = default;
    ~OrvanInputLightFalloffTable();

private:
    std::atomic<int32_t> m_RefCount{1};
    float* m_Table = nullptr;
};
