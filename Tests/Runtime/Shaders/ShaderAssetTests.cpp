/*
 * Writes shaders to bytes in memory, reads them back into Shader objects and checks which runtime
 * each one ends up with. The fixture's Load takes a shader through TransferRead,
 * PrepareLoadedAsset and AwakeAfterLoad, and the tests stop or repeat that sequence at chosen
 * points. The error shader, the failure queues and the immediate pass cache are process-wide
 * state, so a test that expects a default runtime first calls LoadErrorShader, and the fixture's
 * destructor cleans up what the shaders leave behind.
 */
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Shaders/ImmediateModePassCache.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/ShaderBuildCapsScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
inline namespace shader_asset_tests
{
// One text holds both stages, each behind its own #ifdef, which lets the vertex and fragment
// programs share a single blob entry.
constexpr const char* kAssetGlslText = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";

SerializedSubProgram AssetVariant(uint32_t blobIndex, int32_t type)
{
    SerializedSubProgram sub;
    sub.blobIndex = blobIndex;
    sub.gpuProgramType = type;
    return sub;
}

// A one-pass shader with GLES 3 programs in entry 0 (platform 9); without subshaders when empty.
std::vector<uint8_t> StoredAssetShader(const std::string& name, bool withSubShader, const char* lightMode = nullptr)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = kAssetGlslText;
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    // One platform with one entry is packed, so 0 is the only index that GetProgramDataEntry can
    // find.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    form.parsedForm.name = name.c_str();
    if (withSubShader)
    {
        SerializedSubShader subShader;
        SerializedPass pass;
        pass.state = MakeSpriteRenderState();
        if (lightMode != nullptr)
            pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightMode);
        // 0x6 sets bits 1 and 2, the indices of the two program slots filled below.
        pass.programMask = 0x6;
        // Type 4 repeats the type written into the blob entry, and blob index 0 is used by both
        // stages.
        pass.programs[1].subPrograms.push_back(AssetVariant(0, 4));
        pass.programs[2].subPrograms.push_back(AssetVariant(0, 4));
        subShader.passes.push_back(pass);
        form.parsedForm.subShaders.push_back(subShader);
    }
    return WriteStoredShader(name, form, packed);
}

// Built-in shaders come from the fixture's table.
Shader* s_BuiltinErrorShader = nullptr;
// Until LoadErrorShader has set the pointer, the error shader's own name yields null too. Tests
// that need a missing error shader rely on that.
Shader* LoadTestBuiltin(const char* name)
{
    return std::string(name) == kErrorShaderResourceName ? s_BuiltinErrorShader : nullptr;
}

// Owns the shaders made through Load and tears them down in its destructor body. The scope members
// are destroyed only after that body, so the device, the module and the names still exist while
// shaders are cleaned up.
class ShaderAssets : public testing::Test
{
protected:
    ShaderAssets() : m_Scope(ApiKindGLES3)
    {
        EnsureObjectSystemStarted();
        // Messages that are logged once per process would stay silent here if an earlier test had
        // already logged them.
        ClearLogMessageOnceRecord();
        SetBuiltinShaderLoader(&LoadTestBuiltin);
    }
    // The loop also deletes the error shader, because Load made it. The shared default runtime
    // goes next, then the failure queues are emptied, and the static pointer and the loader are
    // reset so that a later test is not handed a deleted shader.
    ~ShaderAssets() override
    {
        for (Shader* shader : m_Shaders)
        {
            shader->CleanupBeforeDestroy();
            DeleteObject(shader);
        }
        CleanupBuiltinShaders();
        ProcessFailedShaders();
        s_BuiltinErrorShader = nullptr;
        SetBuiltinShaderLoader(nullptr);
        DestroyDeferredShaderVariants();
    }

    // Read, armed and parsed, as the persistent manager loads a shader.
    Shader* Load(const std::vector<uint8_t>& bytes, bool parse = true)
    {
        Shader* shader = CreateObject<Shader>(kMemResource);
        // Recorded before the read, so the destructor frees the shader even when the expectations
        // below fail.
        m_Shaders.push_back(shader);
        MemoryReadTransfer reader(bytes);
        shader->TransferRead(reader);
        EXPECT_FALSE(reader.HadError());
        shader->PrepareLoadedAsset();
        // Without the parse the shader stays armed, and its parsed form and program data can still
        // be inspected.
        if (parse)
            shader->AwakeAfterLoad(kDidLoadFromDisk);
        return shader;
    }

    // The static pointer has to be set before GetErrorShader is asked, as the loader returns that
    // pointer. A failed ASSERT leaves only this helper, and the calling test runs on.
    void LoadErrorShader()
    {
        s_BuiltinErrorShader = Load(StoredAssetShader("Hidden/InternalErrorShader", true));
        ASSERT_EQ(GetErrorShader(), s_BuiltinErrorShader);
        ASSERT_NE(GetDefaultKestrandShader(), nullptr);
    }

    PropertyNameRegistryScope m_Names;
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Scope;
    BuildCapsScope m_Caps;
    // Each pointer here is deleted by the destructor, so a test must not delete one itself. A
    // shader created without Load has to be added by hand or deleted by the test.
    std::vector<Shader*> m_Shaders;
};
}

// Stops the load before AwakeAfterLoad to look at the source data, then finishes it by hand.
TEST_F(ShaderAssets, ALoadedShaderIsArmedThenParsedAndDropsItsSourceData)
{
    LogCapture log;
    Shader* shader = Load(StoredAssetShader("Test/Asset", true, "SHADOWCASTER"), false);
    EXPECT_TRUE(shader->IsParsePending());
    EXPECT_EQ(shader->GetKestrandShader(), nullptr);
    ASSERT_NE(shader->GetParsedForm(), nullptr);
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(shader->GetProgramDataEntry(0, entry, length));
    EXPECT_NE(entry, nullptr);
    // The outputs still hold entry 0 from the call above, so this shows that a failed lookup
    // resets them to null and 0.
    EXPECT_FALSE(shader->GetProgramDataEntry(1, entry, length));
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(length, 0u);

    shader->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_FALSE(shader->IsParsePending());
    ASSERT_NE(shader->GetKestrandShader(), nullptr);
    EXPECT_TRUE(shader->IsSupported());
    // The parse uses up its source: once the runtime exists, the parsed form and the program data
    // are released.
    EXPECT_EQ(shader->GetParsedForm(), nullptr);
    EXPECT_TRUE(shader->GetProgramData().empty());
    EXPECT_EQ(shader->GetShaderName(), "Test/Asset");
    EXPECT_STREQ(shader->GetName(), "Test/Asset");
    // Starts at -1 so that the 0 checked below can only come from the call.
    int32_t passIndex = -1;
    Pass* caster = shader->GetShadowCasterPassToUse(0, passIndex);
    EXPECT_EQ(caster, shader->GetKestrandShader()->subShaders[0]->passes[0]);
    EXPECT_EQ(passIndex, 0);

    // Armed again without a new read: nothing to build from, the runtime stays.
    KestrandShader* runtime = shader->GetKestrandShader();
    shader->PrepareLoadedAsset();
    shader->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(shader->GetKestrandShader(), runtime);
}

TEST_F(ShaderAssets, AnUnsupportedShaderTakesTheErrorShadersRuntimeWithTheConsoleWarning)
{
    LoadErrorShader();
    // The error shader has a usable subshader and still counts as unsupported, like the other
    // shaders in these tests that run on the default runtime.
    EXPECT_FALSE(s_BuiltinErrorShader->IsSupported());
    LogCapture log;
    Shader* shader = Load(StoredAssetShader("Test/Nothing", false));
    EXPECT_NE(log.ConsoleText().find("WARNING: Shader Unsupported: 'Test/Nothing' - Setting to default shader.\n"), std::string::npos)
        << log.ConsoleText();
    EXPECT_EQ(shader->GetKestrandShader(), GetDefaultKestrandShader());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetParsedForm(), nullptr);
}

// LoadErrorShader is not called, so there is no default runtime to fall back on. The queries must
// then give neutral answers: subshader 0, a null pass and tag index -1.
TEST_F(ShaderAssets, WithoutAnErrorShaderAnUnsupportedShaderHasNoRuntimeAndNothingBreaks)
{
    EXPECT_EQ(GetErrorShader(), nullptr);
    LogCapture log;
    Shader* shader = Load(StoredAssetShader("Test/Nothing", false));
    EXPECT_EQ(shader->GetKestrandShader(), nullptr);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    int32_t passIndex = -1;
    EXPECT_EQ(shader->GetShadowCasterPassToUse(0, passIndex), nullptr);
    EXPECT_EQ(shader->FindSubShaderWithTagValue(1, 1), -1);
    // Armed again, with the parsed form gone: no build from nothing.
    shader->PrepareLoadedAsset();
    // Asks for the parse through ParseIfNeeded instead of AwakeAfterLoad. The shader is armed, but
    // its parsed form was released by the first parse.
    shader->ParseIfNeeded();
    EXPECT_EQ(shader->GetKestrandShader(), nullptr);
}

TEST_F(ShaderAssets, ARuntimeCopyIsRefusedAndReadsBackBakedWithoutProgramData)
{
    Shader* shader = Load(StoredAssetShader("Test/Asset", true));
    // Kept for the second half, because the parsed shader above can no longer write its own
    // source.
    const std::vector<uint8_t> beforeParse = StoredAssetShader("Test/Asset", true);
    {
        // Closed with this block, so the error expected here is not counted by the second capture
        // below.
        LogCapture log;
        const std::vector<uint8_t> bytes = WrittenBytes(*shader);
        ASSERT_EQ(log.Count(), 1u);
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "Trying to clone shader (Test/Asset) at runtime.\nAs we unload shader source data after loading it, we cannot create a "
                                 "copy, so error shader will be used instead.");
        EXPECT_EQ(entry.instanceID, 0);
        EXPECT_EQ(entry.type, LogType_Error);

        Shader* copy = Load(bytes, false);
        EXPECT_TRUE(copy->IsBaked());
        EXPECT_TRUE(copy->GetProgramData().empty());
    }
    // Before its parse a shader copies its parsed form silently, still without program data.
    Shader* unparsed = Load(beforeParse, false);
    LogCapture log;
    const std::vector<uint8_t> bytes = WrittenBytes(*unparsed);
    EXPECT_EQ(log.Count(), 0u);
    Shader* copy = Load(bytes, false);
    ASSERT_NE(copy->GetParsedForm(), nullptr);
    EXPECT_EQ(copy->GetParsedForm()->subShaders.size(), 1u);
    EXPECT_TRUE(copy->GetProgramData().empty());
    EXPECT_TRUE(copy->IsBaked());
}

// Queueing only records a shader. It keeps its own runtime until ProcessFailedShaders runs, so a
// draw in progress does not lose the runtime under it.
TEST_F(ShaderAssets, FailedShadersMoveToTheDefaultRuntimeOnceProcessed)
{
    LoadErrorShader();
    Shader* shader = Load(StoredAssetShader("Test/Asset", true));
    Shader* kept = Load(StoredAssetShader("Test/Kept", true));
    KestrandShader* keptRuntime = kept->GetKestrandShader();
    ASSERT_TRUE(shader->IsSupported());

    // Queued through the pass services, as a failing draw does; twice, and with a missing ID.
    GetPassVariantServices().queueShaderForDefaultRuntime(shader->GetInstanceID());
    QueueShaderForDefaultRuntime(shader);
    QueueShaderForDefaultRuntime(nullptr);
    GetPassVariantServices().queueShaderForRevalidation(kept->GetInstanceID());
    // Nothing is filtered on entry: the shader queued twice and the null make 1 + 1 + 1 = 3.
    // Coping with duplicates and missing shaders is left to the processing step. The revalidation
    // request sits in a list of its own.
    EXPECT_EQ(GetShadersToDisable().size(), 3u);
    EXPECT_TRUE(shader->IsSupported());

    ProcessFailedShaders();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetKestrandShader(), GetDefaultKestrandShader());
    // Revalidating a shader that still works leaves it on the same runtime object, with no
    // rebuild.
    EXPECT_EQ(kept->GetKestrandShader(), keptRuntime);
    EXPECT_TRUE(GetShadersToDisable().empty());
    EXPECT_TRUE(GetShadersToRevalidate().empty());
}

TEST_F(ShaderAssets, DestroyingARuntimeForgetsTheImmediatePassOfThatShaderOnly)
{
    LoadErrorShader();
    Shader* disabled = Load(StoredAssetShader("Test/Disabled", true));
    Shader* destroyed = Load(StoredAssetShader("Test/Destroyed", true));
    Shader* other = Load(StoredAssetShader("Test/Other", true));
    ImmediateModePassCache& cache = GetImmediateModePassCache();
    // The cache is global and outlives this test, so its state is put back at the end.
    const ImmediateModePassCache saved = cache;

    struct Case
    {
        const char* what;
        Shader* cached;
        // 0x7 is the value remembered before the run, and -1 is what the cache holds once the pass
        // has been forgotten.
        int32_t expectedChannels;
    };
    // Each case remembers a pass of one shader, then the failure queue and a destruction run.
    const Case cases[] = {
        {"the shader moved to the default runtime", disabled, -1},
        {"the destroyed shader", destroyed, -1},
        {"a shader whose runtime stays", other, 0x7},
    };
    // The order of the cases matters. The shader called disabled has a runtime of its own only
    // until the first round moves it to the default one, so in the later rounds queueing it must
    // leave the cache alone.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cache.shaderInstanceID = c.cached->GetInstanceID();
        cache.channels = 0x7;
        QueueShaderForDefaultRuntime(disabled);
        ProcessFailedShaders();
        // The fixture's destructor calls CleanupBeforeDestroy on this shader again, so a second
        // call has to be harmless.
        if (c.cached == destroyed)
            destroyed->CleanupBeforeDestroy();
        EXPECT_EQ(cache.channels, c.expectedChannels);
        // Back on the default runtime: queued again, it has nothing of its own to destroy.
        cache.channels = 0x7;
        QueueShaderForDefaultRuntime(disabled);
        ProcessFailedShaders();
        EXPECT_EQ(cache.channels, 0x7);
    }
    cache = saved;
}

TEST_F(ShaderAssets, FailingPassesDrawWithTheErrorShadersFirstPass)
{
    EXPECT_EQ(GetPassVariantServices().errorPassPrograms(), nullptr);
    LoadErrorShader();
    PassProgramState* errorPass = GetPassVariantServices().errorPassPrograms();
    ASSERT_NE(errorPass, nullptr);
    // The result points into the shared runtime and is not a copy, so it must not be kept past
    // CleanupBuiltinShaders.
    EXPECT_EQ(errorPass, &GetDefaultKestrandShader()->subShaders[0]->passes[0]->state);

    // Shut down: the shared runtime goes once, and shaders on it see none.
    Shader* unsupported = Load(StoredAssetShader("Test/Nothing", false));
    // Runs again in the fixture's destructor, when there is nothing left to release.
    CleanupBuiltinShaders();
    EXPECT_EQ(GetDefaultKestrandShader(), nullptr);
    EXPECT_EQ(unsupported->GetKestrandShader(), nullptr);
    EXPECT_EQ(s_BuiltinErrorShader->GetKestrandShader(), nullptr);
}

TEST_F(ShaderAssets, TheConvertingReadUnpacksLikeTheBinaryReadUnderTheShadersOwnTypeTree)
{
    const std::vector<uint8_t> bytes = StoredAssetShader("Test/Asset", true);
    Shader* binary = Load(bytes, false);
    // Created by hand because Load would use the binary read. It is added to m_Shaders for the
    // same cleanup.
    Shader* converted = CreateObject<Shader>(kMemResource);
    m_Shaders.push_back(converted);
    const TypeTree tree = OwnTypeTree(*converted, "Shader");
    // The names are compared in stored order, so adding, removing or moving a serialized field has
    // to be matched here.
    EXPECT_EQ(TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_Name", "m_ParsedForm", "platforms", "offsets", "compressedLengths", "decompressedLengths", "compressedBlob",
            "m_Dependencies", "m_NonModifiableTextures", "m_ShaderIsBaked"}));
    ReadThroughTypeTree(*converted, tree, bytes, "Shader");
    EXPECT_EQ(std::vector<uint8_t>(converted->GetProgramData().begin(), converted->GetProgramData().end()),
        std::vector<uint8_t>(binary->GetProgramData().begin(), binary->GetProgramData().end()));
    // Two empty blobs would also compare equal above, so this makes sure that there was data to
    // unpack.
    EXPECT_FALSE(converted->GetProgramData().empty());
    ASSERT_NE(converted->GetParsedForm(), nullptr);
    EXPECT_TRUE(*converted->GetParsedForm() == *binary->GetParsedForm());
    EXPECT_EQ(converted->GetShaderName(), "Test/Asset");
}

TEST_F(ShaderAssets, AReloadKeepsTheRuntimeInUseAndHoldsTheNewSourceUntilTheNextParse)
{
    const std::vector<uint8_t> bytes = StoredAssetShader("Test/Asset", true);
    Shader* shader = Load(bytes);
    KestrandShader* runtime = shader->GetKestrandShader();
    ASSERT_NE(runtime, nullptr);
    // Reads into the same object, which already has a runtime from its first load.
    MemoryReadTransfer reader(bytes);
    shader->TransferRead(reader);
    shader->PrepareLoadedAsset();
    shader->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(shader->GetKestrandShader(), runtime);
    // The shader is no longer armed, yet the new form and data are still there, because a load
    // that finds a runtime does not use them up.
    EXPECT_FALSE(shader->IsParsePending());
    ASSERT_NE(shader->GetParsedForm(), nullptr);
    EXPECT_FALSE(shader->GetProgramData().empty());
}

TEST_F(ShaderAssets, TheLoadingThreadsConstructionLeavesTheSubshaderChoiceForItsParse)
{
    LoadErrorShader();
    KestrandShader* shared = GetDefaultKestrandShader();
    // 7 is a marker: the shared runtime has one subshader, so no real choice gives this value. It
    // survives the construction flagged as off the main thread and is reset to 0 by the one on the
    // main thread.
    shared->activeSubShader = 7;
    Shader* onLoadingThread = static_cast<Shader*>(
        CreateObjectOfType(Shader::GetClassTypeStatic(), Shader::GetClassTypeStatic(), 0, kMemResource, kCreateObjectFromNonMainThread));
    EXPECT_EQ(shared->activeSubShader, 7);
    Shader* onMainThread = CreateObject<Shader>(kMemResource);
    EXPECT_EQ(shared->activeSubShader, 0);
    // Neither shader was added to m_Shaders, so the test deletes both itself.
    DeleteObject(onMainThread);
    DeleteObject(onLoadingThread);
}
}
