/*
 * Computes distance attenuation for one light or four at a time, turns a render mode into a score
 * offset, and manages a reference-counted block of sixteen floats.
 */
#include "Runtime/Cameras/LightFalloff.h"

#include "Runtime/Memory/MemoryManager.h"

float EvaluateLightFalloff(float x)
{
    // Single-precision constants: 0.8 squared and 0.64 - 1 as floats.
    const float kFadeStart = 0.64000005f;
    const float kFadeSpan = -0.35999995f;
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < kFadeStart)
        return a;
    if (x > 1.0f)
        return 0.0f;
    // At x = 0.82, a is about 0.0465 and the fade factor is 1 - 0.18 / 0.36 = 0.5, giving about
    // 0.023.
    return a * (1.0f + (x - kFadeStart) / kFadeSpan);
}

Vector4f EvaluateLightFalloff4(const Vector4f& squaredDistances, const Vector4f& squaredRanges)
{
    return Vector4f(1.0f / (1.0f + (25.0f / squaredRanges.x) * squaredDistances.x),
                    1.0f / (1.0f + (25.0f / squaredRanges.y) * squaredDistances.y),
                    1.0f / (1.0f + (25.0f / squaredRanges.z) * squaredDistances.z),
                    1.0f / (1.0f + (25.0f / squaredRanges.w) * squaredDistances.w));
}

float GetLightRenderModeBias(int renderMode)
{
    static const float kBias[3] = {0.0f, 1000.0f, -1000.0f};
    return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
}

OrvanInputLightFalloffTable* OrvanInputLightFalloffTable::Create(const float* values)
{
    OrvanInputLightFalloffTable* holder = ORVAN_NEW(OrvanInputLightFalloffTable, kMemGI);
    if (holder == nullptr)
        return nullptr;
    holder->m_Table = static_cast<float*>(ORVAN_MALLOC(kMemGI, sizeof(float) * kEntryCount));
    // A failed table allocation still hands back a holder, whose GetTable() is null and which the
    // caller still has to release.
    if (holder->m_Table == nullptr)
        return holder;
    for (int i = 0; i < kEntryCount; ++i)
        holder->m_Table[i] = values != nullptr ? values[i] : 0.0f;
    return holder;
}

void OrvanInputLightFalloffTable::Release()
{
    // Only the caller that takes the count from 1 to 0 deletes; acquire-release makes the other
    // owners' earlier writes visible to it.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemGI);
}

OrvanInputLightFalloffTable::~OrvanInputLightFalloffTable()
{
    ORVAN_FREE(kMemGI, m_Table);
    m_Table = nullptr;
}
