#pragma once
// Brings renderers' transform-dependent data up to date: each renderer type registers one system
// with the transform-change dispatch, and the manager runs each type's job over only the
// transforms that changed since (in batches, before culling), or brings one renderer up to date on
// demand.
#include <cstdint>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Transform/TransformAccess.h"

class TransformChangeDispatch;

// Renderer types are the renderer base's (bits 0-5 of a renderer's flags); the manager keeps one
// system per type, named after it.
// The name a renderer type's dispatch system is registered under; "Unknown" out of range.
const char* GetRendererUpdateSystemName(int32_t type);

// What the manager reads of a renderer.
class RendererUpdateTarget
{
public:
    virtual ~RendererUpdateTarget() = default;
    virtual int32_t GetRendererType() const = 0;
    // The renderer's transform, once pending hierarchy jobs have finished.
    virtual TransformAccess GetTransformAccess() = 0;
    virtual bool HasSceneIndex() const = 0;
};

// A type's callbacks. Every job data begins with a RendererUpdateRecord.
struct RendererUpdateCallbacks
{
    RendererUpdateRecord* (*createJobData)(void* argument, bool batched) = nullptr;
    RendererUpdateRecord* (*updateOne)(void* argument, RendererUpdateTarget& renderer, bool batched) = nullptr;
    void (*finish)(RendererUpdateRecord* data, bool batched) = nullptr;
    void (*job)(RendererUpdateRecord* data, uint32_t first, const TransformAccess* transforms, const uint64_t* changeMasks,
                uint32_t count) = nullptr;
};

class RendererUpdateManager
{
public:
    // Transform-change kinds a renderer type's system listens to: translation, rotation, scale and
    // the renderer update itself.
    static constexpr uint32_t kRendererChangeKinds = 15;

    explicit RendererUpdateManager(TransformChangeDispatch& dispatch);
    // Unregisters every registered type's system.
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    void RegisterRendererType(int32_t type, uint64_t extraMask, const RendererUpdateCallbacks& callbacks);
    // Every registered type's job over its changed transforms.
    void UpdateAll(void* argument);
    void UpdateRendererType(void* argument, int32_t type);
    // Nothing when the renderer is up to date or its type updates no single renderer.
    void UpdateRenderer(RendererUpdateTarget& renderer, void* argument);
    bool IsRendererUpToDate(RendererUpdateTarget& renderer) const;
    void MarkRendererDirty(RendererUpdateTarget& renderer);
    void AddRenderer(RendererUpdateTarget& renderer);
    void RemoveRenderer(RendererUpdateTarget& renderer);

    void AdvanceFrame() { ++m_Frame; }
    int32_t GetFrame() const { return int32_t(m_Frame); }
    int32_t GetSystem(int32_t type) const;
    uint64_t GetRendererUpdateSystems() const { return m_RendererUpdateSystems; }

private:
    struct TypeEntry
    {
        bool registered = false;
        int32_t system = -1;
        uint64_t interest = 0;
        RendererUpdateCallbacks callbacks;
    };
    struct Batch;
    static void RunBatch(void* batch, uint32_t rangeIndex, const TransformAccess* transforms, const uint64_t* changedBits, uint32_t count);
    const TypeEntry* EntryOf(int32_t type) const;
    void Stamp(RendererUpdateRecord* data, const TypeEntry& entry) const;

    TransformChangeDispatch& m_Dispatch;
    TypeEntry m_Entries[kRendererTypeCount];
    uint64_t m_RendererUpdateSystems = 0;
    uint32_t m_Frame = 0;
};

// The process's manager over the transform change dispatch: made by a runtime initialiser after the
// dispatch, null outside its span.
RendererUpdateManager* GetRendererUpdateManager();
// Renderer types register their job at class start-up, before or after the process's manager is
// made: it takes every type registered so far when it is made, and later ones at once.
void RegisterRendererUpdateType(int32_t type, uint64_t extraMask, const RendererUpdateCallbacks& callbacks);
