#pragma once
// Sprite effect tests whose effects load textures from the resources or take other materials: targets on a sprite
// renderer or a UI graphic, 2 x 2 textures registered under resource paths, and a second material to hand in.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Tests/Game/SpriteEffectTestFixture.h"

namespace GameTests {

class ResourceEffectTest : public SpriteEffectTest
{
protected:
    using TargetObject = Managed::OrvanEngine::GameObject;
    using TargetGraphic = Managed::OrvanEngine::UI::UiGraphic;

    void TearDown() override
    {
        DropResources();
        for (::Texture2D* texture : textures) DestroyObjectImmediately(texture);
        SpriteEffectTest::TearDown();
    }
    // A new object with a UI graphic (handed back through graphic) or a sprite renderer.
    Ref<TargetObject> Target(bool onGraphic, Ref<TargetGraphic>* graphic = nullptr)
    {
        Ref<TargetObject> go = Make("Effected");
        if (onGraphic) {
            Ref<TargetGraphic> added = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
            if (graphic) *graphic = added;
        } else {
            go->AddComponent<ManagedSpriteRenderer>();
        }
        return go;
    }
    // A repeating 2 x 2 texture the resources answer for path (looked up in lower case).
    ::Texture2D* Resource(const char* path)
    {
        if (resources == nullptr) {
            resources = CreateObject<ResourceManager>();
            SetGlobalManager(kResourceManagerIndex, resources);
        }
        std::string key = path;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return char(std::tolower(c)); });
        ::Texture2D* texture = CreateObject<::Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        texture->GetSettingsForWriting().m_WrapU = 1;
        textures.push_back(texture);
        resources->AddResource(core::string(key.c_str()), texture->GetInstanceID());
        return texture;
    }
    void DropResources()
    {
        if (resources == nullptr) return;
        SetGlobalManager(kResourceManagerIndex, nullptr);
        DeleteObject(resources);
        resources = nullptr;
    }
    Ref<ManagedMaterial> OtherMaterial()
    {
        return zorbel::New<ManagedMaterial>(Managed::OrvanEngine::Shader::Find(Game::Effects::EffectNameString(Names::kDefaultShader)));
    }
    static int TextureOf(const Ref<ManagedMaterial>& m) { return Native(m).GetTextureInstanceID(Id(&Names::EffectTexture)); }

    ResourceManager* resources = nullptr;
    std::vector<::Texture2D*> textures;
};

}  // namespace GameTests
