// The sprite renderer's geometry on real transforms: keeping the world size when the draw mode
// changes, and the generation of sliced meshes on the job system.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Runtime/2D/SpriteTransformJobRunner.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{

class SpriteRendererGeometryTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        static const bool s_Names = (InitializeFastPropertyNames(), true);
        (void)s_Names;
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        orvan::test::SpriteMeshShape shape;
        shape.rect = Rectf(0, 0, 8, 4);
        Sprite& sprite = assets->AddSprite(assets->AddTexture(8, 4), shape);
        sprite.m_Border = Vector4f(1, 1, 1, 1);
        kGeometrySprite = sprite.GetInstanceID();
    }
    void TearDown() override
    {
        TransformObjectTest::TearDown();
        assets.reset();
        SetGfxDeviceInstance(m_Previous);
    }

    // The stored form of a renderer drawing the sprite in the draw mode at the size.
    std::vector<uint8_t> Stored(int32_t drawMode, Vector2f size)
    {
        SpriteRenderer* stored = CreateObject<SpriteRenderer>();
        stored->Reset();
        stored->SetSprite(kGeometrySprite);
        stored->SetDrawMode(drawMode);
        stored->SetSize(size);
        orvan::test::MemoryWriteTransfer writer;
        stored->TransferWrite(writer);
        DeleteObject(stored);
        return writer.Bytes();
    }

    // A renderer that drew the sprite simply (scale (1, 1, 1)) and now loads the stored form.
    Transform& LoadOver(const std::vector<uint8_t>& bytes)
    {
        Transform* transform = Root("Sprite");
        SpriteRenderer* r = CreateObject<SpriteRenderer>();
        r->Reset();
        r->SetSprite(kGeometrySprite);
        r->AwakeAfterLoad(kDefaultAwakeFromLoad);
        orvan::test::MemoryReadTransfer reader(bytes);
        r->TransferRead(reader);
        EXPECT_FALSE(reader.HadError());
        transform->GetGameObjectPtr()->AppendComponentNoAwake(*r);
        r->AwakeAfterLoad(kDefaultAwakeFromLoad);
        renderer = r;
        return *transform;
    }

    orvan::test::GeometryTestDevice device;
    std::unique_ptr<orvan::test::SpriteTestAssets> assets = std::make_unique<orvan::test::SpriteTestAssets>();
    int32_t kGeometrySprite = 0;
    CullingSceneTestScope scene;
    SpriteRenderer* renderer = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
};
}

TEST_F(SpriteRendererGeometryTest, ADrawModeChangeAtLoadKeepsTheWorldSize)
{
    // Simple: extent (1, 0.5). Sliced at (4, 1): extent (2, 0.5), so x is scaled by a half.
    Transform& t = LoadOver(Stored(kSpriteDrawModeSliced, Vector2f(4, 1)));
    EXPECT_EQ(t.GetLocalScale(), Vector3f(0.5f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.m_Extent, Vector3f(2, 0.5f, 0.1f));
    // The next awake sees no change of mode.
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(t.GetLocalScale(), Vector3f(0.5f, 1.0f, 1.0f));
}

TEST_F(SpriteRendererGeometryTest, AZeroNewExtentLeavesThatAxisAlone)
{
    Transform& t = LoadOver(Stored(kSpriteDrawModeSliced, Vector2f(0, 1)));
    const Vector3f scale = t.GetLocalScale();
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_TRUE(std::isfinite(scale.x));
}

TEST_F(SpriteRendererGeometryTest, AnAwakeOfALoadedOrCreatedObjectDoesNotRescale)
{
    Transform* transform = Root("Sprite");
    const std::vector<uint8_t> bytes = Stored(kSpriteDrawModeSliced, Vector2f(4, 1));
    SpriteRenderer* r = CreateObject<SpriteRenderer>();
    r->Reset();
    r->SetSprite(kGeometrySprite);
    orvan::test::MemoryReadTransfer reader(bytes);
    r->TransferRead(reader);
    transform->GetGameObjectPtr()->AppendComponentNoAwake(*r);
    r->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(1, 1, 1));
}

TEST_F(SpriteRendererGeometryTest, ANewGenerationWaitsForThePreviousOneBeforeTakingTheMesh)
{
    orvan::test::JobSystemScope jobs;
    Transform* transform = Root("Sprite");
    SpriteRenderer* r = CreateObject<SpriteRenderer>();
    r->Reset();
    transform->GetGameObjectPtr()->AppendComponent(*r);
    r->SetSprite(kGeometrySprite);
    r->SetDrawMode(kSpriteDrawModeTiled);
    for (int i = 0; i < 20; ++i)
    {
        const SharedMeshData* before = &r->GetSlicedRenderData().GetMesh();
        // The job of the last size still holds the mesh unless the renderer waited for it;
        // writing into a mesh someone else holds would copy it.
        r->SetSize(Vector2f(6.0f + float(i), 3.0f));
        EXPECT_EQ(&r->GetSlicedRenderData().GetMesh(), before) << i;
    }
    ASSERT_NE(r->SelectRenderData(), nullptr);
    EXPECT_EQ(r->SelectRenderData(), &r->GetSlicedRenderData());
    EXPECT_EQ(r->GetSlicedRenderData().GetMesh().m_SubMeshes.size(), 1u);
    EXPECT_GT(r->GetSlicedRenderData().GetMesh().vertexData.GetVertexCount(), 4u);
}

TEST_F(SpriteRendererGeometryTest, TheTypesTransformJobWritesTheWorldBoxIntoTheCullingScene)
{
    Transform* parent = Root("Parent");
    parent->SetLocalPosition(Vector3f(10, 0, 0));
    parent->SetLocalScale(Vector3f(2, 2, 1));
    Transform* child = orvan::test::MakeTransformObject("Sprite", parent);
    SpriteRenderer* r = CreateObject<SpriteRenderer>();
    r->Reset();
    r->SetMaterialCount(1);
    child->GetGameObjectPtr()->AppendComponent(*r);
    r->SetSprite(kGeometrySprite);
    child->SetLocalPosition(Vector3f(1, 1, 0));
    ASSERT_TRUE(r->IsRegistered());

    SpriteTransformJobRunner runner;
    runner.AddRenderer(child->GetTransformAccess());
    runner.RunFrame();
    // The unit-pivot sprite (extent (1, 0.5)) under the parent's scale of 2 at (12, 2).
    const TransformInfo& info = r->GetTransformInfo();
    EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(12, 2, 0));
    EXPECT_EQ(info.worldAABB.m_Center, Vector3f(12, 2, 0));
    EXPECT_EQ(info.worldAABB.m_Extent, Vector3f(2, 1, 0.1f));
    EXPECT_EQ(scene.Scene().GetNodeBounds(r->GetCullingSceneHandle()).m_Center, Vector3f(12, 2, 0));
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(12, 2, 0));

    // Moving it: the next frame's job keeps the last matrix as the previous one.
    child->SetLocalPosition(Vector3f(2, 1, 0));
    runner.RunFrame();
    EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(14, 2, 0));
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(12, 2, 0));
    EXPECT_EQ(scene.Scene().GetNodeBounds(r->GetCullingSceneHandle()).m_Center, Vector3f(14, 2, 0));
}
