// A material's textures are real textures: set by object or kept by instance ID in the saved map,
// and written into the built sheet with the texture's device ID and texel size.
#include <gtest/gtest.h>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace orvan::test
{
inline namespace material_texture_tests
{
class MaterialTextures : public testing::Test
{
protected:
    MaterialTextures()
    {
        CreateSharedPassContext();
        m_Shader = m_Shaders.Load(MaterialTestShaderBytes("Test/Textured", false));
        m_Texture = CreateObject<Texture2D>();
        m_Texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1);
    }
    ~MaterialTextures() override
    {
        DeleteObject(m_Texture);
        DestroySharedPassContext();
    }

    void ExpectSheetHoldsTexture(const Material& material)
    {
        const ShaderPropertySheet& sheet = material.GetSharedMaterialData()->properties;
        const int position = sheet.FindProperty(m_MainTex, kShaderPropTexture);
        ASSERT_GE(position, 0);
        EXPECT_EQ(TextureID(sheet.GetTextureValue(position).textureID), m_Texture->GetTextureID());
        EXPECT_EQ(sheet.GetTextureValue(position).dimension, kTexDim2D);
        const int texel = sheet.GetTextureAuxiliaryPosition(position, TexturePropertyNames::kTexelSize);
        ASSERT_GE(texel, 0);
        EXPECT_EQ(StoredPropertyValue<Vector4f>(sheet, texel), Vector4f(1.0f / 8, 1.0f / 4, 8, 4));
    }

    MaterialShaderScope m_Shaders;
    Shader* m_Shader = nullptr;
    Texture2D* m_Texture = nullptr;
    FastPropertyName m_MainTex = MakePropertyName("_MainTex");
};

TEST_F(MaterialTextures, ATextureSetOnTheMaterialIsSavedAndBound)
{
    Material* material = CreateMaterialForShader(m_Shader, 0);
    material->SetTexture(m_MainTex, m_Texture);
    EXPECT_EQ(material->GetTexture(m_MainTex), m_Texture);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(m_MainTex).m_Texture, m_Texture->GetInstanceID());
    ExpectSheetHoldsTexture(*material);
    std::vector<int32_t> dependencies;
    CollectMaterialDependencies(*material, dependencies);
    EXPECT_EQ(dependencies, (std::vector<int32_t>{m_Shader->GetInstanceID(), m_Texture->GetInstanceID()}));
    material->SetTexture(m_MainTex, nullptr);
    EXPECT_EQ(material->GetTexture(m_MainTex), nullptr);
    DeleteObject(material);
}

TEST_F(MaterialTextures, ASavedTextureIsResolvedWhenTheSheetIsBuilt)
{
    Material* material = CreateObject<Material>();
    material->SetShaderInstanceID(m_Shader->GetInstanceID());
    OrvanTexEnv env;
    env.m_Texture = m_Texture->GetInstanceID();
    env.m_Scale = Vector2f(2, 2);
    material->GetSavedProperties().m_TexEnvs[m_MainTex] = env;
    material->AwakeAfterLoad(kDidLoadFromDisk);
    ExpectSheetHoldsTexture(*material);
    EXPECT_EQ(material->GetTextureScaleAndOffset(m_MainTex), Vector4f(2, 2, 0, 0));
    DeleteObject(material);
}

TEST_F(MaterialTextures, ADestroyedTextureLeavesTheGlobalSheetAndOthersStay)
{
    Texture2D* doomed = CreateObject<Texture2D>();
    ASSERT_TRUE(doomed->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    const TextureID doomedID = doomed->GetTextureID();
    ASSERT_NE(doomedID, 0u);
    ASSERT_NE(doomedID, m_Texture->GetTextureID());
    ShaderPropertySheet& globals = GetSharedPassContext()->properties;
    const FastPropertyName first = MakePropertyName("_GlobalFirst");
    const FastPropertyName kept = MakePropertyName("_GlobalKept");
    const FastPropertyName second = MakePropertyName("_GlobalSecond");
    globals.SetTextureId(first, doomedID, kTexDim2D, 0);
    globals.SetTextureId(kept, m_Texture->GetTextureID(), kTexDim2D, 0);
    globals.SetTextureId(second, doomedID, kTexDim2D, 0);
    DeleteObject(doomed);
    auto idOf = [&](FastPropertyName name) {
        const int position = globals.FindProperty(name, kShaderPropTexture);
        return position >= 0 ? TextureID(globals.GetTextureValue(position).textureID) : TextureID(~0u);
    };
    EXPECT_EQ(idOf(first), 0u);
    EXPECT_EQ(idOf(second), 0u);
    EXPECT_EQ(idOf(kept), m_Texture->GetTextureID());
}

TEST_F(MaterialTextures, SettingATextureWhileStreamingIsOnSaysStreamingIsNotSupported)
{
    // Only a process without the streaming manager says so; tests that started the classes have one.
    const bool hadStreamingManager = GetTextureStreamingManagerPtr() != nullptr;
    DestroyTextureStreamingManager();
    Material* material = CreateMaterialForShader(m_Shader, 0);
    QualitySettings* quality = CreateObject<QualitySettings>();
    quality->Reset();
    GameManager* previous = GetGlobalManager(kQualitySettingsIndex);
    SetGlobalManager(kQualitySettingsIndex, quality);
    ASSERT_NE(quality->GetCurrentSetting(), nullptr);
    for (bool streaming : {false, true})
    {
        quality->GetCurrentSetting()->streamingMipmapsActive = streaming;
        LogCapture log;
        material->SetTexture(m_MainTex, m_Texture);
        ASSERT_EQ(log.Count(), streaming ? 1u : 0u);
        if (streaming)
        {
            EXPECT_EQ(log.Entries()[0].message,
                "Texture mip streaming is not supported; the streaming data of the material's renderer is not refreshed.");
            EXPECT_EQ(log.Entries()[0].instanceID, material->GetInstanceID());
        }
        // The texture is set either way.
        EXPECT_EQ(material->GetTexture(m_MainTex), m_Texture);
    }
    SetGlobalManager(kQualitySettingsIndex, previous);
    DeleteObject(quality);
    DeleteObject(material);
    if (hadStreamingManager)
        CreateTextureStreamingManager();
}
}
}
