/*
 * Takes the material source used by render nodes from installation to removal, with one live
 * material in between. Data handed out is reference counted and goes back through the source. The
 * shared pass context is created before the source and destroyed after it is removed.
 */
#include "Runtime/Cameras/MaterialRenderNodeSource.h"

#include <gtest/gtest.h>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace orvan::test
{
TEST(MaterialRenderNodeSourceTest, NodesTakeSnapshotsOfLiveMaterialsAndThePlaceholderForTheRest)
{
    MaterialShaderScope shaders;
    CreateSharedPassContext();
    InstallMaterialRenderNodeSource();
    RenderNodeMaterialSource* source = GetRenderNodeMaterialSource();
    ASSERT_NE(source, nullptr);
    Shader* shader = shaders.Load(MaterialTestShaderBytes("Test/Node", false));
    Material* material = CreateMaterialForShader(shader, 0);
    material->SetCustomRenderQueue(3100);

    int32_t queue = -1;
    SharedMaterialData* data = source->AcquireMaterial(material->GetInstanceID(), queue);
    ASSERT_EQ(data, material->GetSharedMaterialData());
    EXPECT_EQ(queue, 3100);
    // One reference is the material's own, the other came with the acquire and must be released.
    EXPECT_EQ(data->GetRefCount(), 2);
    source->ReleaseMaterial(data);
    EXPECT_EQ(data->GetRefCount(), 1);

    // Off the main path nothing is built: a state change leaves the node without it until then.
    material->EnableKeyword(core::string("_ALPHA"));
    EXPECT_FALSE(source->IsMaterialReady(material->GetInstanceID()));
    // Starts as true so that the check for false proves the call wrote it. A null result alone is
    // ambiguous: the flag separates an unknown ID from a material whose data is not built yet.
    bool missing = true;
    EXPECT_EQ(source->AcquireMaterialThreaded(material->GetInstanceID(), queue, missing), nullptr);
    EXPECT_FALSE(missing);
    EXPECT_EQ(source->AcquireMaterialThreaded(123456, queue, missing), nullptr);
    EXPECT_TRUE(missing);

    // There is no placeholder to hand out until CreateMissingMaterial has run.
    EXPECT_EQ(source->AcquireFallbackMaterial(), nullptr);
    CreateMissingMaterial();
    SharedMaterialData* fallback = source->AcquireFallbackMaterial();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, GetMissingMaterial()->GetSharedMaterialData());
    source->ReleaseMaterial(fallback);

    DeleteObject(GetMissingMaterial());
    CleanupMaterialClass();
    DeleteObject(material);
    RemoveMaterialRenderNodeSource();
    EXPECT_EQ(GetRenderNodeMaterialSource(), nullptr);
    DestroySharedPassContext();
}
}
