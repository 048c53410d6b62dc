/*
 * Keeps the compiled variants of one shader stage and picks one for the keywords requested. A
 * lookup goes through a cache first, then scores the variants, and builds the GPU program of the
 * winner on first use. If that program can't be used, keyword sets are excluded and the caller is
 * told to restart. Variants and their keyword sets sit in parallel arrays under one lock and the
 * cache has another; the two locks are never held together. Pruned variants move to a process-wide
 * list and are destroyed later.
 */
#include "Runtime/Shaders/ShaderProgram.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Keywords 5 to 7 are the shadow keywords: bits 5-7 of the first byte.
constexpr uint64_t kShadowKeywordBits = 0xE0;

// A device that hasn't been created counts as a null device, so variants are also accepted before
// start-up or after shutdown of the graphics device.
bool IsNullDevice()
{
    return !IsGfxDeviceCreated() || GetGfxDeviceInstance().GetRenderer() == ApiKindNone;
}

// Variants on this list have left their ShaderProgram's arrays, so its destructor won't delete
// them again; the list is their only owner.
struct DeferredVariants
{
    std::mutex lock;
    std::vector<SubProgram*> variants;
};

DeferredVariants& GetDeferredVariants()
{
    static DeferredVariants deferred;
    return deferred;
}

void DestroyVariant(SubProgram* variant)
{
    ORVAN_DELETE(variant, kMemShader);
}

// Variants pruned while drawing and still waiting at engine shutdown go with the shader system: no
// draw can hold one any more.
RuntimeInitRegistration s_DeferredVariantsCleanup([](void*) {}, [](void*) { DestroyDeferredShaderVariants(); },
    kRuntimeInitOrderDefault);

bool ContainsSet(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}
}

SubProgram::SubProgram(const core::string& name, int32_t gpuProgramType, const uint8_t* data, size_t size, std::vector<int32_t>* /*usedPropertyNames*/,
    const ShaderKeywordSet& keywords)
    : m_Keywords(keywords)
    , m_GpuProgramType(gpuProgramType)
    , m_ProgramData(kMemShader)
    , m_Name(name)
{
    // A slot of -1 means no input, so channels that are never bound stay distinguishable from slot
    // 0.
    std::fill(std::begin(m_InputBindings), std::end(m_InputBindings), -1);
    if (size > 0 && m_ProgramData.resize_uninitialized(size))
        std::memcpy(m_ProgramData.data(), data, size);
}

SubProgram::~SubProgram()
{
    if (GpuProgram* program = GetGpuProgram())
    {
        // A device that is gone took its programs with it.
        if (IsGfxDeviceCreated())
            GetGfxDeviceInstance().DisposeGpuProgram(program);
    }
}

// A cheap test without the lock; CreateGpuProgram repeats it under the lock, so losing a race here
// does no harm.
void SubProgram::EnsureGpuProgram()
{
    if (GetGpuProgram() == nullptr)
        CreateGpuProgram();
}

// The build runs in three steps: copy the inputs under the lock, build without it, then publish
// under it. Two threads may therefore both build, and the compare-exchange decides whose program
// stays. A null result from the device leaves the source data in place, so a later call can try
// again.
void SubProgram::CreateGpuProgram()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    // Work on copies so that the variant stays untouched until the program is stored.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    core::string name;
    GpuProgramInputBindings bindings;
    {
        std::lock_guard<std::mutex> guard(m_CreationLock);
        // Must come before the copy: once a program is stored, the data and name have been cleared
        // and a build would start from nothing.
        if (GetGpuProgram() != nullptr)
            return;
        data = m_ProgramData;
        name = m_Name;
        std::copy(std::begin(m_InputBindings), std::end(m_InputBindings), std::begin(bindings.channels));
    }

    ProgramParameterSet* produced = nullptr;
    GpuProgram* program = device.BuildGpuProgram(m_GpuProgramType, data, &produced);
    if (program != nullptr && program->IsUsable())
        device.LabelGpuProgram(program, name.c_str());
    if (program != nullptr)
        program->SetInputBindings(bindings);

    bool stored = false;
    if (program != nullptr)
    {
        std::lock_guard<std::mutex> guard(m_CreationLock);
        GpuProgram* expected = nullptr;
        // Succeeds only while the pointer is still null. An unusable program is stored as well, so
        // the variant isn't rebuilt at each request and IsShaderVariantUsable can report it.
        if (m_GpuProgram.compare_exchange_strong(expected, program, std::memory_order_acq_rel))
        {
            stored = true;
            if (produced != nullptr)
                m_Parameters = *produced;
            // The source is not needed once the program exists.
            m_ProgramData.clear_dealloc();
            m_Name = core::string();
        }
    }
    // The parameter set was copied into the variant or isn't wanted, so it is returned to the
    // device in either case.
    if (produced != nullptr)
        device.DisposeProgramParameters(produced);
    // Reached by the thread that lost the race; its program was never visible to others.
    if (program != nullptr && !stored)
        device.DisposeGpuProgram(program);
}

bool IsShaderVariantUsable(const SubProgram& variant)
{
    const GpuProgram* program = variant.GetGpuProgram();
    return (program != nullptr && program->IsUsable()) || IsNullDevice();
}

ShaderProgram::ShaderProgram(MemLabelId label, size_t expectedVariantCount, int32_t stage)
    : m_Label(label)
    , m_Stage(stage)
{
    // Reserving affects only capacity; both arrays start empty and grow together in AddVariant.
    m_Variants.reserve(expectedVariantCount);
    m_VariantKeywords.reserve(expectedVariantCount);
}

ShaderProgram::~ShaderProgram()
{
    for (SubProgram* variant : m_Variants)
        DestroyVariant(variant);
}

// The new object starts with one reference, owned by the caller and given back through Release.
ShaderProgram* NewShaderProgram(size_t expectedVariantCount, int32_t stage)
{
    return ORVAN_NEW(ShaderProgram, kMemShader, kMemShader, expectedVariantCount, stage);
}

void ShaderProgram::Release()
{
    // fetch_sub returns the previous value, so 1 means this was the last reference. The
    // acquire-release order makes the other threads' earlier writes visible before destruction.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Copied first because the member belongs to the object being destroyed.
        const MemLabelId label = m_Label;
        ORVAN_DELETE(this, label);
    }
}

// Takes ownership of the variant, which may be gone when the call returns. A variant without a GPU
// program is kept, since its usability is only known after the first build.
void ShaderProgram::AddVariant(SubProgram* variant)
{
    // Set before the usability test, so it stays true even if the variant is dropped.
    m_HasVariants = true;
    if (variant->GetGpuProgram() == nullptr || IsShaderVariantUsable(*variant))
    {
        ReadWriteSpinLock::AutoWriteLock guard(m_Lock);
        m_Variants.push_back(variant);
        m_VariantKeywords.push_back(variant->GetKeywords());
        // Published with release order for GetVariant, which reads the count without taking the
        // lock.
        m_VariantCount.store(m_Variants.size(), std::memory_order_release);
        return;
    }
    {
        ReadWriteSpinLock::AutoWriteLock guard(m_Lock);
        m_ExcludedKeywords.push_back(variant->GetKeywords());
    }
    DestroyVariant(variant);
}

// Stores a result computed from the current variants; adding or removing variants doesn't refresh
// it.
void ShaderProgram::UpdateUsesShadowKeywords()
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    m_UsesShadowKeywords = std::any_of(m_VariantKeywords.begin(), m_VariantKeywords.end(),
        [](const ShaderKeywordSet& set) { return (set.words[0] & kShadowKeywordBits) != 0; });
}

// If A, B and C are requested, a variant with A and B scores 2, one with no keywords scores 0, and
// one with A, B, C and D scores 3 - 16 = -13. The penalty isn't absolute: 17 matches with one
// extra keyword still score 1 and beat the empty variant.
SubProgram* ShaderProgram::FindBestVariant(const ShaderKeywordSet& requested) const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    SubProgram* best = nullptr;
    // Lets a variant with a negative score win when nothing better exists; null is returned only
    // if there are no variants or all are excluded.
    int bestScore = INT_MIN;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        const ShaderKeywordSet& keywords = m_VariantKeywords[i];
        if (ContainsSet(m_ExcludedKeywords, keywords))
            continue;
        int matched = 0;
        int unrequested = 0;
        for (int w = 0; w < 4; ++w)
        {
            matched += __builtin_popcountll(keywords.words[w] & requested.words[w]);
            unrequested += __builtin_popcountll(keywords.words[w] & ~requested.words[w]);
        }
        const int score = matched - 16 * unrequested;
        // The strict comparison keeps the earliest variant on a tie, so array order is part of the
        // result.
        if (score > bestScore)
        {
            bestScore = score;
            best = m_Variants[i];
        }
    }
    return best;
}

void ShaderProgram::EnsureVariantLoaded(SubProgram* variant, const ShaderKeywordSet& requested, ShaderKeywordSet* outSet, int32_t& status)
{
    if (variant->GetGpuProgram() == nullptr)
        variant->CreateGpuProgram();
    if (IsShaderVariantUsable(*variant))
        return;
    // Must be called without m_Lock held, because ExcludeKeywordSet takes it for writing.
    ExcludeKeywordSet(requested);
    if (outSet != nullptr)
    {
        ExcludeKeywordSet(variant->GetKeywords());
        *outSet = variant->GetKeywords();
    }
    status = kShaderVariantRestart;
}

// With a restart status the returned variant is the rejected one, so callers must look at status
// before using the pointer.
SubProgram* ShaderProgram::GetVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* outSet, int32_t& status)
{
    status = kShaderVariantFine;
    // A stage with no variants and no program ID leaves here without taking either lock.
    if (m_GpuProgramID == -1 && m_VariantCount.load(std::memory_order_acquire) == 0)
        return nullptr;
    // No shader-compiler extension plug-ins exist, so cached choices need no plug-in check.
    const uint32_t hash = HashShaderKeywordSet(requested);
    {
        // The read lock ends with this block, since the same lock is taken for writing further
        // down.
        ReadWriteSpinLock::AutoReadLock guard(m_CacheLock);
        SubProgram* cached = nullptr;
        if (m_Cache.Find(requested, hash, cached))
            return cached;
    }
    SubProgram* variant = FindBestVariant(requested);
    if (variant != nullptr)
        EnsureVariantLoaded(variant, requested, outSet, status);
    // Caching this choice would hand out the unusable variant on later requests with a fine
    // status.
    if (status == kShaderVariantRestart)
        return variant;
    ReadWriteSpinLock::AutoWriteLock guard(m_CacheLock);
    // A null choice is cached too, so a set that nothing fits is not scored again.
    m_Cache.Insert(requested, hash, variant);
    return variant;
}

void ShaderProgram::ExcludeKeywordSet(const ShaderKeywordSet& set)
{
    ReadWriteSpinLock::AutoWriteLock guard(m_Lock);
    // Keeps repeated failures from growing the list, which FindBestVariant searches once per
    // variant.
    if (!ContainsSet(m_ExcludedKeywords, set))
        m_ExcludedKeywords.push_back(set);
}

bool ShaderProgram::IsKeywordSetExcluded(const ShaderKeywordSet& set) const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    return ContainsSet(m_ExcludedKeywords, set);
}

// Returns a copy, so the caller can go through it without holding the lock.
std::vector<ShaderKeywordSet> ShaderProgram::GetExcludedKeywordSets() const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    return std::vector<ShaderKeywordSet>(m_ExcludedKeywords.begin(), m_ExcludedKeywords.end());
}

bool ShaderProgram::HasVariantWithKeywordSetIn(const std::vector<ShaderKeywordSet>& sets) const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    for (const ShaderKeywordSet& keywords : m_VariantKeywords)
    {
        if (std::find(sets.begin(), sets.end(), keywords) != sets.end())
            return true;
    }
    return false;
}

// Cached pointers are dropped before the variants are taken out. A set listed twice is harmless,
// because the second pass finds no match left and no variant enters the removed list twice.
void ShaderProgram::RemoveVariantsWithKeywordSetIn(const std::vector<ShaderKeywordSet>& sets)
{
    {
        ReadWriteSpinLock::AutoWriteLock guard(m_CacheLock);
        m_Cache.Reset();
    }
    std::vector<SubProgram*> removed;
    {
        ReadWriteSpinLock::AutoWriteLock guard(m_Lock);
        for (const ShaderKeywordSet& set : sets)
        {
            for (size_t i = 0; i < m_Variants.size();)
            {
                if (m_VariantKeywords[i] != set)
                {
                    ++i;
                    continue;
                }
                removed.push_back(m_Variants[i]);
                // The last element fills the gap in both arrays, which keeps them parallel. The
                // index isn't advanced, because the moved element must be tested as well. This
                // changes the order, and with it which variant wins a tie.
                m_Variants[i] = m_Variants.back();
                m_VariantKeywords[i] = m_VariantKeywords.back();
                m_Variants.pop_back();
                m_VariantKeywords.pop_back();
            }
        }
        m_VariantCount.store(m_Variants.size(), std::memory_order_release);
    }
    if (removed.empty())
        return;
    // Taken after m_Lock is released, so the global list's lock is never nested inside a program's
    // lock.
    DeferredVariants& deferred = GetDeferredVariants();
    std::lock_guard<std::mutex> guard(deferred.lock);
    deferred.variants.insert(deferred.variants.end(), removed.begin(), removed.end());
}

size_t ShaderProgram::GetVariantCount() const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    return m_Variants.size();
}

SubProgram* ShaderProgram::GetVariantAt(size_t index) const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    // An index past the end gives null. Indices hold only until the next removal, which may move
    // the last variant into a gap.
    return index < m_Variants.size() ? m_Variants[index] : nullptr;
}

size_t ShaderProgram::GetCachedChoiceCount() const
{
    ReadWriteSpinLock::AutoReadLock guard(m_CacheLock);
    return m_Cache.Size();
}

void DestroyDeferredShaderVariants()
{
    std::vector<SubProgram*> variants;
    {
        DeferredVariants& deferred = GetDeferredVariants();
        std::lock_guard<std::mutex> guard(deferred.lock);
        // Swapping empties the shared list under its lock, so the destructors, which call into the
        // device, run without blocking threads that add to it.
        variants.swap(deferred.variants);
    }
    for (SubProgram* variant : variants)
        DestroyVariant(variant);
}

size_t GetDeferredShaderVariantCount()
{
    DeferredVariants& deferred = GetDeferredVariants();
    std::lock_guard<std::mutex> guard(deferred.lock);
    return deferred.variants.size();
}
