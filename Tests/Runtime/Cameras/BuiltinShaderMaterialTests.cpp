#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Cameras/PassCountShader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
// The materials module's part: materials are numbers, each with the shader it was given.
struct MaterialTable
{
    std::vector<int32_t> shaders;
    std::vector<uint32_t> hideFlags;
    static MaterialTable& Get()
    {
        static MaterialTable table;
        return table;
    }
    static int32_t Create(Shader& shader, uint32_t flags)
    {
        Get().shaders.push_back(shader.GetInstanceID());
        Get().hideFlags.push_back(flags);
        // Instance IDs of live objects are needed for the cache test; the shader stands in.
        return shader.GetInstanceID();
    }
};

class BuiltinShaderMaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        MaterialTable::Get() = MaterialTable();
        GetGraphicsSettingsServices().createMaterial = &MaterialTable::Create;
    }
    void TearDown() override
    {
        GetGraphicsSettingsServices().createMaterial = nullptr;
        for (Shader* shader : shaders)
            DeleteObject(shader);
    }
    Shader* Make(const std::string& name, int passCount)
    {
        shaders.push_back(orvan::test::LoadShaderWithPasses(name, passCount));
        return shaders.back();
    }
    // Read passes name their properties; without a running registry those names would wait, pointing
    // into passes freed at the end of the test, for a later test's start-up to write through.
    PropertyNameRegistryScope propertyNames;
    std::vector<Shader*> shaders;
};

TEST_F(BuiltinShaderMaterialTest, TooFewPassesLogTheMinimumAndMakeNoMaterial)
{
    struct Case
    {
        int passes;
        int minimum;
        bool made;
    };
    for (const Case c : {Case{1, 2, false}, Case{-1, 1, false}, Case{0, 1, false}, Case{2, 2, true}, Case{3, 1, true}})
    {
        MaterialTable::Get() = MaterialTable();
        Shader* shader = Make("Test/Deferred", c.passes);
        BuiltinShaderSettings entry;
        entry.m_Shader = shader->GetInstanceID();
        int32_t cached = 0;
        orvan::test::LogCapture log;
        UpdateBuiltinShaderMaterial(entry, cached, c.minimum);
        EXPECT_EQ(cached != 0, c.made) << c.passes;
        if (c.made)
        {
            EXPECT_EQ(log.Count(), 0u);
            ASSERT_EQ(MaterialTable::Get().hideFlags.size(), 1u);
            EXPECT_EQ(MaterialTable::Get().hideFlags[0], 61u);
        }
        else
        {
            const std::string message = "This custom render path shader needs to have at least " + std::to_string(c.minimum) + " passes.";
            EXPECT_EQ(log.Messages(), std::vector<std::string>{message}) << c.passes;
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].instanceID, shader->GetInstanceID());
        }
    }
}
}

namespace
{
int32_t s_MaterialShader = 0;
std::vector<int32_t> s_ShaderChanges;
int32_t MaterialShader(int32_t)
{
    return s_MaterialShader;
}
void ChangeMaterialShader(int32_t, Shader& shader)
{
    s_ShaderChanges.push_back(shader.GetInstanceID());
    s_MaterialShader = shader.GetInstanceID();
}

TEST_F(BuiltinShaderMaterialTest, ACachedMaterialOnlyChangesItsShader)
{
    GetGraphicsSettingsServices().getMaterialShader = &MaterialShader;
    GetGraphicsSettingsServices().setMaterialShader = &ChangeMaterialShader;
    Shader* first = Make("Test/First", 1);
    Shader* second = Make("Test/Second", 1);
    BuiltinShaderSettings entry;
    entry.m_Shader = first->GetInstanceID();
    // The cache holds a live material (the second shader stands in for it) drawing with the first.
    int32_t cached = second->GetInstanceID();
    s_MaterialShader = first->GetInstanceID();
    s_ShaderChanges.clear();
    UpdateBuiltinShaderMaterial(entry, cached, 1);
    EXPECT_TRUE(s_ShaderChanges.empty());
    entry.m_Shader = second->GetInstanceID();
    UpdateBuiltinShaderMaterial(entry, cached, 1);
    EXPECT_EQ(s_ShaderChanges, std::vector<int32_t>{second->GetInstanceID()});
    EXPECT_EQ(cached, second->GetInstanceID());
    EXPECT_TRUE(MaterialTable::Get().shaders.empty()) << "no new material";
    GetGraphicsSettingsServices().getMaterialShader = nullptr;
    GetGraphicsSettingsServices().setMaterialShader = nullptr;
}
}

// With the materials module's own hooks the cached entry is a real material: made once, hidden as
// built-in materials are, and re-shaded in place when the settings name another shader.
TEST_F(BuiltinShaderMaterialTest, TheInstalledHooksMakeAndReShadeARealMaterial)
{
    // A real material reads its shader's tags: the shader module must be started, whatever
    // earlier tests of the program left behind.
    KestrandModuleScope shaderModule;
    InstallGraphicsSettingsMaterials();
    Shader* first = Make("Test/DepthNormals", 1);
    Shader* second = Make("Test/DepthNormalsOther", 1);
    BuiltinShaderSettings entry;
    entry.m_Shader = first->GetInstanceID();
    int32_t cached = 0;
    UpdateBuiltinShaderMaterial(entry, cached, 1);
    auto* material = dynamic_object_cast<Material>(InstanceIdToObject(cached));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), kBuiltinMaterialHideFlags);
    EXPECT_EQ(material->GetShaderInstanceID(), first->GetInstanceID());

    entry.m_Shader = second->GetInstanceID();
    const int32_t made = cached;
    UpdateBuiltinShaderMaterial(entry, cached, 1);
    EXPECT_EQ(cached, made);
    EXPECT_EQ(material->GetShaderInstanceID(), second->GetInstanceID());

    DeleteObject(material);
    GetGraphicsSettingsServices() = GraphicsSettingsServices();
}
