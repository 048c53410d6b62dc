#pragma once
// One record per GL context the device has rendered with: framebuffers and vertex arrays are not
// shared between contexts, so each context gets its own framebuffer manager and default vertex array.
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/opengles/GlesContextObject.h"
#include "Runtime/GfxDevice/opengles/GlesFramebufferManager.h"

class GlesApi;

struct GlesContextRecord
{
    GlesPlatformContext context = kGlesNoContext;
    GlesApi* api = nullptr;
    std::unique_ptr<GlesFramebufferManager> framebuffers;
    // {0, no context} when vertex-array objects are not supported.
    GlesContextObject defaultVertexArray{0, kGlesNoContext};
};

// A handle that was never set.
inline const uintptr_t kGlesUnsetContextHandle = static_cast<uintptr_t>(0xdeaddeaddeaddeadull);
// The key the master context is registered under.
inline const uintptr_t kGlesMasterContextKey = 1;

class GlesContextRegistry
{
public:
    GlesContextRegistry() = default;
    GlesContextRegistry(const GlesContextRegistry&) = delete;
    GlesContextRegistry& operator=(const GlesContextRegistry&) = delete;

    bool IsEmpty() const { return m_Records.empty(); }
    GlesContextRecord* Find(uintptr_t key) const;
    // Takes the record; the first one ever inserted becomes the master as well.
    GlesContextRecord* Insert(uintptr_t key, std::unique_ptr<GlesContextRecord> record);
    void MakeCurrent(uintptr_t key, GlesContextRecord* record);

    uintptr_t GetCurrentHandle() const { return m_CurrentHandle; }
    GlesContextRecord* GetCurrent() const { return m_Current; }
    uintptr_t GetMasterHandle() const { return m_MasterHandle; }
    GlesContextRecord* GetMaster() const { return m_Master; }
    size_t Count() const { return m_Records.size(); }

    template<typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [key, record] : m_Records)
            visit(key, *record);
    }

private:
    std::map<uintptr_t, std::unique_ptr<GlesContextRecord>> m_Records;
    uintptr_t m_CurrentHandle = kGlesUnsetContextHandle;
    GlesContextRecord* m_Current = nullptr;
    uintptr_t m_MasterHandle = kGlesUnsetContextHandle;
    GlesContextRecord* m_Master = nullptr;
};
