#pragma once
// A set of renderers drawn at one of up to eight levels of detail. The group owns the level
// descriptions (screen-relative height at which a level ends, the width of its cross-fade band
// and the renderers it draws) and the back links of the renderers that joined it; the LOD group
// manager keeps its compact record. Main thread.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

class LODGroupManager;
class Renderer;
class Transform;

constexpr int kMaximumLODLevels = 8;

enum LODFadeMode : int32_t
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    kLODFadeModeSpeedTree = 2,
};

struct LODLevel
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    // Instance IDs of the renderers this level draws.
    dynamic_array<int32_t> renderers;
};

struct RendererLODInfo
{
    uint32_t recordIndex = 0;
    uint8_t lodMask = 0;
};

class LODGroup
{
public:
    // transform: where the group sits; instanceID names the group in its messages.
    LODGroup(Transform* transform, int32_t instanceID);
    // Leaves the manager and clears the back link of every renderer still in the group.
    ~LODGroup();
    LODGroup(const LODGroup&) = delete;
    LODGroup& operator=(const LODGroup&) = delete;

    Transform* GetTransform() const { return m_Transform; }
    int32_t GetInstanceID() const { return m_InstanceID; }

    dynamic_array<LODLevel>& GetLevels() { return m_Levels; }
    const dynamic_array<LODLevel>& GetLevels() const { return m_Levels; }
    int32_t GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(int32_t mode) { m_FadeMode = mode; }
    uint8_t GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(uint8_t animate) { m_AnimateCrossFading = animate; }
    // Whether the second billboard kind may take the last level's place in a SpeedTree fade.
    uint8_t GetAcceptsSecondBillboardKind() const { return m_AcceptsSecondBillboardKind; }
    void SetAcceptsSecondBillboardKind(uint8_t accepts) { m_AcceptsSecondBillboardKind = accepts; }
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }

    // The group's record in the manager; 0 while it has none.
    uint32_t GetRecordIndex() const { return m_RecordIndex; }
    void SetRecordIndex(uint32_t index) { m_RecordIndex = index; }

    // The manager holding the group's record, null while it has none.
    LODGroupManager* GetManager() const { return m_Manager; }
    void SetManager(LODGroupManager* manager) { m_Manager = manager; }
    // Registered renderers of the group take its current record index and their level masks.
    void RefreshRendererNodes() const;

    // The renderer points at this group (leaving any previous one) and is listed for clean-up.
    void AddRenderer(Renderer& renderer);
    const dynamic_array<Renderer*>& GetRenderers() const { return m_Renderers; }
    // The first matching entry goes; the last entry takes its place. Unknown renderers are ignored.
    void RemoveRendererEntry(const Renderer& renderer);

private:
    Transform* m_Transform;
    int32_t m_InstanceID;
    dynamic_array<LODLevel> m_Levels;
    int32_t m_FadeMode = kLODFadeModeNone;
    uint8_t m_AnimateCrossFading = 0;
    uint8_t m_AcceptsSecondBillboardKind = 0;
    Vector3f m_LocalReferencePoint = Vector3f(0, 0, 0);
    float m_Size = 1.0f;
    uint32_t m_RecordIndex = 0;
    LODGroupManager* m_Manager = nullptr;
    dynamic_array<Renderer*> m_Renderers;
};

// The group's record index and the levels that list the renderer (bit i for level i).
RendererLODInfo GetRendererLODInfo(const LODGroup& group, const Renderer& renderer);
// Drops the renderer from the group and clears its back link.
void RemoveRenderer(LODGroup& group, Renderer& renderer);
