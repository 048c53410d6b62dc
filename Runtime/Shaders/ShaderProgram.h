#pragma once
// One stage of a pass: its compiled variants, one per keyword combination, and the choice of the
// best variant for the keywords active at a draw (cached by keyword set). Variants whose GPU
// program turns out unsupported are excluded and the choice is repeated.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderVariantCache.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

class GpuProgram;

class SubProgram
{
public:
    SubProgram(const core::string& name, int32_t gpuProgramType, const uint8_t* data, size_t size, std::vector<int32_t>* usedPropertyNames,
        const ShaderKeywordSet& keywords);
    // Destroys the GPU program through the device, then the parameters, data and name.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Filled by the build step; replaced by what the device reports when it makes the program.
    ProgramParameterSet& GetParameters() { return m_Parameters; }
    const ProgramParameterSet& GetParameters() const { return m_Parameters; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int32_t GetGpuProgramType() const { return m_GpuProgramType; }
    int32_t GetChannelMask() const { return m_ChannelMask; }
    void SetChannelMask(int32_t mask) { m_ChannelMask = mask; }
    // The vertex-input slot of each vertex channel; -1 none.
    int32_t* GetInputBindings() { return m_InputBindings; }
    // Kept until the GPU program exists.
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }

    void EnsureGpuProgram();
    // Makes the GPU program through the device. When another caller stored one meanwhile, the new
    // one is destroyed and the stored one kept.
    void CreateGpuProgram();

private:
    ProgramParameterSet m_Parameters;
    int32_t m_ChannelMask = -1;
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    int32_t m_InputBindings[kShaderChannelCount];
    ShaderKeywordSet m_Keywords;
    int32_t m_GpuProgramType;
    dynamic_array<uint8_t> m_ProgramData;
    core::string m_Name;
    std::mutex m_CreationLock;
};

// Whether a variant's GPU program may be used: it exists and reports itself supported, or the
// device is the null device (which supports everything).
bool IsShaderVariantUsable(const SubProgram& variant);

enum ShaderVariantStatus : int32_t
{
    kShaderVariantFine = 0,
    kShaderVariantRestart = 2,
};

class alignas(64) ShaderProgram
{
public:
    ShaderProgram(MemLabelId label, size_t expectedVariantCount, int32_t stage);
    // Use Release; the destructor is public only for the allocator.
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void AddReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the program and its variants.
    void Release();

    // Keeps the variant when it may be used; otherwise excludes its keyword set and destroys it.
    void AddVariant(SubProgram* variant);
    // The variant whose keyword set best matches: +1 per requested keyword it has, -16 per keyword
    // it has that was not requested; the earliest wins ties; excluded sets are never chosen.
    SubProgram* FindBestVariant(const ShaderKeywordSet& requested) const;
    // Makes the variant's GPU program; when it cannot be used, excludes the requested set (and,
    // with outSet, the variant's own set, copied there) and sets status to restart.
    void EnsureVariantLoaded(SubProgram* variant, const ShaderKeywordSet& requested, ShaderKeywordSet* outSet, int32_t& status);
    // The cached choice for the set, else the best variant made usable; a choice that needs a
    // restart is not cached. Null when no variant fits.
    SubProgram* GetVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* outSet, int32_t& status);

    void ExcludeKeywordSet(const ShaderKeywordSet& set);
    bool IsKeywordSetExcluded(const ShaderKeywordSet& set) const;
    std::vector<ShaderKeywordSet> GetExcludedKeywordSets() const;
    bool HasVariantWithKeywordSetIn(const std::vector<ShaderKeywordSet>& sets) const;
    // Forgets every cached choice and removes the variants with those keyword sets. Removed
    // variants are destroyed later, on the main thread (DestroyDeferredShaderVariants, at the latest
    // at engine shutdown), since another thread may still hold one it chose.
    void RemoveVariantsWithKeywordSetIn(const std::vector<ShaderKeywordSet>& sets);
    void UpdateUsesShadowKeywords();

    size_t GetVariantCount() const;
    SubProgram* GetVariantAt(size_t index) const;
    bool HasVariants() const { return m_HasVariants; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    int32_t GetStage() const { return m_Stage; }
    int32_t GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int32_t id) { m_GpuProgramID = id; }
    int32_t GetReferenceCount() const { return m_References.load(std::memory_order_relaxed); }
    size_t GetCachedChoiceCount() const;

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_References{1};
    dynamic_array<SubProgram*> m_Variants{kMemDynamicArray};
    dynamic_array<ShaderKeywordSet> m_VariantKeywords{kMemDynamicArray};
    // Read without the lock on every draw.
    std::atomic<size_t> m_VariantCount{0};
    ShaderVariantCache m_Cache;
    dynamic_array<ShaderKeywordSet> m_ExcludedKeywords{kMemDynamicArray};
    mutable ReadWriteSpinLock m_Lock;
    // Passes may be applied on several threads; the cache has its own lock.
    mutable ReadWriteSpinLock m_CacheLock;
    int32_t m_GpuProgramID = -1;
    int32_t m_Stage;
    bool m_HasVariants = false;
    bool m_UsesShadowKeywords = false;
};

ShaderProgram* NewShaderProgram(size_t expectedVariantCount, int32_t stage);

// Destroys the variants removed by pruning; run on the main thread after the frame.
void DestroyDeferredShaderVariants();
size_t GetDeferredShaderVariantCount();
