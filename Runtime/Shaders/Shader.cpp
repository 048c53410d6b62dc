/*
 * Turns a loaded shader asset into a runtime shader and provides a shared fallback for when that
 * fails. Reading fills the parsed form and the program data, PrepareLoadedAsset arms a parse, and
 * ParseIfNeeded builds the runtime and frees what it was built from. A shader that cannot be built
 * uses the error shader's runtime, held in a file-level pointer, so code that deletes a runtime
 * first compares it with that pointer. Failed shaders are queued by instance ID and repaired in
 * ProcessFailedShaders.
 */
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/ImmediateModePassCache.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassProgramState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPlatformData.h"

ORVAN_IMPLEMENT_CLASS(Shader, nullptr, nullptr, nullptr)

namespace
{
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
// Built by the error shader's own parse but freed by CleanupBuiltinShaders, so the error shader's
// destructor has to leave it alone.
KestrandShader* s_DefaultKestrandShader = nullptr;
BuiltinShaderLoader s_BuiltinShaderLoader = nullptr;
// Instance IDs instead of pointers, so a shader destroyed while it is queued is looked up again
// and skipped. Both lists are null before initialization and after cleanup.
dynamic_array<int32_t>* s_ShadersToDisable = nullptr;
dynamic_array<int32_t>* s_ShadersToRevalidate = nullptr;

// The runtime build's name lookups, through the script mapper, recording into the shader's list.
class ShaderAssetLookup : public KestrandShaderLookup
{
public:
    // Keeps a reference to the caller's list, so the lookup must not outlive it. In Parse both are
    // locals, and the list is stored back after the build.
    ShaderAssetLookup(std::vector<int32_t>& dependencies, bool baked) : m_Dependencies(dependencies), m_Baked(baked) {}
    Result FindShaderForBuild(const core::string& name) override
    {
        Shader* shader = ::FindShaderForBuild(name, m_Dependencies, m_Baked);
        if (shader == nullptr)
            return {};
        // Found and runnable are separate answers: a shader that exists but has no runtime at the
        // moment gives true with a null runtime.
        return {true, shader->GetKestrandShader()};
    }

private:
    std::vector<int32_t>& m_Dependencies;
    bool m_Baked;
};

// Walks from the default runtime on each call instead of caching the pass, so the result follows
// the default when it is created or freed. Null when a step on the way is missing.
PassProgramState* ErrorShaderFirstPass()
{
    KestrandShader* runtime = s_DefaultKestrandShader;
    if (runtime == nullptr || runtime->subShaders.empty())
        return nullptr;
    // The sign is tested before the cast, because -1 as size_t would be a huge index. An index out
    // of range falls back to the first subshader.
    const size_t active = runtime->activeSubShader >= 0 && static_cast<size_t>(runtime->activeSubShader) < runtime->subShaders.size()
                              ? static_cast<size_t>(runtime->activeSubShader)
                              : 0;
    SubShader* subShader = runtime->subShaders[active];
    if (subShader == nullptr || subShader->passes.empty() || subShader->passes[0] == nullptr)
        return nullptr;
    return &subShader->passes[0]->state;
}

void QueueID(dynamic_array<int32_t>* list, int32_t instanceID)
{
    // Requests made while the lists do not exist are dropped.
    if (list != nullptr)
        list->push_back(instanceID);
}

void InitializeShaderAssetState(void*)
{
    s_ShadersToDisable = ORVAN_NEW(dynamic_array<int32_t>, kMemShader, kMemShader);
    s_ShadersToRevalidate = ORVAN_NEW(dynamic_array<int32_t>, kMemShader, kMemShader);
    PassVariantServices& services = GetPassVariantServices();
    services.errorPassPrograms = &ErrorShaderFirstPass;
    // The lambdas read the list pointer when they are called, not when they are installed, so they
    // cope with a list that has gone.
    services.queueShaderForRevalidation = [](int32_t id) { QueueID(s_ShadersToRevalidate, id); };
    services.queueShaderForDefaultRuntime = [](int32_t id) { QueueID(s_ShadersToDisable, id); };
}

void CleanupShaderAssetState(void*)
{
    ORVAN_DELETE(s_ShadersToDisable, kMemShader);
    ORVAN_DELETE(s_ShadersToRevalidate, kMemShader);
    s_ShadersToDisable = nullptr;
    s_ShadersToRevalidate = nullptr;
    // Takes the hooks back out, since the lists they feed no longer exist.
    GetPassVariantServices() = PassVariantServices{};
}

RuntimeInitRegistration s_ShaderAssetState(&InitializeShaderAssetState, &CleanupShaderAssetState, 0);

// The build works on plain IDs while the asset stores reference records; StoreInstanceIDs is the
// way back.
std::vector<int32_t> InstanceIDsOf(const dynamic_array<StoredShaderReference>& references)
{
    std::vector<int32_t> ids;
    ids.reserve(references.size());
    for (const StoredShaderReference& reference : references)
        ids.push_back(reference.instanceID);
    return ids;
}

void StoreInstanceIDs(const std::vector<int32_t>& ids, dynamic_array<StoredShaderReference>& references)
{
    references.clear();
    references.reserve(ids.size());
    for (int32_t id : ids)
    {
        StoredShaderReference reference;
        reference.instanceID = id;
        references.push_back(reference);
    }
}

Shader* ResolveShader(int32_t instanceID)
{
    // Zero stands for no shader. The queue functions push it for a null pointer, and it is
    // filtered out here.
    return instanceID != 0 ? dynamic_object_cast<Shader>(InstanceIdToObject(instanceID)) : nullptr;
}
}

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ShaderName(kMemString)
    , m_ProgramData(kMemDynamicArray)
    , m_Dependencies(kMemDynamicArray)
{
    // The once flag behind this call is cleared in CleanupBuiltinShaders, so the globals can be
    // reset again after a shutdown.
    if (s_DefaultKestrandShader == nullptr)
        ResetKestrandGlobalsOnce();
    m_UsesDefaultRuntime = true;
    m_ParsedForm = ORVAN_NEW(SerializedShader, kMemShader);
    // A new shader has no runtime of its own, so this works on the shared default, if there is
    // one.
    if (mode != kCreateObjectFromNonMainThread)
        UpdateSubShaderSelection();
}

Shader::~Shader()
{
    // Without these two resets GetErrorShader and GetClearShader would hand out a deleted object.
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    // Normally released by CleanupBeforeDestroy; an object deleted without it must not leak them.
    DestroyOwnRuntime();
    if (m_ParsedForm != nullptr)
        ORVAN_DELETE(m_ParsedForm, kMemShader);
}

KestrandShader* Shader::GetKestrandShader() const
{
    // The flag decides, not the pointer: between PrepareLoadedAsset and the parse the flag is
    // false and m_Runtime is null, so the result is null even when a default exists.
    return m_UsesDefaultRuntime ? s_DefaultKestrandShader : m_Runtime;
}

// Lets go of the runtime without deleting it; the caller takes over freeing it.
void Shader::ForgetRuntime()
{
    m_Runtime = nullptr;
    m_UsesDefaultRuntime = true;
}

void Shader::DestroyOwnRuntime()
{
    // The error shader's runtime is also the shared default: that one goes with the built-in shaders.
    if (m_Runtime != nullptr && m_Runtime != s_DefaultKestrandShader)
    {
        ResetImmediateModePassCacheFor(GetInstanceID());
        ORVAN_DELETE(m_Runtime, kMemShader);
    }
    m_Runtime = nullptr;
    // The cached pass belongs to the runtime's subshaders, so it must not outlive them.
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::CleanupBeforeDestroy()
{
    ResetImmediateModePassCacheFor(GetInstanceID());
    DestroyOwnRuntime();
    if (m_ParsedForm != nullptr)
        ORVAN_DELETE(m_ParsedForm, kMemShader);
    // Cleared because the destructor tests this pointer again and would otherwise delete the form
    // twice.
    m_ParsedForm = nullptr;
    ReplaceShaderInMaterials(this);
    NamedObject::CleanupBeforeDestroy();
}

// Sets the fallback name. A name in the parsed form takes precedence in GetShaderName, and Parse
// copies it over this one.
void Shader::SetName(const char* name)
{
    m_ShaderName = name != nullptr ? name : "";
}

const core::string& Shader::GetShaderName() const
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->name.empty())
        return m_ParsedForm->name;
    return m_ShaderName;
}

bool Shader::IsSupported() const
{
    // Compares runtimes instead of reading the flag, so the error shader, whose own runtime is the
    // default, also counts as unsupported.
    return GetKestrandShader() != s_DefaultKestrandShader;
}

int32_t Shader::GetActiveSubShaderIndex() const
{
    const KestrandShader* runtime = GetKestrandShader();
    return runtime != nullptr ? runtime->activeSubShader : 0;
}

// Prefers the subshader's own caster pass and falls back on the first one found in the whole
// runtime. In each case where null is returned early, passIndex is 0.
Pass* Shader::GetShadowCasterPassToUse(int32_t subShaderIndex, int32_t& passIndex) const
{
    passIndex = 0;
    const KestrandShader* runtime = GetKestrandShader();
    if (runtime == nullptr || subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= runtime->subShaders.size())
        return nullptr;
    const SubShader* subShader = runtime->subShaders[static_cast<size_t>(subShaderIndex)];
    if (subShader == nullptr || !subShader->castsShadows)
        return nullptr;
    // With three passes, index 2 is taken, while -1 or 3 leads to the fallback below.
    if (subShader->shadowCasterPass >= 0 && static_cast<size_t>(subShader->shadowCasterPass) < subShader->passes.size())
    {
        passIndex = subShader->shadowCasterPass;
        return subShader->passes[static_cast<size_t>(subShader->shadowCasterPass)];
    }
    // This index counts within the subshader where the pass was found, which need not be
    // subShaderIndex.
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

// The first subshader in list order wins. A tag that is present with another value does not match,
// and -1 means no match or no runtime.
int32_t Shader::FindSubShaderWithTagValue(ShaderTagID name, ShaderTagID value) const
{
    const KestrandShader* runtime = GetKestrandShader();
    if (runtime == nullptr)
        return -1;
    for (size_t i = 0; i < runtime->subShaders.size(); ++i)
    {
        const SubShader::TagMap& tags = runtime->subShaders[i]->tags;
        auto found = tags.find(name);
        if (found != tags.end() && found->second == value)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool Shader::GetProgramDataEntry(uint32_t index, const uint8_t*& start, uint32_t& length) const
{
    const uint8_t* block = nullptr;
    size_t size = 0;
    // The block lookup checks the table and the block's range against the data.
    if (!GetShaderProgramDataBlock(m_ProgramData, index, &block, &size))
    {
        start = nullptr;
        length = 0;
        return false;
    }
    // Points into m_ProgramData, which Parse empties, so the block must be used or copied before
    // then.
    start = block;
    length = static_cast<uint32_t>(size);
    return true;
}

void Shader::PrepareLoadedAsset()
{
    // A reload keeps the runtime it already has.
    if (!m_UsesDefaultRuntime && m_Runtime != nullptr)
        return;
    // With the flag off and no runtime, GetKestrandShader gives null until the parse has run.
    m_UsesDefaultRuntime = false;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_ParsePending = true;
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode)
{
    ParseIfNeeded();
}

void Shader::ParseIfNeeded()
{
    // The first test stops a build that reaches its own shader again through a lookup. The second
    // skips a shader that already has a runtime, its own or the default, unless a parse was armed.
    if (m_Parsing || (!m_ParsePending && GetKestrandShader() != nullptr))
        return;
    if (m_ParsedForm == nullptr)
    {
        // Armed again without a new read: there is nothing to build from, so keep what there is.
        m_ParsePending = false;
        if (m_Runtime == nullptr)
            m_UsesDefaultRuntime = true;
        UpdateSubShaderSelection();
        return;
    }
    Parse();
    // Runs after a failed parse too, and then works on the shared default.
    UpdateSubShaderSelection();
}

void Shader::Parse()
{
    m_ParsePending = false;
    m_Parsing = true;
    // The old runtime goes before the new one is built, so a lookup that reaches this shader
    // during the build gets a null runtime.
    DestroyOwnRuntime();
    m_UsesDefaultRuntime = false;
    // Copied now because the form is deleted below, and GetShaderName then has to answer from
    // m_ShaderName.
    if (!m_ParsedForm->name.empty())
        m_ShaderName = m_ParsedForm->name;

    std::vector<int32_t> dependencies = InstanceIDsOf(m_Dependencies);
    ShaderAssetLookup lookup(dependencies, m_ShaderIsBaked);
    KestrandShaderOwner owner;
    owner.name = m_ShaderName;
    owner.instanceID = GetInstanceID();
    owner.programData = m_ProgramData.empty() ? nullptr : &m_ProgramData;
    KestrandShader* built = BuildKestrandShader(*m_ParsedForm, dependencies, m_ShaderIsBaked, &owner, lookup);
    // Stored back even when the build failed, so dependencies recorded on the way are kept.
    StoreInstanceIDs(dependencies, m_Dependencies);

    ORVAN_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
    m_ProgramData.clear();
    // clear() alone leaves the capacity allocated; this asks for the memory back.
    m_ProgramData.shrink_to_fit();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_Parsing = false;

    if (built == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // m_Runtime is already null here, so setting the flag is enough to switch to the default.
        m_UsesDefaultRuntime = true;
        return;
    }
    m_Runtime = built;
}

void Shader::UpdateSubShaderSelection()
{
    KestrandShader* runtime = GetKestrandShader();
    if (runtime == nullptr)
        return;
    KestrandShaderOwner owner;
    owner.name = GetShaderName();
    owner.instanceID = GetInstanceID();
    // The selection comes first, so that the caster search sees the subshaders as it left them.
    runtime->SelectSubShaders(&owner);
    FindFirstShadowCasterPass();
}

void Shader::FindFirstShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    const KestrandShader* runtime = GetKestrandShader();
    if (runtime == nullptr)
        return;
    for (SubShader* subShader : runtime->subShaders)
    {
        // passCount limits the search but is not trusted beyond the list: 2 of 3 passes searches
        // indices 0 and 1, and 5 of 3 stops at 3. A negative count becomes 0 first; cast directly,
        // -1 would turn huge and the minimum would pick the full list.
        const size_t count = std::min(subShader->passes.size(), static_cast<size_t>(std::max(subShader->passCount, 0)));
        for (size_t i = 0; i < count; ++i)
        {
            Pass* pass = subShader->passes[i];
            auto found = pass->tags.find(gShaderTags.lightMode);
            if (found != pass->tags.end() && found->second == gShaderTags.shadowCaster)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = static_cast<int32_t>(i);
                // Leaves both loops, so the earliest subshader wins, and within it the earliest
                // pass.
                return;
            }
        }
    }
}

void Shader::RevalidateRuntime(bool& becameEmpty)
{
    becameEmpty = false;
    // The shared default is not pruned on behalf of one shader, since others draw with it.
    if (m_UsesDefaultRuntime || m_Runtime == nullptr || m_Runtime == s_DefaultKestrandShader)
        return;
    m_Runtime->RemoveUnsupportedSubShaders();
    // Removing subshaders can invalidate the cached pass but cannot add a caster, so a shader
    // without one needs no new search.
    if (m_ShadowCasterPass != nullptr)
        FindFirstShadowCasterPass();
    becameEmpty = m_Runtime->subShaders.empty();
}

void Shader::UseDefaultRuntime()
{
    // Compares the runtimes, so the error shader, which owns the default, is left alone, and a
    // second call changes nothing.
    if (GetKestrandShader() == s_DefaultKestrandShader)
        return;
    DestroyOwnRuntime();
    m_UsesDefaultRuntime = true;
}

// One field walk shared by the five transfer directions, so that they agree on the stored layout.
// With writeBaked the flag goes out as true and the member stays as it was; otherwise the
// transferred value is stored in the member.
template<class TTransfer>
void Shader::TransferFields(TTransfer& transfer, bool writeBaked)
{
    SerializedShader empty;
    // After a parse there is no form, and the walk then runs over an empty local one. Whatever is
    // read into that is lost, so both read functions create a form first.
    SerializedShader& parsedForm = m_ParsedForm != nullptr ? *m_ParsedForm : empty;
    ShaderPackedPlatforms packed;
    bool baked = writeBaked ? true : m_ShaderIsBaked;
    TransferShaderStoredFields(transfer, parsedForm, packed, m_ProgramData, m_Dependencies, m_NonModifiableTextures, baked);
    if (!writeBaked)
        m_ShaderIsBaked = baked;
}

void Shader::TransferWrite(StreamWriteTransfer& transfer)
{
    if (m_ParsedForm == nullptr)
    {
        core::string message("Trying to clone shader (");
        message += GetName();
        message += ") at runtime.\nAs we unload shader source data after loading it, we cannot create a copy, so error shader will be used instead.";
        ErrorStringObject(message.c_str(), 0);
        // The empty form stays with the shader, so a further copy does not report the error again.
        // Its name is empty, so GetShaderName still answers with m_ShaderName.
        m_ParsedForm = ORVAN_NEW(SerializedShader, kMemShader);
    }
    NamedObject::TransferWrite(transfer);
    // A running shader holds no packed program data, and the copy must not look anything up.
    TransferFields(transfer, true);
}

void Shader::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    // A read after a parse finds the form already deleted and needs a new one to fill.
    if (m_ParsedForm == nullptr)
        m_ParsedForm = ORVAN_NEW(SerializedShader, kMemShader);
    TransferFields(transfer, false);
}

void Shader::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    TransferFields(transfer, false);
}

void Shader::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer, false);
}

void Shader::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    if (m_ParsedForm == nullptr)
        m_ParsedForm = ORVAN_NEW(SerializedShader, kMemShader);
    TransferFields(transfer, false);
}

void SetBuiltinShaderLoader(BuiltinShaderLoader loader)
{
    s_BuiltinShaderLoader = loader;
}

Shader* GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    // A failed load leaves the pointer null, so the next call tries again.
    s_ErrorShader = s_BuiltinShaderLoader != nullptr ? s_BuiltinShaderLoader(kErrorShaderResourceName) : nullptr;
    if (s_ErrorShader == nullptr)
        return nullptr;
    s_ErrorShader->ParseIfNeeded();
    // Parsed before any default existed, so this is its own runtime (or null when it cannot run).
    s_DefaultKestrandShader = s_ErrorShader->GetKestrandShader();
    if (s_DefaultKestrandShader == nullptr)
    {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            ErrorString("The error shader cannot run on this device: unsupported shaders draw nothing");
    }
    return s_ErrorShader;
}

// Unlike GetErrorShader, this does not start a load.
Shader* GetLoadedErrorShader()
{
    return s_ErrorShader;
}

// Loaded on first use and, unlike the error shader, not parsed here.
Shader* GetClearShader()
{
    if (s_ClearShader == nullptr && s_BuiltinShaderLoader != nullptr)
        s_ClearShader = s_BuiltinShaderLoader(kClearShaderResourceName);
    return s_ClearShader;
}

KestrandShader* GetDefaultKestrandShader()
{
    return s_DefaultKestrandShader;
}

void QueueShaderForDefaultRuntime(Shader* shader)
{
    QueueID(s_ShadersToDisable, shader != nullptr ? shader->GetInstanceID() : 0);
}

void QueueShaderForRevalidation(Shader* shader)
{
    QueueID(s_ShadersToRevalidate, shader != nullptr ? shader->GetInstanceID() : 0);
}

void ProcessFailedShaders()
{
    if (s_ShadersToDisable == nullptr || s_ShadersToRevalidate == nullptr)
        return;
    // With nothing queued, the pass over the materials at the end is skipped as well.
    if (s_ShadersToDisable->empty() && s_ShadersToRevalidate->empty())
        return;
    // Swapped out first: a repair may queue more, which wait for the next round.
    dynamic_array<int32_t> revalidate(kMemShader);
    revalidate.swap(*s_ShadersToRevalidate);
    for (int32_t instanceID : revalidate)
    {
        Shader* shader = ResolveShader(instanceID);
        if (shader == nullptr)
            continue;
        bool becameEmpty = false;
        shader->RevalidateRuntime(becameEmpty);
        // Revalidation runs first, so a shader left without subshaders falls back to the default
        // in the same call.
        if (becameEmpty)
            s_ShadersToDisable->push_back(instanceID);
    }
    dynamic_array<int32_t> disable(kMemShader);
    disable.swap(*s_ShadersToDisable);
    for (int32_t instanceID : disable)
    {
        // An ID queued twice does no harm: the second UseDefaultRuntime returns early.
        if (Shader* shader = ResolveShader(instanceID))
            shader->UseDefaultRuntime();
    }
    ReplaceShaderInMaterials(nullptr);
}

void CleanupBuiltinShaders()
{
    // Has to happen while the default pointer is still set. Once that is null, DestroyOwnRuntime
    // would take the error shader's runtime for an ordinary one and delete it a second time.
    if (s_ErrorShader != nullptr && s_ErrorShader->GetKestrandShader() == s_DefaultKestrandShader)
        s_ErrorShader->ForgetRuntime();
    if (s_DefaultKestrandShader != nullptr)
        ORVAN_DELETE(s_DefaultKestrandShader, kMemShader);
    s_DefaultKestrandShader = nullptr;
    ClearKestrandGlobalsOnceFlag();
    s_ClearShader = nullptr;
}

const dynamic_array<int32_t>& GetShadersToDisable()
{
    // Gives callers a valid empty list to refer to while the queues do not exist.
    static const dynamic_array<int32_t> none;
    return s_ShadersToDisable != nullptr ? *s_ShadersToDisable : none;
}

const dynamic_array<int32_t>& GetShadersToRevalidate()
{
    static const dynamic_array<int32_t> none;
    return s_ShadersToRevalidate != nullptr ? *s_ShadersToRevalidate : none;
}
