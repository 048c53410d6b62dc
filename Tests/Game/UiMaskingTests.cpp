// UI masking over real materials of a parsed shader: the stencil material cache (when a copy is made, shared and
// destroyed, what the copies hold, the refusal of a base material without the stencil properties), the stencil
// values nested masks and their graphics draw with, and rect clip masks clipping and culling their graphics.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/StencilMaterialCache.h"
#include "Managed/UI/UiMasking.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/UI/CanvasManager.h"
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

// The two shaders differ in their float properties. The first has all those a stencil copy writes,
// while the second stops after _StencilComp, which makes a material using it unfit for copying.
constexpr const char* kMaskableShaderName = "Test/MaskableUi";
constexpr const char* kPlainShaderName = "Test/PlainUi";

// Test shaders are made findable by name through a ScriptMapper of the fixture's own, placed in
// the global manager slot for the length of a test. The masking fixture below builds on this one
// and so inherits its check for leaked copies.
class StencilMaterialCacheTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        CreateSharedPassContext();
        // Whatever held the slot before, possibly nothing, is remembered so that teardown can put
        // it back.
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        AddTestShader(kMaskableShaderName, {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                            "_StencilWriteMask", "_ColorMask", "_UseUiAlphaClip"});
        AddTestShader(kPlainShaderName, {"_Stencil", "_StencilOp", "_StencilComp"});
    }
    void TearDown() override
    {
        // Runs before anything is torn down. Every copy a test took must have been released by
        // now, or its cache entry would carry over into the next test.
        EXPECT_EQ(Cache::EntryCount(), 0) << "a test left copies in the cache";
        GameTest::TearDown();
        // The old mapper goes back into the slot before the test's own is deleted, so the global
        // slot never points at a deleted object.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DestroySharedPassContext();
    }
    // The shader is built from generated bytes, loaded, and then entered in the mapper under its
    // name. Without that last step Shader::Find could not resolve it in MaterialOf.
    void AddTestShader(const char* name, const std::vector<const char*>& floats)
    {
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false, true, nullptr, floats));
        mapper->AddShader(shader->GetInstanceID(), core::string(name));
    }
    // The name matters beyond debugging, because it turns up in the names of copies and in the
    // warning text that tests compare.
    static Ref<CacheMaterial> MaterialOf(const char* shaderName, const char* name)
    {
        Ref<CacheMaterial> m = zorbel::New<CacheMaterial>(
            Managed::OrvanEngine::Shader::Find(Managed::System::String::FromUtf8(shaderName)));
        m->set_name(Managed::System::String::FromUtf8(name));
        return m;
    }
    // Gives the native material behind the managed one, so values are read where rendering would
    // read them. The pointer is of use only while the material has not been destroyed.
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

TEST_F(StencilMaterialCacheTest, EqualRequestsShareOneCopyUntilTheLastRelease)
{
    Ref<CacheMaterial> base = MaterialOf(kMaskableShaderName, "Base");
    // Stencil 0 with every colour channel needs no copy; with no colour it does.
    EXPECT_EQ(Cache::StencilMaterialAdd(base, 0, SV::kKeep, SV::kAlways, SV::kColourAll).Get(), base.Get());
    // This request differs from the one above in its colour mask alone, yet it takes a cache entry
    // and has to be released like the others.
    Ref<CacheMaterial> hidden = Cache::StencilMaterialAdd(base, 0, SV::kKeep, SV::kAlways, SV::kColourNone);
    EXPECT_NE(hidden.Get(), base.Get());

    Ref<CacheMaterial> a = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0);
    Ref<CacheMaterial> b = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0);
    // Only the read mask differs from the two requests before it, which is enough for a separate
    // copy. The entries are now the hidden copy, the shared one and this one.
    Ref<CacheMaterial> otherRead = Cache::StencilMaterialAdd(base, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 3, 0);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), otherRead.Get());
    EXPECT_EQ(Cache::EntryCount(), 3);

    // The shared copy was asked for twice, so this release takes its use count from 2 to 1 and the
    // copy stays. The next release brings it to 0 and removes the entry.
    Cache::StencilMaterialRemove(a);
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectIsAlive(b.Get()));
    EXPECT_EQ(Cache::EntryCount(), 3);
    Cache::StencilMaterialRemove(b);
    EXPECT_EQ(Cache::EntryCount(), 2);
    Cache::StencilMaterialRemove(b);     // once more than asked: ignored
    Cache::StencilMaterialRemove(base);  // never a copy: ignored
    EXPECT_EQ(Cache::EntryCount(), 2);
    Cache::StencilMaterialRemove(otherRead);
    Cache::StencilMaterialRemove(hidden);
    Frame();  // the copies' destruction is deferred to the end of the frame
    // The managed reference is still held, so the object can be asked about. What has gone is the
    // native material behind it.
    EXPECT_FALSE(Managed::OrvanEngine::Object::EngineObjectIsAlive(b.Get()));
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectIsAlive(base.Get()));
}

TEST_F(StencilMaterialCacheTest, ACopyHoldsTheRequestAndItsAlphaClipSwitch)
{
    Ref<CacheMaterial> base = MaterialOf(kMaskableShaderName, "Panel");
    struct Case
    {
        int32_t id, op, comp, colour, read, write;
        bool alphaClip;
    };
    // Alpha clipping needs both an operation other than keep and a write mask above 0. The first
    // row fails on the operation and the third on its write mask of 0, so only the second turns it
    // on.
    const Case cases[] = {
        {1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0, false},          // a masked graphic
        {1, SV::kReplace, SV::kAlways, SV::kColourAll, 255, 255, true},   // an outermost mask
        {3, SV::kReplace, SV::kEqual, SV::kColourNone, 1, 0, false},      // writes nothing: no alpha clip
    };
    for (const Case& c : cases)
    {
        Ref<CacheMaterial> copy = Cache::StencilMaterialAdd(base, c.id, c.op, c.comp, c.colour, c.read, c.write);
        EXPECT_EQ(FloatOf(copy, "_Stencil"), static_cast<float>(c.id));
        EXPECT_EQ(FloatOf(copy, "_StencilOp"), static_cast<float>(c.op));
        EXPECT_EQ(FloatOf(copy, "_StencilComp"), static_cast<float>(c.comp));
        EXPECT_EQ(FloatOf(copy, "_StencilReadMask"), static_cast<float>(c.read));
        EXPECT_EQ(FloatOf(copy, "_StencilWriteMask"), static_cast<float>(c.write));
        EXPECT_EQ(FloatOf(copy, "_ColorMask"), static_cast<float>(c.colour));
        EXPECT_EQ(FloatOf(copy, "_UseUiAlphaClip"), c.alphaClip ? 1.0f : 0.0f);
        // The switch exists twice, as a float property and as a shader keyword, and the two must
        // agree.
        EXPECT_EQ(NativeOf(copy)->IsKeywordEnabled("ORVAN_UI_ALPHACLIP"), c.alphaClip);
        EXPECT_EQ(NativeOf(copy)->GetHideFlags(), static_cast<uint32_t>(Cache::kCopyHideFlags));
        const std::string name = copy->get_name()->ToUtf8();
        EXPECT_NE(name.find("Stencil Id:" + std::to_string(c.id)), std::string::npos) << name;
        EXPECT_NE(name.find("(Panel)"), std::string::npos) << name;
        EXPECT_EQ(FloatOf(base, "_Stencil"), 0.0f);  // the base is left as it was
        // Released inside the loop, since the teardown check fails on any entry that is left.
        Cache::StencilMaterialRemove(copy);
    }
}

TEST_F(StencilMaterialCacheTest, ABaseWithoutTheStencilPropertiesIsReturnedWithAWarning)
{
    Ref<CacheMaterial> plain = MaterialOf(kPlainShaderName, "Plain");
    // Capture starts after the material has been made, so the single entry expected below comes
    // from the refused request.
    orvan::test::LogCapture log;
    EXPECT_EQ(Cache::StencilMaterialAdd(plain, 1, SV::kKeep, SV::kEqual, SV::kColourAll, 1, 0).Get(), plain.Get());
    ASSERT_EQ(log.Entries().size(), 1u);
    // This shader has the first three properties, so the read mask is the first one found missing.
    // Others are missing too, but the check stops there and logs one warning.
    EXPECT_NE(log.Entries()[0].message.find("Material Plain doesn't have _StencilReadMask property"), std::string::npos)
        << log.Entries()[0].message;
    // The refused base is handed back without a cache entry, so the caller has nothing to release.
    EXPECT_EQ(Cache::EntryCount(), 0);
    EXPECT_EQ(Cache::StencilMaterialAdd(nullptr, 1, SV::kKeep, SV::kEqual, SV::kColourAll).Get(), nullptr);
}

// A fixed screen of 200 by 100, so that canvas results do not depend on the machine running the
// tests.
class MaskingTestScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 200; }
    int GetHeight() const override { return 100; }
};

class UiMaskingTest : public StencilMaterialCacheTest
{
protected:
    void SetUp() override
    {
        StencilMaterialCacheTest::SetUp();
        SetScreenManager(&screen);
        UI::CreateCanvasManager();
        // Needs the shaders and the mapper, which exist only once the base SetUp has run.
        base = MaterialOf(kMaskableShaderName, "UiBase");
    }
    void TearDown() override
    {
        for (const Ref<Managed::OrvanEngine::GameObject>& o : made)
            o->SetActive(false);  // releases every held copy before the cache's check
        // The base teardown checks for leftover copies, so it has to come after the objects are
        // switched off. The canvas manager and the screen are taken down after the objects that
        // may use them.
        StencilMaterialCacheTest::TearDown();
        UI::DestroyCanvasManager();
        // The screen is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes away.
        SetScreenManager(nullptr);
    }
    // A maskable graphic (and a mask when asked) at the given place and size, drawing with the maskable material.
    Ref<CacheUi::MaskableUiGraphic> Graphic(const char* name, Ref<Managed::OrvanEngine::GameObject> parent, bool mask,
                                            Managed::OrvanEngine::Vector2 at = {0, 0},
                                            Managed::OrvanEngine::Vector2 size = {100, 100})
    {
        Ref<Managed::OrvanEngine::GameObject> o = Make(name, nullptr, parent);
        made.push_back(o);
        Ref<Managed::OrvanEngine::RectTransform> rect = o->AddComponent<Managed::OrvanEngine::RectTransform>();
        rect->set_sizeDelta(size);
        rect->set_localPosition(Managed::OrvanEngine::Vector3{at.x, at.y, 0});
        o->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        Ref<CacheUi::MaskableUiGraphic> g = o->AddComponent<CacheUi::MaskableUiGraphic>();
        g->SetMaterial(base);
        // The mask goes on last, when the graphic it works with already exists and has its
        // material.
        if (mask) o->AddComponent<CacheUi::UiMask>();
        return g;
    }
    // The fields are floats because the material stores these properties as floats. The integer
    // constants in the expected rows convert exactly.
    struct StencilSeen
    {
        float id, op, comp, colour, read, write;
    };
    static StencilSeen Seen(Ref<CacheMaterial> m)
    {
        return {FloatOf(m, "_Stencil"), FloatOf(m, "_StencilOp"), FloatOf(m, "_StencilComp"), FloatOf(m, "_ColorMask"),
                FloatOf(m, "_StencilReadMask"), FloatOf(m, "_StencilWriteMask")};
    }
    MaskingTestScreen screen;
    Ref<CacheMaterial> base;
    // Any object that can hold a stencil copy has to be listed here, since teardown releases
    // copies by deactivating the entries.
    std::vector<Ref<Managed::OrvanEngine::GameObject>> made;
};

TEST_F(UiMaskingTest, NestedMasksWriteOneBitEachAndTheirGraphicsTestTheBitsAbove)
{
    Ref<Managed::OrvanEngine::GameObject> root = Make("Root");
    made.push_back(root);
    root->AddComponent<Managed::OrvanEngine::RectTransform>();
    root->AddComponent<Managed::OrvanEngine::Canvas>();
    Ref<CacheUi::MaskableUiGraphic> outer = Graphic("Outer", root, true);
    // Inner is both a graphic under one mask and a mask itself, so its material has to test the
    // outer bit and add its own.
    Ref<CacheUi::MaskableUiGraphic> inner = Graphic("Inner", outer->get_gameObject(), true);
    Ref<CacheUi::MaskableUiGraphic> underOne = Graphic("UnderOne", outer->get_gameObject(), false);
    Ref<CacheUi::MaskableUiGraphic> underTwo = Graphic("UnderTwo", inner->get_gameObject(), false);
    struct Case
    {
        const char* who;
        Ref<CacheUi::MaskableUiGraphic> graphic;
        StencilSeen expected;
    };
    // Each nesting level owns one bit. The outer mask writes 1. The inner one reads bit 1 and,
    // where it matches, writes 1 | 2 = 3. A graphic tests all the bits above it, 1 under one mask
    // and 3 under two, and its write mask of 0 leaves the stencil unchanged.
    const Case cases[] = {
        {"outermost mask: writes 1 always", outer, {1, SV::kReplace, SV::kAlways, 15, 255, 255}},
        {"mask inside it: writes 3 where 1 is", inner, {3, SV::kReplace, SV::kEqual, 15, 1, 3}},
        {"under one mask", underOne, {1, SV::kKeep, SV::kEqual, 15, 1, 0}},
        {"under two masks", underTwo, {3, SV::kKeep, SV::kEqual, 15, 3, 0}},
    };
    for (const Case& c : cases)
    {
        const StencilSeen seen = Seen(c.graphic->RenderMaterial());
        EXPECT_EQ(seen.id, c.expected.id) << c.who;
        EXPECT_EQ(seen.op, c.expected.op) << c.who;
        EXPECT_EQ(seen.comp, c.expected.comp) << c.who;
        EXPECT_EQ(seen.colour, c.expected.colour) << c.who;
        EXPECT_EQ(seen.read, c.expected.read) << c.who;
        EXPECT_EQ(seen.write, c.expected.write) << c.who;
    }
    // The pop materials: the outermost clears to zero, the inner one restores the outer bit.
    Ref<CacheUi::UiMask> outerMask = outer->GetComponent<CacheUi::UiMask>();
    Ref<CacheUi::UiMask> innerMask = inner->GetComponent<CacheUi::UiMask>();
    const StencilSeen outerPop = Seen(outerMask->unmaskMaterial);
    // After the outermost mask no bit has to survive, so its area is set back to zero, with the
    // colour mask at 0 so that nothing becomes visible.
    EXPECT_EQ(outerPop.op, SV::kZero);
    EXPECT_EQ(outerPop.colour, 0.0f);
    const StencilSeen innerPop = Seen(innerMask->unmaskMaterial);
    // Writing 1 through a write mask of 3 turns binary 11 back into 01: the inner bit is cleared
    // and the outer one stays for graphics drawn later.
    EXPECT_EQ(innerPop.id, 1.0f);
    EXPECT_EQ(innerPop.write, 3.0f);

    // Hiding the mask's own graphic keeps its stencil and stops its colour.
    outerMask->SetShowGraphic(false);
    EXPECT_EQ(Seen(outer->RenderMaterial()).colour, 0.0f);
    EXPECT_EQ(Seen(outer->RenderMaterial()).id, 1.0f);
    // A graphic that opts out draws with the base material.
    underTwo->SetMaskable(false);
    EXPECT_EQ(underTwo->RenderMaterial().Get(), base.Get());
}

TEST_F(UiMaskingTest, AMaskNineDeepLogsAndDrawsUnmasked)
{
    Ref<Managed::OrvanEngine::GameObject> parent = Make("Top");
    made.push_back(parent);
    parent->AddComponent<Managed::OrvanEngine::RectTransform>();
    Ref<CacheUi::MaskableUiGraphic> last;
    // Eight masks use up the eight bits of the stencil, with values up to 128. The ninth has eight
    // masks above it and would need bit value 256.
    for (int i = 0; i < 9; ++i)
    {
        last = Graphic("Level", parent, true);
        // Each new level becomes the parent of the next, which makes a chain and not nine
        // siblings.
        parent = last->get_gameObject();
    }
    // Opened after the chain is built, so the one message counted comes from asking the deepest
    // level for its material.
    orvan::test::LogCapture log;
    EXPECT_EQ(last->RenderMaterial().Get(), base.Get());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("depth > 8"), std::string::npos);
}

TEST_F(UiMaskingTest, ClipMasksClipToTheIntersectionAndCullWhatLiesOutside)
{
    Ref<Managed::OrvanEngine::GameObject> root = Make("Root");
    made.push_back(root);
    root->AddComponent<Managed::OrvanEngine::RectTransform>();
    root->AddComponent<Managed::OrvanEngine::Canvas>()->set_renderMode(0);
    Ref<Managed::OrvanEngine::GameObject> outer = Make("OuterClip", nullptr, root);
    made.push_back(outer);
    outer->AddComponent<Managed::OrvanEngine::RectTransform>()->set_sizeDelta({100, 100});
    Ref<CacheUi::RectClipMask> outerClip = outer->AddComponent<CacheUi::RectClipMask>();
    Ref<Managed::OrvanEngine::GameObject> inner = Make("InnerClip", nullptr, outer);
    made.push_back(inner);
    Ref<Managed::OrvanEngine::RectTransform> innerRect = inner->AddComponent<Managed::OrvanEngine::RectTransform>();
    innerRect->set_sizeDelta({100, 100});
    innerRect->set_localPosition({50, 50, 0});
    Ref<CacheUi::RectClipMask> innerClip = inner->AddComponent<CacheUi::RectClipMask>();
    // Measured from the outer mask's centre, the outer rect spans -50 to 50 and the inner one 0 to
    // 100. This graphic covers 40 to 60, so it crosses the clip edge at 50 and must still be
    // drawn.
    Ref<CacheUi::MaskableUiGraphic> inside = Graphic("Inside", inner, false, {0, 0}, {20, 20});
    // This one covers -35 to -25 on both axes. That is inside the outer rect but outside the inner
    // one, so it falls outside the intersection.
    Ref<CacheUi::MaskableUiGraphic> outside = Graphic("Outside", inner, false, {-80, -80}, {10, 10});
    // Graphics register with the nearest clip mask above them. The outer mask therefore has no
    // targets of its own and takes part only through the inner mask's list of clippers.
    EXPECT_EQ(innerClip->TargetCount(), 2);
    EXPECT_EQ(outerClip->TargetCount(), 0);

    // Clipping is run directly, without a canvas pass, so the results below belong to this one
    // call.
    innerClip->PerformClip();
    // The inner rect overlaps the outer one's upper right quarter.
    const Managed::OrvanEngine::Rect innerOnCanvas = innerClip->CanvasRect();
    // The two rects are compared with each other and not with fixed numbers, because their canvas
    // coordinates also depend on where the canvas lies.
    EXPECT_EQ(outerClip->CanvasRect().m_XMin + 50.0f, innerOnCanvas.m_XMin);
    bool valid = false;
    const Managed::OrvanEngine::Rect clip = CacheUi::CanvasUpdateQueue::CombineClipRects(innerClip->clippers, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(clip.m_XMin, innerOnCanvas.m_XMin);
    EXPECT_EQ(clip.m_YMin, innerOnCanvas.m_YMin);
    // The overlap runs from 0 to 50 on each axis, half of either rect's side.
    EXPECT_EQ(clip.m_Width, 50.0f);
    EXPECT_EQ(clip.m_Height, 50.0f);
    EXPECT_FALSE(inside->GetCanvasRenderer()->get_cull());
    EXPECT_TRUE(outside->GetCanvasRenderer()->get_cull());

    // Disjoint rects: nothing valid, every target culled.
    innerRect->set_localPosition({300, 300, 0});
    // The inner rect now spans 250 to 350 and no longer touches the outer one. The graphic is
    // still inside its own mask, so it is culled because the intersection is empty.
    innerClip->PerformClip();
    EXPECT_TRUE(inside->GetCanvasRenderer()->get_cull());
    // Leaving the clip mask turns clipping off and un-culls.
    inside->get_transform()->SetParent(root->get_transform());
    // The graphic that stayed behind is still registered. The one that moved is un-culled by the
    // change of parent itself, with no further PerformClip.
    EXPECT_EQ(innerClip->TargetCount(), 1);
    EXPECT_FALSE(inside->GetCanvasRenderer()->get_cull());
}

}  // namespace
}  // namespace GameTests
