/*
 * Exercises the material class through gtest, from creation and property writes to shared
 * snapshots, hashing, pass application and serialization. The base fixture loads one lit test
 * shader and records the instance ID of each material passed to its tracking helper, so that
 * teardown can delete whatever is still alive. Most tests write through a setter and then look at
 * two places: the saved properties, which are serialized and copied, and the reference-counted
 * shared data, which renderers hold. A second fixture adds a fully filled material and compares
 * its stream with a byte image built by hand, then feeds that image, or altered forms of it, to
 * the readers. Tests that change process-wide state, such as the wait hook or the graphics caps,
 * put it back before they end.
 */
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
inline namespace material_tests
{
// The body of the destructor runs before the members are destroyed, so materials are deleted and
// the shared pass context is torn down while m_Shaders still exists. Keep new teardown steps that
// need a shader in the body for the same reason.
class Materials : public testing::Test
{
protected:
    Materials()
    {
        // The member initializers have already run here, so the shader scope exists and the
        // property names are registered before the shader is loaded.
        CreateSharedPassContext();
        m_Shader = m_Shaders.Load(MaterialTestShaderBytes("Test/Lit", true));
    }
    ~Materials() override
    {
        // A test may have destroyed some of them already.
        for (auto it = m_Materials.rbegin(); it != m_Materials.rend(); ++it)
        {
            // The lookup by ID yields null for an object that a test has deleted, which skips it.
            // Walking the list backwards deletes a copy or an instance before the material it was
            // made from.
            if (Object* material = FindLiveObject(*it))
                DeleteObject(material);
        }
        DestroySharedPassContext();
    }

    // Accepts null and hands the argument back, so a creation call can be wrapped in place and the
    // test can check the result afterwards. The ID is read at once, so the material must still be
    // alive when it is tracked.
    Material* Track(Material* material)
    {
        if (material != nullptr)
            m_Materials.push_back(material->GetInstanceID());
        return material;
    }
    Material* NewMaterial(Shader* shader) { return Track(CreateMaterialForShader(shader, 0)); }

    MaterialShaderScope m_Shaders;
    // Not owned through this pointer. Some tests delete the shader, after which the pointer must
    // not be used again in that test.
    Shader* m_Shader = nullptr;
    // Instance IDs rather than pointers, because a pointer to a material deleted by its test would
    // dangle during teardown.
    std::vector<int32_t> m_Materials;
    FastPropertyName m_Color = MakePropertyName("_Color");
    FastPropertyName m_Gloss = MakePropertyName("_Glossiness");
    FastPropertyName m_MainTex = MakePropertyName("_MainTex");
    FastPropertyName m_SrcBlend = MakePropertyName("_SrcBlend");
};

// The stored shader ID stays 0 while the lookup and the built data both use the error shader. The
// fallback is therefore never recorded as if it had been assigned.
TEST_F(Materials, AMaterialWithoutShaderBuildsFromTheErrorShader)
{
    Material* material = Track(NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShaderInstanceID(), 0);
    EXPECT_EQ(material->GetShaderOrDefault(), m_Shaders.ErrorShader());
    EXPECT_TRUE(material->IsSharedMaterialDataReady());
    EXPECT_EQ(material->GetSharedMaterialData()->shader, m_Shaders.ErrorShader());
}

TEST_F(Materials, SettersSaveOnlyNamesAlreadySavedAndARebuildDropsTheRest)
{
    Material* material = NewMaterial(m_Shader);
    // The shader's declarations were saved with their defaults when the material was made.
    ASSERT_EQ(material->GetSavedProperties().m_Floats.count(m_Gloss), 1u);
    EXPECT_FLOAT_EQ(material->GetFloat(m_Gloss), 0.5f);
    const FastPropertyName undeclared = MakePropertyName("_Undeclared");
    material->SetFloat(m_Gloss, 0.25f);
    material->SetFloat(undeclared, 3.0f);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Floats.at(m_Gloss), 0.25f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(undeclared), 0u);
    EXPECT_FLOAT_EQ(material->GetFloat(undeclared), 3.0f);

    material->SetShader(m_Shader);
    EXPECT_FLOAT_EQ(material->GetFloat(m_Gloss), 0.25f);
    // Capture starts after the rebuild, so the exact comparison below sees just the message of the
    // one failing read.
    LogCapture log;
    EXPECT_FLOAT_EQ(material->GetFloat(undeclared), 0.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Material doesn't have a float or range property '_Undeclared'"});
}

TEST_F(Materials, ColoursAreSavedInGammaAndStoredLinearInLinearProjects)
{
    // The scope has to be open before the material is made, so that the defaults and the later
    // write are converted under the same colour space.
    ColorSpaceScope linear(kLinearColorSpace);
    Material* material = NewMaterial(m_Shader);
    material->SetColor(m_Color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(m_Color), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const ShaderPropertySheet& sheet = material->GetSharedMaterialData()->properties;
    // Reads the raw stored vector, since GetColor would convert it back and hide the linear form.
    // By the sRGB curve 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while alpha is not
    // converted and stays 0.5.
    const Vector4f stored = StoredPropertyValue<Vector4f>(sheet, sheet.FindProperty(m_Color, kShaderPropVector));
    EXPECT_NEAR(stored.x, 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(stored.w, 0.5f);
    const ColorRGBAf back = material->GetColor(m_Color);
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(back.a, 0.5f);
}

// Each getter has its own fallback: transparent black, a null texture, and a scale of 1 with an
// offset of 0, which leaves texture coordinates unchanged. Without an assigned shader the same
// reads log nothing.
TEST_F(Materials, UnknownNamesPostTheirErrorsUnlessTheShaderIsMissing)
{
    Material* material = NewMaterial(m_Shader);
    const FastPropertyName unknown = MakePropertyName("_Nope");
    {
        LogCapture log;
        EXPECT_EQ(material->GetColor(unknown), ColorRGBAf(0, 0, 0, 0));
        EXPECT_EQ(material->GetTexture(unknown), nullptr);
        const Vector4f st = material->GetTextureScaleAndOffset(unknown);
        EXPECT_EQ(st, Vector4f(1, 1, 0, 0));
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping, so the commas in the list would otherwise split the macro's arguments.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Material doesn't have a color property '_Nope'",
                                      "Material doesn't have a texture property '_Nope'", "Material doesn't have a texture property '_Nope'"}));
        ASSERT_EQ(log.Entries().size(), 3u);
        EXPECT_EQ(log.Entries()[0].instanceID, material->GetInstanceID());
    }
    // Only the float, colour and scale reads are made on this one, and it never gets a shader, so
    // the missing names are expected and stay silent.
    Material* shaderless = Track(NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject));
    LogCapture quiet;
    shaderless->GetFloat(unknown);
    shaderless->GetColor(unknown);
    shaderless->GetTextureScaleAndOffset(unknown);
    EXPECT_EQ(quiet.Count(), 0u);
}

// The keywords are enabled in reverse order to show that the string is sorted, not appended to.
// Enabling one that is already on must leave the data ready, because a dirty mark would force a
// rebuild for no change.
TEST_F(Materials, KeywordsRewriteTheSortedStringAndOnlyChangesMarkTheStateDirty)
{
    Material* material = NewMaterial(m_Shader);
    material->EnableKeyword(core::string("_ZED"));
    material->EnableKeyword(core::string("_ALPHA"));
    EXPECT_EQ(std::string(material->GetShaderKeywords().c_str()), "_ALPHA _ZED");
    EXPECT_TRUE(material->IsKeywordEnabled(core::string("_ZED")));
    // Rebuild the hashes, then enable again: nothing changes.
    material->AcquireSharedMaterialData()->Release();
    ASSERT_TRUE(material->IsSharedMaterialDataReady());
    material->EnableKeyword(core::string("_ALPHA"));
    EXPECT_TRUE(material->IsSharedMaterialDataReady());
    material->DisableKeyword(core::string("_ZED"));
    EXPECT_EQ(std::string(material->GetShaderKeywords().c_str()), "_ALPHA");
    EXPECT_FALSE(material->IsSharedMaterialDataReady());
    // The Try form does not build. While the state is dirty it returns null, where
    // AcquireSharedMaterialData would rebuild first and return a usable block.
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
}

// Setting a property that the shader's render state reads makes the data not ready, and the next
// acquire computes a new state key. Setting one that no state reads, such as _Glossiness, must not
// cost that rebuild.
TEST_F(Materials, ARenderStatePropertyChangesTheStateKeyOnTheNextAcquire)
{
    Material* material = NewMaterial(m_Shader);
    // Holding this reference keeps the old block alive, so its hash can still be read after the
    // material has moved on to another one.
    SharedMaterialData* before = material->AcquireSharedMaterialData();
    material->SetFloat(m_SrcBlend, 5.0f);
    EXPECT_FALSE(material->IsSharedMaterialDataReady());
    SharedMaterialData* after = material->AcquireSharedMaterialData();
    EXPECT_NE(after->stateHash, before->stateHash);
    // Every pass has its device states for the new key already.
    const Pass* pass = m_Shader->GetKestrandShader()->subShaders[0]->passes[0];
    const RenderStateCacheEntry* entry = pass->state.FindRenderState(after->stateHash);
    // The lookup must succeed without any draw having taken place, since acquiring the data is
    // what prepares the pass's states for that key.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, after->stateHash);
    // A value no state reads leaves the hashes alone.
    material->SetFloat(m_Gloss, 0.75f);
    EXPECT_TRUE(material->IsSharedMaterialDataReady());
    before->Release();
    after->Release();
}

// Copy on write: while someone else holds the block, a setter gives the material its own copy and
// writes there. The held block keeps the default 0.5, not 0.9.
TEST_F(Materials, AnAcquiredSnapshotNeverChangesUnderItsHolder)
{
    Material* material = NewMaterial(m_Shader);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    material->SetFloat(m_Gloss, 0.9f);
    const ShaderPropertySheet& sheet = held->properties;
    EXPECT_FLOAT_EQ(sheet.GetFloat(sheet.FindProperty(m_Gloss, kShaderPropFloat)), 0.5f);
    SharedMaterialData* next = material->AcquireSharedMaterialData();
    EXPECT_NE(next, held);
    // A count of 1 means that the test's reference is the only one left, so the material dropped
    // its own when it switched blocks.
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    next->Release();
}

// The write before the counter starts pays for the copy, because the block is then shared with the
// held reference. The 32 writes in the loop go to a block that only the material owns and reuse
// storage that already exists, so they must not allocate.
TEST_F(Materials, WritesAfterTheFirstUnshareAllocateNothing)
{
    Material* material = NewMaterial(m_Shader);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    material->SetFloat(m_Gloss, 0.1f);
    AllocationCounter counter;
    for (int i = 0; i < 16; ++i)
    {
        material->SetFloat(m_Gloss, float(i));
        material->SetColor(m_Color, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    }
    // Checked before the release, so nothing done by Release can be counted.
    EXPECT_EQ(counter.Allocations(), 0);
    held->Release();
}

// The holder's reference outlives the material. Deleting the material takes away just its own
// count and must not clear the built properties, which the holder may still read until it releases
// them.
TEST_F(Materials, ASnapshotARendererHoldsStaysBuiltWhenItsMaterialGoes)
{
    Material* material = NewMaterial(m_Shader);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    DeleteObject(material);
    EXPECT_TRUE(held->HasFlag(SharedMaterialData::kPropertiesValid));
    EXPECT_EQ(held->GetRefCount(), 1);
    const ShaderPropertySheet& sheet = held->properties;
    EXPECT_FLOAT_EQ(sheet.GetFloat(sheet.FindProperty(m_Gloss, kShaderPropFloat)), 0.5f);
    held->Release();
}

TEST_F(Materials, WritesWaitForPreparationJobsBeforeWritingInPlace)
{
    // Static storage is required because the hook is a lambda without captures, which could not
    // reach an ordinary local. The explicit reset makes the test repeatable within one process.
    static int s_Waits = 0;
    s_Waits = 0;
    SetMaterialPreparationJobsWait([] { ++s_Waits; });
    Material* material = NewMaterial(m_Shader);
    // Making the material may already have called the hook, so counting restarts here and covers
    // the setter alone.
    s_Waits = 0;
    material->SetFloat(m_Gloss, 0.3f);
    // A lower bound, because the rule is that the write waits at all, not how many times it does.
    EXPECT_GE(s_Waits, 1);
    // The hook is global, so it has to be removed or later tests would keep calling this lambda.
    SetMaterialPreparationJobsWait(nullptr);
}

// Assigning a shader, even the one already in use, clears the custom queue to -1 and drops the
// RenderType override. Other overrides survive, as the Queue entry shows.
TEST_F(Materials, SetShaderResetsTheQueueAndTheRenderTypeOverride)
{
    Material* material = NewMaterial(m_Shader);
    material->SetCustomRenderQueue(3000);
    material->SetTagOverride(GetShaderTagID("RenderType"), GetShaderTagID("Opaque"));
    material->SetTagOverride(GetShaderTagID("Queue"), GetShaderTagID("Geometry"));
    ASSERT_EQ(material->GetSharedMaterialData()->tagOverrides.size(), 2u);
    material->SetShader(m_Shader);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    ASSERT_EQ(material->GetSharedMaterialData()->tagOverrides.size(), 1u);
    EXPECT_EQ(material->GetSharedMaterialData()->tagOverrides[0].first, GetShaderTagID("Queue"));
}

// The context already has a keyword of its own, so the comparison would catch a restore that
// clears everything as well as one that leaves _ALPHA behind.
TEST_F(Materials, ApplyMaterialPassAddsItsKeywordsForThePassOnlyAndRefusesMissingPasses)
{
    Material* material = NewMaterial(m_Shader);
    material->EnableKeyword(core::string("_ALPHA"));
    ShaderPassContext context;
    context.keywords.Enable(GetShaderKeywordIndex("_OTHER"));
    const ShaderKeywordSet before = context.keywords;
    EXPECT_NE(ApplyMaterialPass(material, 0, &context, 0), -1);
    EXPECT_EQ(context.keywords, before);
    struct Case
    {
        int32_t pass;
        int32_t subShader;
    };
    // The shader has one pass in one subshader, so index 1 is just past the end and -1 just before
    // the start. Both arguments are tried separately, with the other one valid.
    for (const Case& c : {Case{1, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}})
        EXPECT_EQ(ApplyMaterialPass(material, c.pass, &context, c.subShader), -1) << c.pass << " " << c.subShader;
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(Materials, ApplyMaterialPassWithoutAnyRuntimeDrawsNothing)
{
    Material* material = NewMaterial(m_Shader);
    // The shader and the error shader gone: nothing can draw, and nothing crashes.
    m_Shaders.ErrorShader()->ForgetRuntime();
    CleanupBuiltinShaders();
    DeleteObject(m_Shader);
    ShaderPassContext context;
    // With no runtime left the count is 0, so pass index 0, valid in other tests, is now out of
    // range and gives -1 too.
    EXPECT_EQ(material->GetPassCount(), 0);
    EXPECT_EQ(ApplyMaterialPass(material, 0, &context, 0), -1);
}

// The repair goes by whether the shared data has a shader. The material whose shader was cleared
// receives the error shader, while the other one keeps the shader it had.
TEST_F(Materials, RepairingFailedShadersGivesOnlyShaderlessMaterialsTheErrorShader)
{
    Material* kept = NewMaterial(m_Shader);
    Material* shaderless = NewMaterial(m_Shader);
    // These reads make sure that both materials have shared data before the shader is cleared on
    // one of them.
    ASSERT_NE(kept->GetSharedMaterialData(), nullptr);
    ASSERT_NE(shaderless->GetSharedMaterialData(), nullptr);
    // As a material built while no shader at all could be found.
    shaderless->ReplaceSharedShader(nullptr);
    KestrandShader* runtime = m_Shader->GetKestrandShader();
    // A revalidation that keeps the shader's subshaders changes no runtime, yet the materials are visited.
    QueueShaderForRevalidation(m_Shader);
    ProcessFailedShaders();
    EXPECT_EQ(m_Shader->GetKestrandShader(), runtime);
    EXPECT_EQ(kept->GetSharedShader(), m_Shader);
    EXPECT_EQ(shaderless->GetSharedShader(), m_Shaders.ErrorShader());
}

// Losing the shader does not lose the saved entries. The _MainTex entry made from its declarations
// is still there, so the later write is saved.
TEST_F(Materials, ADestroyedShaderLeavesItsMaterialsOnTheErrorShader)
{
    Material* material = NewMaterial(m_Shader);
    DeleteObject(m_Shader);
    EXPECT_EQ(material->GetSharedShader(), m_Shaders.ErrorShader());
    material->SetTextureByID(m_MainTex, 77);
    // The number 77 is only an ID to be stored. The test creates no texture for it, so the check
    // shows that the ID itself is kept.
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(m_MainTex).m_Texture, 77);
}

// The CRC-32 of the fields in the documented byte order, fed by hand.
uint32_t Crc(const std::vector<uint8_t>& bytes)
{
    // Standard reflected CRC-32: it starts with all bits set, takes bits from the low end and
    // inverts the result. Being written independently of the engine, it does not share a mistake
    // with the code under test.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
    {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the value's bytes as they lie in memory, so the order is that of the host. T must be
// trivially copyable and free of padding, otherwise undefined padding bytes would enter the hash
// or the expected stream.
template<class T>
void Append(std::vector<uint8_t>& bytes, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// Rebuilds the hash input field by field and hashes it separately. The order is part of the
// result: shader ID, keyword set, then textures, floats and colours, each in the iteration order
// of its saved map.
TEST_F(Materials, ComputeHashCoversShaderKeywordsAndSavedValuesInOrder)
{
    Material* material = NewMaterial(m_Shader);
    material->EnableKeyword(core::string("_ALPHA"));
    material->SetFloat(m_Gloss, 0.125f);
    std::vector<uint8_t> bytes;
    Append(bytes, m_Shader->GetInstanceID());
    Append(bytes, material->GetSharedMaterialData()->keywords);
    // Each entry is 24 bytes: 4 for the name index, 8 for the scale, 8 for the offset and 4 for
    // the texture ID. A float entry takes 8 and a colour entry 20.
    for (const auto& [name, env] : material->GetSavedProperties().m_TexEnvs)
    {
        Append(bytes, name.index);
        Append(bytes, env.m_Scale);
        Append(bytes, env.m_Offset);
        Append(bytes, env.m_Texture);
    }
    for (const auto& [name, value] : material->GetSavedProperties().m_Floats)
    {
        Append(bytes, name.index);
        Append(bytes, value);
    }
    for (const auto& [name, color] : material->GetSavedProperties().m_Colors)
    {
        Append(bytes, name.index);
        Append(bytes, color);
    }
    // Shader, keywords, one texture entry, two floats, one colour.
    EXPECT_EQ(bytes.size(), 4u + 32u + 24u + 16u + 20u);
    EXPECT_EQ(material->ComputeHash(), Crc(bytes));
    const uint32_t first = material->ComputeHash();
    material->SetFloat(m_Gloss, 0.5f);
    EXPECT_NE(material->ComputeHash(), first);
}

// Small writer for the stored layout. Numbers are not aligned by it, so a caller that writes
// single bytes must fill up the group of four itself.
class Bytes
{
public:
    void I32(int32_t v) { Append(data, v); }
    void I64(int64_t v) { Append(data, v); }
    void F32(float v) { Append(data, v); }
    void U8(uint8_t v) { data.push_back(v); }
    // Writes a 32-bit length, the characters without a terminator, then zeros up to a multiple of
    // four. The multiple counts from the start of the buffer: "M" as the first string takes 4 + 1
    // + 3 = 8 bytes.
    void Str(const char* s)
    {
        const size_t n = std::strlen(s);
        I32(static_cast<int32_t>(n));
        data.insert(data.end(), s, s + n);
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
    std::vector<uint8_t> data;
};

using StoredPairs = std::vector<std::pair<const char*, const char*>>;
using StoredFloats = std::vector<std::pair<const char*, float>>;

// A material without shader, with every stored field set, worked out by hand.
std::vector<uint8_t> HandComputedMaterial(const StoredPairs& tags = {{"RenderType", "Opaque"}},
    const StoredFloats& floats = {{"_A", 1.0f}, {"_B", 2.0f}})
{
    // With the default arguments the image is 200 bytes long. Both lists keep the order and the
    // duplicates that the caller passes, which lets a test build streams that the normal writer is
    // not expected to produce.
    Bytes b;
    b.Str("M");
    // An empty object reference takes 12 bytes, a 32-bit and a 64-bit zero. The texture reference
    // further down has the same form.
    b.I32(0); // m_Shader: none
    b.I64(0);
    b.Str("FOG_EXP");
    b.I32(4); // m_LightmapFlags
    b.U8(1); // instancing variants, double-sided GI, padding
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.I32(2500); // m_CustomRenderQueue
    b.I32(int32_t(tags.size())); // stringTagMap
    for (const auto& [name, value] : tags)
    {
        b.Str(name);
        b.Str(value);
    }
    b.I32(1); // disabledShaderPasses
    b.Str("SHADOWCASTER");
    b.I32(1); // m_TexEnvs
    b.Str("_MainTex");
    b.I32(0);
    b.I64(0);
    // Scale (2, 3) comes first, then offset (4, 5). Four different values make a swapped pair or
    // component visible.
    for (float v : {2.0f, 3.0f, 4.0f, 5.0f})
        b.F32(v);
    b.I32(int32_t(floats.size())); // m_Floats, written in strcmp order
    for (const auto& [name, value] : floats)
    {
        b.Str(name);
        b.F32(value);
    }
    b.I32(1); // m_Colors
    b.Str("_Color");
    for (float v : {1.0f, 0.5f, 0.25f, 1.0f})
        b.F32(v);
    return b.data;
}

class MaterialTransfers : public Materials
{
protected:
    // Produces in memory the same content that HandComputedMaterial spells out with its default
    // arguments. The two must be changed together, and ExpectReadBack with them.
    Material* FilledShaderless()
    {
        Material* material = Track(CreateObject<Material>());
        material->SetName("M");
        material->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        material->EnableKeyword(core::string("FOG_EXP"));
        material->SetEnableInstancingVariants(true);
        material->SetCustomRenderQueue(2500);
        material->SetTagOverride(GetShaderTagID("RenderType"), GetShaderTagID("Opaque"));
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        // The pass name goes straight into the block through the const accessor. The acquired
        // reference is held across the push and released right after it.
        const_cast<SharedMaterialData*>(material->GetSharedMaterialData())->disabledPasses.push_back(GetShaderTagID("SHADOWCASTER"));
        data->Release();
        // The values go directly into the maps, because SetFloat and SetColor save only names that
        // already have an entry.
        OrvanPropertySheet& saved = material->GetSavedProperties();
        // Registered in the reverse of their text order.
        saved.m_Floats[MakePropertyName("_B")] = 2.0f;
        saved.m_Floats[MakePropertyName("_A")] = 1.0f;
        saved.m_Colors[m_Color] = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        OrvanTexEnv env;
        env.m_Scale = Vector2f(2, 3);
        env.m_Offset = Vector2f(4, 5);
        saved.m_TexEnvs[m_MainTex] = env;
        return material;
    }

    // Checks the values set by FilledShaderless after a round trip. A failing ASSERT leaves only
    // this function, so the calling test goes on. Pass false for keywords when the stored version
    // is one whose keyword string is not taken over.
    void ExpectReadBack(Material& material, bool keywords)
    {
        EXPECT_STREQ(material.GetName(), "M");
        EXPECT_EQ(std::string(material.GetShaderKeywords().c_str()), keywords ? "FOG_EXP" : "");
        EXPECT_TRUE(material.GetEnableInstancingVariants());
        EXPECT_EQ(material.GetCustomRenderQueue(), 2500);
        const SharedMaterialData* data = material.GetSharedMaterialData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->tagOverrides.size(), 1u);
        // The ID of RenderType is written as a number, which also pins the ID itself. The same
        // goes for SHADOWCASTER and 2 below.
        EXPECT_EQ(data->tagOverrides[0].first, 14);
        EXPECT_EQ(data->tagOverrides[0].second, GetShaderTagID("Opaque"));
        ASSERT_EQ(data->disabledPasses.size(), 1u);
        EXPECT_EQ(data->disabledPasses[0], 2);
        const OrvanPropertySheet& saved = material.GetSavedProperties();
        EXPECT_EQ(saved.m_Floats.at(MakePropertyName("_A")), 1.0f);
        EXPECT_EQ(saved.m_Floats.at(MakePropertyName("_B")), 2.0f);
        EXPECT_EQ(saved.m_Colors.at(m_Color), ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
        EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Scale, Vector2f(2, 3));
        EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Offset, Vector2f(4, 5));
    }

    std::vector<uint8_t> Written(Material& material)
    {
        MemoryWriteTransfer writer;
        material.TransferWrite(writer);
        return writer.Bytes();
    }
};

TEST_F(MaterialTransfers, TheBinaryWriteMatchesTheHandComputedBytesAndReadsBack)
{
    Material* written = FilledShaderless();
    const std::vector<uint8_t> bytes = Written(*written);
    const std::vector<uint8_t> expected = HandComputedMaterial();
    ASSERT_EQ(bytes.size(), expected.size());
    // The sizes were asserted equal first, so the index stays within both vectors. The casts make
    // gtest print numbers rather than characters.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(int(bytes[i]), int(expected[i])) << "byte " << i;

    Material* read = Track(CreateObject<Material>());
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The reader must end exactly at the last byte. Stopping short would mean that a field was
    // skipped, even if no error was raised.
    EXPECT_EQ(reader.Position(), bytes.size());
    read->AwakeAfterLoad(kDidLoadFromDisk);
    ExpectReadBack(*read, true);
    EXPECT_TRUE(read->IsKeywordEnabled(core::string("FOG_EXP")));
}

// A failed read must set the reader's error, and waking the half-read material afterwards must
// still work. Nothing but the corrupted-file message may be logged, and logging nothing is
// accepted too.
TEST_F(MaterialTransfers, CutOrDamagedBytesFailTheReadWithoutHarm)
{
    const std::vector<uint8_t> whole = HandComputedMaterial();
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts fall in different fields: 3 inside the name's length, 30 inside the keyword text,
    // 60 inside the first tag name, 100 right after the texture count, and the last one just
    // before the colour's alpha.
    for (size_t cut : {size_t(3), size_t(30), size_t(60), size_t(100), whole.size() - 4})
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
    // A tag count of two billion.
    std::vector<uint8_t> hugeCount = whole;
    const int32_t huge = 0x7FFFFFFF;
    // Offset 44 is the tag count: 8 for the name, 12 for the shader reference, 12 for the keyword
    // string, 4 for the lightmap flags, 4 for the two bools with padding and 4 for the queue.
    std::memcpy(hugeCount.data() + 44, &huge, 4);
    damaged.push_back(hugeCount);
    for (const std::vector<uint8_t>& bytes : damaged)
    {
        Material* read = Track(CreateObject<Material>());
        LogCapture log;
        MemoryReadTransfer reader(bytes);
        read->TransferRead(reader);
        EXPECT_TRUE(reader.HadError()) << bytes.size();
        read->AwakeAfterLoad(kDidLoadFromDisk);
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message, CorruptedFileMessage("MemoryStream")) << bytes.size();
    }
}

// The material gets a shader ID but is never awakened, so writing has to supply the declared
// defaults itself. The reading side is not awakened either, which means that the values checked
// came from the stream and not from a build.
TEST_F(MaterialTransfers, AnUnbuiltMaterialWritesItsShadersDefaults)
{
    Material* material = Track(CreateObject<Material>());
    material->SetShaderInstanceID(m_Shader->GetInstanceID());
    const std::vector<uint8_t> bytes = Written(*material);
    Material* read = Track(CreateObject<Material>());
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    const OrvanPropertySheet& saved = read->GetSavedProperties();
    EXPECT_EQ(saved.m_Colors.at(m_Color), ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(saved.m_TexEnvs.count(m_MainTex), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Scale, Vector2f(1, 1));
    EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Texture, 0);
}

// The same bytes are read twice, with only the root version in the tree changed. At version 3 the
// keyword string is still in the stream, so it must be stepped over without being used, and the
// fields after it must still line up.
TEST_F(MaterialTransfers, TheConvertingReadTakesKeywordsOnlyAboveVersionThree)
{
    Material* written = FilledShaderless();
    const std::vector<uint8_t> bytes = Written(*written);
    for (int version : {6, 3})
    {
        TypeTree tree = DescribedTypeTree("Material", [written](TypeTreeBuilderTransfer& builder) { written->TransferTypeTree(builder); });
        // Guards the loop: if the current version changes, the choice of 6 and 3 has to be looked
        // at again.
        ASSERT_EQ(tree.m_Nodes[0].m_Version, 6);
        tree.m_Nodes[0].m_Version = static_cast<int16_t>(version);
        StoredObject stored(std::move(tree), bytes);
        Material* read = Track(CreateObject<Material>());
        ReadAs(stored, [read](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "Material");
        read->AwakeAfterLoad(kDidLoadFromDisk);
        ExpectReadBack(*read, version > 3);
    }
}

// For floats the first stored _A wins, giving 1 and not 7. Tag names that differ only in letter
// case share one ID, and there the name that sorts later wins: 'R' is 0x52 and 'r' is 0x72, so
// renderType with Transparent beats RenderType, although it is stored first.
TEST_F(MaterialTransfers, StoredDuplicatesKeepTheFirstKeyAndLetterCasesOfATagTheByteWiseLater)
{
    const std::vector<uint8_t> bytes = HandComputedMaterial({{"renderType", "Transparent"}, {"RenderType", "Opaque"}, {"Queue", ""}},
        {{"_A", 1.0f}, {"_A", 7.0f}, {"_B", 2.0f}});
    Material* read = Track(CreateObject<Material>());
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(MakePropertyName("_A")), 1.0f);
    const auto& overrides = read->GetSharedMaterialData()->tagOverrides;
    // Three stored tags become two overrides, because both spellings of RenderType fall on ID 14.
    ASSERT_EQ(overrides.size(), 2u);
    EXPECT_EQ(overrides[0].first, GetShaderTagID("Queue"));
    EXPECT_EQ(overrides[0].second, 0);
    EXPECT_EQ(overrides[1].first, 14);
    EXPECT_EQ(overrides[1].second, GetShaderTagID("Transparent"));
}

// The stored tree of layout-2 saved properties: each key a "FastPropertyName" record holding the
// string "name" (the same bytes as a plain string key).
std::vector<WrittenTypeTreeNode> WithNameRecordKeys(const TypeTree& tree)
{
    // The nodes are first copied into the writable form, with the names resolved to text, so that
    // the second pass can rename and insert nodes freely.
    std::vector<WrittenTypeTreeNode> nodes;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        WrittenTypeTreeNode written;
        written.typeName = tree.GetTypeName(node);
        written.fieldName = tree.GetFieldName(node);
        written.byteSize = node.m_ByteSize;
        written.level = node.m_Level;
        written.isArray = node.m_IsArray != 0;
        written.version = node.m_Version;
        written.metaFlags = node.m_MetaFlag;
        nodes.push_back(written);
    }
    std::vector<WrittenTypeTreeNode> out;
    // Each marker holds the level of the subtree being walked, or -1 outside of it. Nodes come in
    // depth-first order, so the first node at the same or a lower level ends the subtree.
    int savedLevel = -1;
    int keyLevel = -1;
    for (WrittenTypeTreeNode node : nodes)
    {
        if (savedLevel >= 0 && node.level <= savedLevel)
            savedLevel = -1;
        // Must run before the level is raised below, since the marker is in the original
        // numbering. The sibling "second" has the same level as "first" and so ends the key.
        if (keyLevel >= 0 && node.level <= keyLevel)
            keyLevel = -1;
        if (node.fieldName == "m_SavedProperties")
        {
            savedLevel = node.level;
            node.version = 2;
        }
        // What lay under the key string now lies under the inserted "name" node, one level deeper.
        // With the key at level n, its array moves from n + 1 to n + 2.
        if (keyLevel >= 0)
            ++node.level;
        out.push_back(node);
        // Limited to the saved properties, so string keys in maps elsewhere, such as the tag map,
        // keep their plain form.
        if (savedLevel >= 0 && keyLevel < 0 && node.fieldName == "first" && node.typeName == "string")
        {
            // Set only after the key itself has been added, so the key keeps its level and just
            // its descendants are shifted.
            keyLevel = node.level;
            out.back().typeName = "FastPropertyName";
            WrittenTypeTreeNode name = node;
            name.fieldName = "name";
            name.level = uint8_t(node.level + 1);
            out.push_back(name);
        }
    }
    return out;
}

// Only the description differs from the current layout, not the bytes. A reader that took the key
// for a plain string without regarding the tree would not be testing this path, hence the
// converting read.
TEST_F(MaterialTransfers, LayoutTwoKeysAreReadFromTheirNameRecords)
{
    Material* written = FilledShaderless();
    const std::vector<uint8_t> bytes = Written(*written);
    TypeTree own = DescribedTypeTree("Material", [written](TypeTreeBuilderTransfer& builder) { written->TransferTypeTree(builder); });
    StoredObject stored(WithNameRecordKeys(own), bytes);
    Material* read = Track(CreateObject<Material>());
    ReadAs(stored, [read](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "Material");
    read->AwakeAfterLoad(kDidLoadFromDisk);
    ExpectReadBack(*read, true);
}

TEST_F(MaterialTransfers, TheTypeTreeNamesTheStoredFieldsInOrder)
{
    Material* material = FilledShaderless();
    TypeTree tree = DescribedTypeTree("Material", [material](TypeTreeBuilderTransfer& builder) { material->TransferTypeTree(builder); });
    EXPECT_EQ(TopLevelFieldNames(tree), (std::vector<std::string>{"m_Name", "m_Shader", "m_ShaderKeywords", "m_LightmapFlags",
                                            "m_EnableInstancingVariants", "m_DoubleSidedGI", "m_CustomRenderQueue", "stringTagMap",
                                            "disabledShaderPasses", "m_SavedProperties"}));
    // Alignment: after the second bool and after the disabled passes' array, not after the maps' arrays.
    auto flagsOf = [&tree](const char* parent, const char* child) -> uint32_t {
        // Finds the first node with the parent's name, then a node of the child's name exactly one
        // level below it. A null child asks for the flags of the parent itself.
        int parentLevel = -1;
        for (const TypeTreeNode& node : tree.m_Nodes)
        {
            const std::string name = tree.GetFieldName(node);
            if (parentLevel < 0 && name == parent)
            {
                if (child == nullptr)
                    return node.m_MetaFlag;
                parentLevel = node.m_Level;
            }
            else if (parentLevel >= 0 && node.m_Level == parentLevel + 1 && name == child)
            {
                return node.m_MetaFlag;
            }
        }
        return 0xFFFFFFFFu;
    };
    // The bit 0x4000 marks alignment after the field. It explains the two padding bytes after the
    // bools in the hand-made image.
    EXPECT_EQ(flagsOf("m_DoubleSidedGI", nullptr) & 0x4000u, 0x4000u);
    EXPECT_EQ(flagsOf("disabledShaderPasses", "Array") & 0x4000u, 0x4000u);
    EXPECT_EQ(flagsOf("stringTagMap", "Array") & 0x4000u, 0u);
    EXPECT_EQ(flagsOf("m_TexEnvs", "Array") & 0x4000u, 0u);
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 6);
}

// The instance belongs to the renderer it was made for. Asking again with the same renderer
// returns the same object, while another renderer gets a new instance, so neither can change the
// other's values.
TEST_F(Materials, RendererInstancesAreMadeOnceAndCarryTheirOwnSnapshot)
{
    Material* shared = NewMaterial(m_Shader);
    shared->SetName("Shared");
    // Two further materials serve as owners here, since the test needs nothing from them but
    // distinct identities.
    Material* rendererA = NewMaterial(m_Shader);
    Material* rendererB = NewMaterial(m_Shader);
    LogCapture log;
    Material* instance = Track(InstantiateMaterialForRenderer(shared, rendererA, true));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
    EXPECT_NE(instance->GetSharedMaterialData(), shared->GetSharedMaterialData());
    // The owner ID in the shared data has to be the instance's own, not that of the material it
    // was copied from.
    EXPECT_EQ(instance->GetSharedMaterialData()->ownerInstanceID, instance->GetInstanceID());
    EXPECT_EQ(InstantiateMaterialForRenderer(instance, rendererA, true), instance);
    Material* other = Track(InstantiateMaterialForRenderer(instance, rendererB, true));
    EXPECT_NE(other, instance);
}

// The player is always playing, so the edit-mode complaint never shows.
TEST_F(Materials, AnInstanceIsMadeWithoutTheEditModeErrorInThePlayer)
{
    Material* shared = NewMaterial(m_Shader);
    Material* renderer = NewMaterial(m_Shader);
    LogCapture log;
    Material* instance = Track(InstantiateMaterialForRenderer(shared, renderer, false));
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Materials, APassContextCopyTakesKeywordsValuesAndTheStencilFlag)
{
    ShaderPassContext source;
    source.keywords.Enable(7);
    source.properties.SetFloat(m_Gloss, 0.75f);
    source.applyStencilState = false;
    ShaderPassContext copy;
    CopyPassContext(copy, source);
    EXPECT_EQ(copy.keywords, source.keywords);
    EXPECT_FALSE(copy.applyStencilState);
    EXPECT_FLOAT_EQ(copy.properties.GetFloat(copy.properties.FindProperty(m_Gloss, kShaderPropFloat)), 0.75f);
}

// The copy is made from the saved properties. _SheetOnly is not declared, so its value was never
// saved and the copy does not even have the property.
TEST_F(Materials, ACopyCarriesSavedValuesButNotSheetOnlyOnes)
{
    Material* source = NewMaterial(m_Shader);
    source->SetFloat(m_Gloss, 0.125f);
    source->SetFloat(MakePropertyName("_SheetOnly"), 9.0f);
    source->SetCustomRenderQueue(2100);
    Material* copy = Track(CreateMaterialCopy(source, 0));
    EXPECT_FLOAT_EQ(copy->GetFloat(m_Gloss), 0.125f);
    EXPECT_FALSE(copy->HasProperty(MakePropertyName("_SheetOnly")));
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2100);
}

// The standard material is cached, so a second call returns the same pointer. The missing-shader
// material is null until the graphics-initialized callback runs, and it has no shader assigned.
TEST_F(Materials, TheBuiltinMaterialsAreCachedHiddenAndFallBackToTheErrorShader)
{
    // The class's start-up, as the type registry runs it in the player.
    InitializeMaterialClass();
    Material* standard = GetStandardMaterial();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(GetStandardMaterial(), standard);
    EXPECT_EQ(standard->GetHideFlags(), kBuiltinMaterialHideFlags);
    EXPECT_EQ(standard->GetShader(), m_Shaders.ErrorShader());
    Material* stencil = GetStencilWriteMaterial();
    EXPECT_NE(stencil, standard);
    EXPECT_EQ(GetMissingMaterial(), nullptr);
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    Material* missing = GetMissingMaterial();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetHideFlags(), kBuiltinMaterialHideFlags);
    EXPECT_EQ(missing->GetShaderInstanceID(), 0);
    // Tracked before the clean-up, while the pointers are certainly valid. Teardown then deletes
    // those that are still alive.
    Track(standard);
    Track(stencil);
    Track(missing);
    CleanupMaterialClass();
    InitializeMaterialClass();
    // Null again after a new start, so the clean-up must have dropped the cached pointer instead
    // of leaving the old one in place.
    EXPECT_EQ(GetMissingMaterial(), nullptr);
}

// The expected hash is the variant hash of the pass for the material's keywords plus at most one
// instancing keyword. Keyword 25 needs device support, instancing enabled on the material and an
// instancing variant. Otherwise 26 is used if the device instances and a procedural variant
// exists, whatever the material's setting.
TEST_F(Materials, TheShadowCasterHashTakesTheInstancingKeywordThePassCanDrawWith)
{
    Shader* caster = m_Shaders.Load(MaterialTestShaderBytes("Test/Caster", false, true, "SHADOWCASTER"));
    ASSERT_NE(caster->GetShadowCasterPass(), nullptr);
    Pass& pass = *caster->GetShadowCasterPass();
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the old value is kept and put back after the loop.
    const bool savedInstancing = caps.hasInstancing;
    struct Case
    {
        bool deviceInstances;
        bool materialInstances;
        bool instancingVariant;
        bool proceduralVariant;
        int keyword; // -1: none added
    };
    const Case cases[] = {
        {false, true, true, true, -1},
        {true, true, true, true, 25},
        {true, true, false, true, 26},
        {true, true, false, false, -1},
        {true, false, true, true, 26},
        {true, false, true, false, -1},
    };
    for (const Case& c : cases)
    {
        caps.hasInstancing = c.deviceInstances;
        // Has to follow the change of the flag, so that the instancing caps are derived from the
        // new value.
        UpdateInstancingCaps(ApiKindGLES3);
        // The pass flags are set before the material exists, because the hash is computed from
        // them when its data is built.
        pass.hasInstancingVariant = c.instancingVariant;
        pass.hasProceduralInstancingVariant = c.proceduralVariant;
        Material* material = NewMaterial(caster);
        material->SetEnableInstancingVariants(c.materialInstances);
        material->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Changing a keyword marks the state dirty, so the acquire below computes the hash afresh
        // and with a keyword set that is not empty.
        material->EnableKeyword(core::string("_ALPHA"));
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        // A copy, because the instancing keyword goes only into the hash and is not part of the
        // material's own set.
        ShaderKeywordSet expected = data->keywords;
        if (c.keyword >= 0)
            expected.Enable(uint32_t(c.keyword));
        EXPECT_EQ(data->shadowCasterHash, ComputeVariantHash(pass, expected, &data->properties)) << c.keyword;
        data->Release();
    }
    caps.hasInstancing = savedInstancing;
    UpdateInstancingCaps(ApiKindNone);
}
}
}
