// The stencil material cache over real materials of a parsed shader: when a copy is made, shared and destroyed,
// what the copies hold, and the refusal of a base material without the stencil properties.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/UI/StencilMaterialCache.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace GameTests {
namespace {

namespace CacheUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using CacheMaterial = Managed::OrvanEngine::Material;
using Cache = CacheUi::StencilMaterialCache;
namespace SV = CacheUi::StencilValues;

// Checks a cache that hands out copies of a base material, one for each distinct stencil request,
// and counts how often each was asked for. The fixture registers two small shaders with a private
// script mapper so that materials can be made from them by name. Tests pass such a material to
// StencilMaterialAdd, look at the copy through its native object, and give it back with
// StencilMaterialRemove. The cache is static and outlives a test, so each Add that made or shared
// a copy needs its own Remove before TearDown.
constexpr const char* kMaskableShaderName = "Test/MaskableUi";
constexpr const char* kPlainShaderName = "Test/PlainUi";

class StencilMaterialCacheTest : public GameTest
{
protected:
    // The mapper goes into the global slot before the shaders are added, since MaterialOf finds
    // them by name through it.
    void SetUp() override
    {
        GameTest::SetUp();
        CreateSharedPassContext();
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        AddTestShader(kMaskableShaderName, {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                            "_StencilWriteMask", "_ColorMask", "_UseUiAlphaClip"});
        // Has the first three stencil properties but not the read mask, so a request is refused at
        // _StencilReadMask and the warning names that one.
        AddTestShader(kPlainShaderName, {"_Stencil", "_StencilOp", "_StencilComp"});
    }
    void TearDown() override
    {
        // Checked first, while the materials still exist. It is an expect and not an assert, so a
        // failure here still lets the steps below restore the global mapper.
        EXPECT_EQ(Cache::EntryCount(), 0) << "a test left copies in the cache";
        GameTest::TearDown();
        // The slot is given back before the delete, so it never refers to a deleted mapper.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DestroySharedPassContext();
    }
    // The floats list decides which properties the shader declares, and with that whether the
    // cache accepts a material made from it.
    void AddTestShader(const char* name, const std::vector<const char*>& floats)
    {
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false, true, nullptr, floats));
        mapper->AddShader(shader->GetInstanceID(), core::string(name));
    }
    // The shader name must have been registered in SetUp. The material gets a name of its own
    // because the cache puts it into the names of copies and into its warning.
    static Ref<CacheMaterial> MaterialOf(const char* shaderName, const char* name)
    {
        Ref<CacheMaterial> m = zorbel::New<CacheMaterial>(
            Managed::OrvanEngine::Shader::Find(Managed::System::String::FromUtf8(shaderName)));
        m->set_name(Managed::System::String::FromUtf8(name));
        return m;
    }
    // The pointer holds only as long as the native material lives, so fetch it anew for each read.
    static Material* NativeOf(Ref<CacheMaterial> m) { return reinterpret_cast<Material*>(m->GetCachedPtr().value); }
    static float FloatOf(Ref<CacheMaterial> m, const char* property)
    {
        FastPropertyName name;
        InitFastPropertyName(name, property);
        return NativeOf(m)->GetFloat(name);
    }

    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
};

// Traces the use count of one shared entry: two equal requests give one copy, the first release
// keeps it and the second drops it.
TEST_F(StencilMaterialCacheTest, EqualRequestsShareOneCopyUntilTheLastRelease)
{
    Ref<CacheMaterial> base = MaterialOf(kMaskableShaderName, "Base");
    // Stencil 0 with every colour channel needs no copy; with no colour it does.
    EXPECT_EQ(Cache::StencilMaterialAdd(base, 0, SV::kKeep, SV::kAlways, SV::kColourAll).Get(), base.Get());
    // This one is a real entry and counts among the three below, while the request before it
    // returned the base and added nothing.
    Ref<CacheMaterial> hidden = Cache::StencilMaterialAdd(base, 0, SV::kKeep, SV::kAlways, SV::kColourNone);
    EXPECT_NE(hidden.Get(), base.Get());

    // The same arguments as the line after it, so both calls must return one object with a count
    // of 2.
    Ref<CacheMaterial> a = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0);
    Ref<CacheMaterial> b = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0);
    // Differs in the read mask alone, 3 against 1, which is enough for a separate copy: the masks
    // are part of what makes requests equal.
    Ref<CacheMaterial> otherRead = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 3, 0);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), otherRead.Get());
    // Four requests were answered with copies, but two share one: hidden, the shared copy and
    // otherRead make 3.
    EXPECT_EQ(Cache::EntryCount(), 3);

    // The count goes from 2 to 1, so the copy must stay alive for the holder of b.
    Cache::StencilMaterialRemove(a);
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectIsAlive(b.Get()));
    EXPECT_EQ(Cache::EntryCount(), 3);
    // The last use ends and the entry goes at once, leaving 2, although the copy itself is
    // destroyed later.
    Cache::StencilMaterialRemove(b);
    EXPECT_EQ(Cache::EntryCount(), 2);
    Cache::StencilMaterialRemove(b);     // once more than asked: ignored
    Cache::StencilMaterialRemove(base);  // never a copy: ignored
    EXPECT_EQ(Cache::EntryCount(), 2);
    // The remaining two entries are released here, or the check in TearDown would fail.
    Cache::StencilMaterialRemove(otherRead);
    Cache::StencilMaterialRemove(hidden);
    Frame();  // the copies' destruction is deferred to the end of the frame
    EXPECT_FALSE(Managed::OrvanEngine::Object::EngineObjectIsAlive(b.Get()));
    // Releasing the copies must not touch the material they were made from.
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectIsAlive(base.Get()));
}

// Reads each value of a request back from the copy. Alpha clip is expected only where the stencil
// is really written: the third case has the replace operation but a write mask of 0, so the
// operation alone does not switch it on.
TEST_F(StencilMaterialCacheTest, ACopyHoldsTheRequestAndItsAlphaClipSwitch)
{
    Ref<CacheMaterial> base = MaterialOf(kMaskableShaderName, "Panel");
    struct Case
    {
        int32_t id, op, comp, colour, read, write;
        bool alphaClip;
    };
    const Case cases[] = {
        {1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0, false},          // a masked graphic
        {1, SV::kReplace, SV::kAlways, SV::kColourAll, 255, 255, true},   // an outermost mask
        {3, SV::kReplace, SV::kEqual, SV::kColourNone, 1, 0, false},      // writes nothing: no alpha clip
    };
    for (const Case& c : cases)
    {
        // The base is the same in each round, so the copies differ by their request alone.
        Ref<CacheMaterial> copy = Cache::StencilMaterialAdd(base, c.id, c.op, c.comp, c.colour, c.read, c.write);
        // The properties are floats; the integers used here, at most 255, convert exactly, so
        // plain equality is enough.
        EXPECT_EQ(FloatOf(copy, "_Stencil"), static_cast<float>(c.id));
        EXPECT_EQ(FloatOf(copy, "_StencilOp"), static_cast<float>(c.op));
        EXPECT_EQ(FloatOf(copy, "_StencilComp"), static_cast<float>(c.comp));
        EXPECT_EQ(FloatOf(copy, "_StencilReadMask"), static_cast<float>(c.read));
        EXPECT_EQ(FloatOf(copy, "_StencilWriteMask"), static_cast<float>(c.write));
        EXPECT_EQ(FloatOf(copy, "_ColorMask"), static_cast<float>(c.colour));
        EXPECT_EQ(FloatOf(copy, "_UseUiAlphaClip"), c.alphaClip ? 1.0f : 0.0f);
        // The switch exists twice, as a property and as a shader keyword, and the two must agree.
        EXPECT_EQ(NativeOf(copy)->IsKeywordEnabled("ORVAN_UI_ALPHACLIP"), c.alphaClip);
        EXPECT_EQ(NativeOf(copy)->GetHideFlags(), static_cast<uint32_t>(Cache::kCopyHideFlags));
        // The name carries the stencil ID and, in brackets, the name of the base.
        const std::string name = copy->get_name()->ToUtf8();
        EXPECT_NE(name.find("Stencil Id:" + std::to_string(c.id)), std::string::npos) << name;
        EXPECT_NE(name.find("(Panel)"), std::string::npos) << name;
        EXPECT_EQ(FloatOf(base, "_Stencil"), 0.0f);  // the base is left as it was
        // Released inside the loop, so the cache is empty again for the next case and for
        // TearDown.
        Cache::StencilMaterialRemove(copy);
    }
}

// A refused request gives back the very material it was handed and adds no entry, so there is
// nothing to release afterwards.
TEST_F(StencilMaterialCacheTest, ABaseWithoutTheStencilPropertiesIsReturnedWithAWarning)
{
    Ref<CacheMaterial> plain = MaterialOf(kPlainShaderName, "Plain");
    // Starts after the material is made, so the single entry expected below comes from the request
    // alone.
    orvan::test::LogCapture log;
    EXPECT_EQ(Cache::StencilMaterialAdd(plain, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0).Get(), plain.Get());
    // Has to be an assert, because the next check reads the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("Material Plain doesn't have _StencilReadMask property"), std::string::npos)
        << log.Entries()[0].message;
    EXPECT_EQ(Cache::EntryCount(), 0);
    // A null base gives null back, also without adding an entry, or TearDown would report it.
    EXPECT_EQ(Cache::StencilMaterialAdd(nullptr, 1, SV::kKeep, SV::kEqual, SV::kColourAll).Get(), nullptr);
}

}  // namespace
}  // namespace GameTests
