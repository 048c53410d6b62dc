#pragma once
// The set of render surfaces created as dynamically scalable, and the resolution scale factors
// readers of surface sizes apply. Nothing changes the factors after creation here, so both stay
// 1.0; the device is still handed them once, at creation.
#include <cstdint>
#include <cstddef>
#include <set>

struct RenderSurfaceBase;

struct FrameScaleRecord
{
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int32_t vSyncCount = 0;
};

class ScalableSurfaceRegistry
{
public:
    static constexpr int kRingSize = 3;

    ScalableSurfaceRegistry();

    void Register(RenderSurfaceBase* surface);
    bool Unregister(RenderSurfaceBase* surface, bool reset);
    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    size_t GetSurfaceCount() const { return m_Surfaces.size(); }
    const FrameScaleRecord& GetRingRecord(int index) const { return m_Ring[index]; }
    int GetRingIndex() const { return m_RingIndex; }

private:
    // Hands the device the next ring record; skipped while there is no device or no quality
    // settings (start-up may create the registry before either exists).
    void HandOverFrameScale();

    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    std::set<RenderSurfaceBase*> m_Surfaces;
    FrameScaleRecord m_Ring[kRingSize];
    int32_t m_RingIndex = 0;
};

ScalableSurfaceRegistry& GetScalableSurfaceRegistry();
// Creates the registry when it does not exist; returns its argument unchanged.
intptr_t EnsureScalableSurfaceRegistry(intptr_t value);
// Whether a surface takes part in dynamic resolution: asked for, with storage, and not a depth
// surface excluded from it.
bool IsScalableSurface(const RenderSurfaceBase& surface);
void RegisterScalableSurface(RenderSurfaceBase* surface);
bool UnregisterScalableSurface(RenderSurfaceBase* surface, bool reset);
float GetSurfaceWidthScale();
float GetSurfaceHeightScale();
