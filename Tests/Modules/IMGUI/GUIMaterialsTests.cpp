// The GUI's four materials: made on first request from the shaders the ScriptMapper names, hidden, kept until the
// caches are reset; the colour-space switch on all but the text material; the clip texture made with the first.
#include <gtest/gtest.h>

#include "Modules/IMGUI/GUIResources.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// SetUp registers one test shader under each of these names, so they have to match the names the
// GUI getters look up; a getter whose shader is not registered could not build the material the
// tests expect.
const char* const kGUIShaderNames[] = {"Hidden/Internal-GUITextureBlit", "Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText",
    "Hidden/Internal-GUIRoundedRect"};

class GUIMaterialsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caches are emptied first, so that a material or clip texture kept by an earlier test
        // is not handed out in place of one built from this fixture's shaders.
        ResetGUIResourceCaches();
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        for (const char* name : kGUIShaderNames)
        {
            Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false, true, nullptr, {"_ManualTex2SRGB"}));
            // A fatal failure here leaves SetUp at once. The test body is then skipped but
            // TearDown still runs, with ownsPassContext still false, so it destroys no context
            // that this fixture did not create.
            ASSERT_NE(shader, nullptr);
            mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
        mapper->RebuildNameIndex();
        ownsPassContext = GetSharedPassContext() == nullptr;
        if (ownsPassContext)
            CreateSharedPassContext();
    }
    void TearDown() override
    {
        // The getters create on request, so this may build materials that the test never asked
        // for. It has to run while the test mapper is installed and before the caches are reset,
        // because the caches are the only place these pointers are kept.
        for (Material* material : {GetGUIBlitMaterial(), GetGUIClipMaterial(), GetGUIClipTextMaterial(), GetGUIRoundedRectMaterial()})
            if (material != nullptr)
                DeleteObject(material);
        if (Texture2D* clip = GetGUIClipTexture())
            DeleteObject(clip);
        ResetGUIResourceCaches();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        // The mapper is deleted only after the previous manager is back in its slot, so the global
        // table never points at a deleted object.
        DeleteObject(mapper);
        if (ownsPassContext)
            DestroySharedPassContext();
    }
    static float ManualSRGB(Material& material)
    {
        FastPropertyName name;
        InitFastPropertyName(name, "_ManualTex2SRGB");
        return material.GetFloat(name);
    }

    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    bool ownsPassContext = false;
};
}  // namespace

TEST_F(GUIMaterialsTest, TheMaterialsAreMadeOnceHiddenAndTheFirstMakesTheClipTexture)
{
    // The clip texture must still be absent here: that ties its creation to the blit request that
    // follows, which is the first request for a material in this test.
    EXPECT_EQ(GetGUIClipTexture(), nullptr);
    Material* blit = GetGUIBlitMaterial();
    ASSERT_NE(blit, nullptr);
    ASSERT_NE(GetGUIClipTexture(), nullptr);
    EXPECT_EQ(GetGUIBlitMaterial(), blit);
    EXPECT_EQ(blit->GetHideFlags(), 61u);
    EXPECT_STREQ(blit->GetShader()->GetShaderName().c_str(), "Hidden/Internal-GUITextureBlit");
    EXPECT_STREQ(GetGUIClipTextMaterial()->GetShader()->GetShaderName().c_str(), "Hidden/Internal-GUITextureClipText");
}

TEST_F(GUIMaterialsTest, AllButTheTextMaterialFollowTheColourSpace)
{
    const float expected = GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f;
    for (Material* material : {GetGUIBlitMaterial(), GetGUIClipMaterial(), GetGUIRoundedRectMaterial()})
    {
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(ManualSRGB(*material), expected) << material->GetShader()->GetShaderName().c_str();
    }
    // The GUI never writes the text material's switch: a value given to it stays on the cached material.
    Material* text = GetGUIClipTextMaterial();
    ASSERT_NE(text, nullptr);
    FastPropertyName name;
    InitFastPropertyName(name, "_ManualTex2SRGB");
    // 5 is neither of the two values the switch takes from the colour space, 0 or 1, so a getter
    // that wrote the switch again would visibly replace it.
    text->SetFloat(name, 5.0f);
    EXPECT_EQ(GetGUIClipTextMaterial(), text);
    EXPECT_EQ(ManualSRGB(*text), 5.0f);
}
