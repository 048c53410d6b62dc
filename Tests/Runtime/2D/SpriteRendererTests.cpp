#include "Runtime/2D/Renderer/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/2D/Renderer/SpriteRendererAnimationBinding.h"
#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/2D/Renderer/SpriteNodePreparation.h"
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/InstancedPropertyPacking.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Runtime/2D/Renderer/SpriteRenderingData.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/StoredObject.h"

namespace
{

constexpr char kIncompleteMeshWarning[] = "Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.";

class SpriteRendererTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        static const bool s_Names = (InitializeFastPropertyNames(), true);
        (void)s_Names;
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        texture = assets->AddTexture(8, 4);
    }
    void TearDown() override
    {
        queue.Clear();
        // Renderers go with their game objects.
        GameObjectTestFixture::TearDown();
        if (settingsMade != nullptr)
            DeleteObject(settingsMade);
        assets.reset();
        SetGfxDeviceInstance(m_Previous);
    }

    // A sprite of width x height pixels at 4 pixels per unit over the texture; id takes its
    // instance ID.
    Sprite& NewSprite(int32_t& id, float width = 8.0f, float height = 4.0f, Vector2f pivot = Vector2f(0.5f, 0.5f), uint32_t subMeshes = 1)
    {
        orvan::test::SpriteMeshShape shape;
        shape.rect = Rectf(0, 0, width, height);
        shape.pivot = pivot;
        shape.subMeshes = subMeshes;
        Sprite& sprite = assets->AddSprite(texture, shape);
        id = sprite.GetInstanceID();
        return sprite;
    }

    // A renderer on an active game object, woken as loading wakes it.
    SpriteRenderer& NewRenderer(int32_t sprite = 0, AwakeFromLoadMode mode = kDefaultAwakeFromLoad)
    {
        GameObject* go = Root("Sprite");
        SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
        renderer->Reset();
        renderer->SetMaterialCount(1);
        go->AppendComponent(*renderer);
        if (sprite != 0)
            renderer->SetSprite(sprite);
        renderer->AwakeAfterLoad(mode);
        return *renderer;
    }

    // Runs a preparation pass over the renderers, as the culling core would.
    uint32_t Prepare(std::vector<BaseRenderer*> renderers, bool job, dynamic_array<uint32_t>* handedBack = nullptr, std::vector<uint8_t> flags = {})
    {
        items.clear();
        for (size_t i = 0; i < renderers.size(); ++i)
            items.push_back(VisibleRendererItem{renderers[i], 0, i < flags.size() ? flags[i] : uint8_t(0)});
        const size_t first = queue.GetNodeCount();
        RenderNodePreparationContext context;
        context.nodes = queue.AppendNodes(items.size()) - first;
        context.nodeCapacity = uint32_t(first + items.size());
        context.nodeIndex = uint32_t(first);
        context.items = items.data();
        context.itemCount = uint32_t(items.size());
        context.arena = &queue.GetBuffer();
        context.handedBack = handedBack;
        if (job)
            PrepareSpriteNodesJob(context);
        else
            PrepareSpriteNodesMainThread(context);
        queue.TruncateNodes(context.nodeIndex);
        lastPosition = context.position;
        return context.nodeIndex - uint32_t(first);
    }

    orvan::test::GeometryTestDevice device;
    // Made before the device is installed and gone before it is taken away: their buffers are the device's.
    std::unique_ptr<orvan::test::SpriteTestAssets> assets = std::make_unique<orvan::test::SpriteTestAssets>();
    int32_t texture = 0;
    int32_t spriteA = 0;
    int32_t spriteB = 0;
    Object* settingsMade = nullptr;
    CullingSceneTestScope scene;
    FakeRenderNodeMaterials materials;
    RenderNodeQueue queue;
    std::vector<VisibleRendererItem> items;
    uint32_t lastPosition = 0;

private:
    GfxDevice* m_Previous = nullptr;
};

AABB ExpectedBox(Vector3f centre, Vector3f extent)
{
    return AABB(centre, extent);
}
}

TEST_F(SpriteRendererTest, ConstructionResetAndTheNineSliceList)
{
    const int32_t before = GetNineSliceRenderDataCount();
    SpriteRenderer* alone = CreateObject<SpriteRenderer>();
    EXPECT_EQ(GetNineSliceRenderDataCount(), before + 1);
    DeleteObject(alone);
    EXPECT_EQ(GetNineSliceRenderDataCount(), before);
    SpriteRenderer& r = NewRenderer();
    EXPECT_EQ(r.GetRendererType(), kRendererSprite);
    EXPECT_EQ(r.GetRendererData().flags & (kRendererShadowCastingMask | kRendererReceiveShadowsBit), 0u);
    EXPECT_EQ(r.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(r.GetSize(), Vector2f(1, 1));
    EXPECT_EQ(r.GetAdaptiveModeThreshold(), 0.5f);
    EXPECT_EQ(r.GetDrawMode(), 0);
    EXPECT_EQ(r.GetSpriteTileMode(), 0);
    EXPECT_EQ(r.GetMaskInteraction(), 0);
    EXPECT_EQ(GetNineSliceRenderDataCount(), before + 1);
    EXPECT_TRUE(IsInNineSliceRenderDataList(&r.GetSlicedRenderData()));
    // Reset keeps colour, flips, sprite and sort point.
    r.SetColor(ColorRGBAf(0.5f, 0, 0, 1));
    r.SetSpriteSortPoint(1);
    r.SetMaskInteraction(2);
    r.SetSize(Vector2f(3, 3));
    r.Reset();
    EXPECT_EQ(r.GetColor(), ColorRGBAf(0.5f, 0, 0, 1));
    EXPECT_EQ(r.GetSpriteSortPoint(), 1);
    EXPECT_EQ(r.GetMaskInteraction(), 0);
    EXPECT_EQ(r.GetSize(), Vector2f(1, 1));
}

TEST_F(SpriteRendererTest, LocalBoundsFollowFlipsPivotAndSize)
{
    struct Case
    {
        const char* name;
        Vector2f pivot;
        int32_t drawMode;
        Vector2f size;
        bool flipX, flipY;
        AABB expected;
    };
    const Case cases[] = {
        {"simple: the sprite's own box", {0.5f, 0.5f}, 0, {1, 1}, false, false, ExpectedBox({0, 0, 0}, {1, 0.5f, 0.1f})},
        {"simple, lower left pivot, flipped", {0, 0}, 0, {1, 1}, true, false, ExpectedBox({-1, 0.5f, 0}, {1, 0.5f, 0.1f})},
        {"sliced, centred pivot stays centred when flipped", {0.5f, 0.5f}, 1, {2, 1}, true, true, ExpectedBox({0, 0, 0}, {1, 0.5f, 0.1f})},
        {"sliced, lower left pivot, flipped in x", {0, 0}, 1, {2, 1}, true, false, ExpectedBox({-1, 0.5f, 0}, {1, 0.5f, 0.1f})},
        {"sliced, negative size", {0, 0}, 1, {-2, 1}, false, false, ExpectedBox({-1, 0.5f, 0}, {1, 0.5f, 0.1f})},
    };
    for (const Case& c : cases)
    {
        NewSprite(spriteA, 8, 4, c.pivot);
        SpriteRenderer& r = NewRenderer(spriteA);
        r.SetFlipX(c.flipX);
        r.SetFlipY(c.flipY);
        r.SetDrawMode(c.drawMode);
        r.SetSize(c.size);
        const AABB box = r.CalculateLocalBounds(c.drawMode != 0);
        EXPECT_EQ(box.m_Center, c.expected.m_Center) << c.name;
        EXPECT_EQ(box.m_Extent, c.expected.m_Extent) << c.name;
        EXPECT_EQ(r.GetTransformInfo().localAABB.m_Center, c.expected.m_Center) << c.name;
    }
    SpriteRenderer& none = NewRenderer();
    EXPECT_EQ(none.CalculateLocalBounds(true).m_Extent, Vector3f(0, 0, 0));
}

TEST_F(SpriteRendererTest, SizeComesFromTheFirstResolvableSpriteOnly)
{
    NewSprite(spriteA, 8, 4);
    NewSprite(spriteB, 16, 16);
    SpriteRenderer& r = NewRenderer();
    r.SetSprite(spriteA);
    EXPECT_EQ(r.GetSize(), Vector2f(2, 1));
    EXPECT_TRUE(r.GetWasSpriteAssigned());
    r.SetSprite(spriteB);
    EXPECT_EQ(r.GetSize(), Vector2f(2, 1));
    // The same sprite again changes nothing, not even a size set meanwhile.
    r.SetSize(Vector2f(5, 5));
    r.SetSprite(spriteB);
    EXPECT_EQ(r.GetSize(), Vector2f(5, 5));
    EXPECT_EQ(r.GetCachedSprite(), ResolveSprite(spriteB));
    // Only the sprite drawn has the renderer among its users.
    orvan::test::SpriteTestAssets::Destroy(*ResolveSprite(spriteA));
    EXPECT_EQ(r.GetCachedSprite(), ResolveSprite(spriteB));
    orvan::test::SpriteTestAssets::Destroy(*ResolveSprite(spriteB));
    EXPECT_EQ(r.GetCachedSprite(), nullptr);
}

// The stored form of a renderer drawing sprite A at size (3, 3), with the stored
// m_WasSpriteAssigned byte (twelve bytes from the end) as given.
std::vector<uint8_t> StoredSpriteRenderer(SpriteRenderer& stored, int32_t sprite, bool assigned)
{
    stored.SetSprite(sprite);
    stored.SetSize(Vector2f(3, 3));
    orvan::test::MemoryWriteTransfer writer;
    stored.TransferWrite(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    bytes[bytes.size() - 12] = assigned ? 1 : 0;
    return bytes;
}

TEST_F(SpriteRendererTest, AwakeTakesTheSizeOnlyWhileNoSpriteWasAssignedAndOnlyForMode0)
{
    NewSprite(spriteA, 8, 4);
    struct Case
    {
        AwakeFromLoadMode mode;
        bool assigned;
        Vector2f expected;
    };
    const Case cases[] = {{kDefaultAwakeFromLoad, false, {2, 1}}, {kDefaultAwakeFromLoad, true, {3, 3}}, {kDidLoadFromDisk, false, {3, 3}},
        {kInstantiateOrCreateFromCodeAwakeFromLoad, false, {3, 3}}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = StoredSpriteRenderer(NewRenderer(), spriteA, c.assigned);
        GameObject* go = Root("Loaded");
        SpriteRenderer* r = CreateObject<SpriteRenderer>();
        orvan::test::MemoryReadTransfer reader(bytes);
        r->TransferRead(reader);
        ASSERT_FALSE(reader.HadError());
        ASSERT_EQ(r->GetWasSpriteAssigned(), c.assigned);
        r->AwakeAfterLoad(c.mode);
        go->AppendComponent(*r);
        EXPECT_EQ(r->GetSize(), c.expected) << int(c.mode) << " " << c.assigned;
        EXPECT_TRUE(r->GetWasSpriteAssigned());
    }
}

TEST_F(SpriteRendererTest, BinaryAndConvertingReadsCarryEveryField)
{
    NewSprite(spriteA);
    SpriteRenderer& source = NewRenderer(spriteA);
    source.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    source.SetFlipY(true);
    source.SetDrawMode(2);
    source.SetSize(Vector2f(4, 0.5f));
    source.SetMaskInteraction(2);
    source.SetSpriteSortPoint(1);
    orvan::test::MemoryWriteTransfer writer;
    source.TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();

    SpriteRenderer& read = NewRenderer();
    orvan::test::MemoryReadTransfer reader(bytes);
    read.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    EXPECT_EQ(reader.BytesLeft(), 0u);
    const auto same = [&](SpriteRenderer& r) {
        EXPECT_EQ(r.GetSprite(), spriteA);
        EXPECT_EQ(r.GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_FALSE(r.GetFlipX());
        EXPECT_TRUE(r.GetFlipY());
        EXPECT_EQ(r.GetDrawMode(), 2);
        EXPECT_EQ(r.GetSize(), Vector2f(4, 0.5f));
        EXPECT_EQ(r.GetMaskInteraction(), 2);
        EXPECT_EQ(r.GetSpriteSortPoint(), 1);
        EXPECT_TRUE(r.GetWasSpriteAssigned());
    };
    same(read);

    TypeTree tree = orvan::test::DescribedTypeTree("SpriteRenderer", [&](TypeTreeBuilderTransfer& b) { source.TransferTypeTree(b); });
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t meta;
    };
    const Field expected[] = {{"m_Sprite", "PPtr<Sprite>", 0}, {"m_Color", "ColorRGBA", 0x204000}, {"m_FlipX", "bool", 0}, {"m_FlipY", "bool", 0x4000},
        {"m_DrawMode", "int", 0}, {"m_Size", "Vector2f", 0x200000}, {"m_AdaptiveModeThreshold", "float", 0}, {"m_SpriteTileMode", "int", 0},
        {"m_WasSpriteAssigned", "bool", 0x804001}, {"m_MaskInteraction", "int", 0}, {"m_SpriteSortPoint", "int", 0x800000}};
    TypeTreeIterator child = tree.Root().FirstChild();
    while (!child.IsNull() && std::string(child.Name()) != "m_Sprite")
        child = child.NextSibling();
    for (const Field& field : expected)
    {
        ASSERT_FALSE(child.IsNull()) << field.name;
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.Type(), field.type) << field.name;
        EXPECT_EQ(child.GetNode().m_MetaFlag & ~0x8000u, field.meta) << field.name;
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsNull());

    SpriteRenderer& converted = NewRenderer();
    orvan::test::StoredObject object(std::move(tree), bytes);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted.TransferConvertingRead(t); }, "SpriteRenderer");
    same(converted);
}

TEST_F(SpriteRendererTest, ADestroyedSpriteIsForgotten)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    ASSERT_NE(r.GetCachedSprite(), nullptr);
    orvan::test::SpriteTestAssets::Destroy(*ResolveSprite(spriteA));
    EXPECT_EQ(r.GetCachedSprite(), nullptr);
    EXPECT_EQ(r.SelectRenderData(), nullptr);
}

TEST_F(SpriteRendererTest, TwoMaterialsWarnOnEveryBuildAndAddNoNode)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    r.SetMaterialCount(2);
    orvan::test::LogCapture log;
    EXPECT_FALSE(queue.AddRenderer(r, 0.0f));
    EXPECT_FALSE(queue.AddRenderer(r, 0.0f));
    const std::string expected = "Sprite has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.";
    size_t warnings = 0;
    for (const std::string& line : log.FirstLines())
        warnings += line == expected;
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(SpriteRendererTest, BuildRenderNodeAttachesTheRecordWithFlags1)
{
    Sprite& sprite = NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    r.SetColor(ColorRGBAf(0, 1, 0, 1));
    ASSERT_TRUE(queue.AddRenderer(r, 0.0f));
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.typeWordA, sprite.GetSpriteID());
    EXPECT_EQ(node.typeFlags, 1u);
    EXPECT_EQ(node.prepareDraw, &DrawSpriteDynamic);
    EXPECT_EQ(node.batchDraw, &DrawSpriteBatch);
    EXPECT_EQ(node.cleanup, &ReleaseSpriteNode);
    EXPECT_EQ(node.GetLightProbeUsage(), 0u);
    const SpriteRenderNodeData* record = GetSpriteNodeData(node);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetSpriteNodeColor(*record), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(record->mesh, &sprite.GetRenderData().GetMesh());
}

TEST_F(SpriteRendererTest, TheInstancedPackingTellsItsNodesFromOtherRenderersNodes)
{
    NewSprite(spriteA);
    SpriteRenderer& drawn = NewRenderer(spriteA);
    ASSERT_EQ(Prepare({&drawn}, false, nullptr, {0}), 1u);
    TestRenderer* other = CreateObject<TestRenderer>();
    ASSERT_TRUE(queue.AddRenderer(*other, 1.0f, nullptr));
    ASSERT_EQ(queue.GetNodeCount(), 2u);

    orvan::test::LogCapture log;
    EXPECT_TRUE(CheckSpriteInstancing(BatchItem{0, 0, {}}, queue.GetNodes()));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(CheckSpriteInstancing(BatchItem{1, 0, {}}, queue.GetNodes()));
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined."});
    EXPECT_EQ(log.Entries()[0].instanceID, other->GetInstanceID());
    queue.Clear();
    DeleteObject(other);
}

TEST_F(SpriteRendererTest, MainThreadPassMakesOneNodePerDrawableSprite)
{
    Sprite& sprite = NewSprite(spriteA);
    SpriteRenderer& drawn = NewRenderer(spriteA);
    SpriteRenderer& withoutSprite = NewRenderer();
    SpriteRenderer& skipped = NewRenderer(spriteA);
    TestRenderer* other = CreateObject<TestRenderer>();
    SpriteRenderer& afterOther = NewRenderer(spriteA);

    EXPECT_EQ(Prepare({&drawn, &withoutSprite, &skipped, other, &afterOther}, false, nullptr, {0, 0, kVisibleItemSkip, 0, 0}), 1u);
    // The run of sprite renderers ends at the first renderer of another type.
    EXPECT_EQ(lastPosition, 3u);
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.typeWordA, sprite.GetSpriteID());
    EXPECT_EQ(node.typeFlags, 3u);
    EXPECT_EQ(node.instanceID, drawn.GetInstanceID());
    EXPECT_EQ(node.materialCount, 1);
    const SpriteRenderNodeData* record = GetSpriteNodeData(node);
    ASSERT_NE(record, nullptr);
    // The node holds one reference of each beside the sprite's own.
    EXPECT_EQ(record->mesh->refCount.load(), 2);
    EXPECT_EQ(record->buffers, sprite.GetRenderData().GetBuffers());
    EXPECT_EQ(record->buffers->refCount.load(), 2);
    EXPECT_TRUE(sprite.GetRenderData().IsReadyToDraw());
    queue.Clear();
    EXPECT_EQ(sprite.GetRenderData().GetMesh().refCount.load(), 1);
    EXPECT_EQ(sprite.GetRenderData().GetBuffers()->refCount.load(), 1);
    DeleteObject(other);
}

TEST_F(SpriteRendererTest, JobPassHandsBackWhatIsNotReady)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    dynamic_array<uint32_t> handedBack(kMemTempAlloc);
    // The first frame's sprite still needs its UVs and buffers.
    EXPECT_EQ(Prepare({&r}, true, &handedBack), 0u);
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(handedBack[0], 0u);
    EXPECT_EQ(Prepare({&r}, false), 1u);
    handedBack.clear();
    EXPECT_EQ(Prepare({&r}, true, &handedBack), 1u);
    EXPECT_TRUE(handedBack.empty());
    // A material that is not built yet sends it back too.
    r.SetMaterialID(55, 0);
    materials.materials[55].current = false;
    EXPECT_EQ(Prepare({&r}, true, &handedBack), 0u);
    EXPECT_EQ(handedBack.size(), 1u);
}

TEST_F(SpriteRendererTest, JobPassHandsBackASlicedMeshStillBeingBuilt)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    r.SetDrawMode(kSpriteDrawModeSliced);
    r.SetSize(Vector2f(3, 1));
    dynamic_array<uint32_t> handedBack(kMemTempAlloc);
    EXPECT_EQ(Prepare({&r}, true, &handedBack), 0u);
    EXPECT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(Prepare({&r}, false), 1u);
    EXPECT_EQ(GetSpriteNodeData(queue.GetNode(0))->mesh, &r.GetSlicedRenderData().GetMesh());
    handedBack.clear();
    EXPECT_EQ(Prepare({&r}, true, &handedBack), 1u);
}

TEST_F(SpriteRendererTest, IncompleteMeshesWarnEveryFrame)
{
    Sprite& sprite = NewSprite(spriteA, 8, 4, Vector2f(0.5f, 0.5f), 2);
    SpriteRenderer& r = NewRenderer(spriteA);
    orvan::test::LogCapture log;
    EXPECT_EQ(Prepare({&r}, false), 0u);
    EXPECT_EQ(Prepare({&r}, false), 0u);
    size_t warnings = 0;
    for (const std::string& line : log.FirstLines())
        warnings += line == kIncompleteMeshWarning;
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(sprite.GetRenderData().GetMesh().refCount.load(), 1);
}

TEST_F(SpriteRendererTest, PivotSortingCentresTheNodeBoundsOnThePivot)
{
    NewSprite(spriteA, 8, 4, Vector2f(0, 0));
    SpriteRenderer& simple = NewRenderer(spriteA);
    simple.SetSpriteSortPoint(1);
    SpriteRenderer& sliced = NewRenderer(spriteA);
    sliced.SetSpriteSortPoint(1);
    sliced.SetDrawMode(kSpriteDrawModeSliced);
    sliced.SetSize(Vector2f(2, 1));
    ASSERT_EQ(Prepare({&simple, &sliced}, false), 2u);
    // The sprite's pivot-centred box: (|0 - 0.5| + 0.5) times its size of (2, 1).
    EXPECT_EQ(queue.GetNode(0).localAABB.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(queue.GetNode(0).localAABB.m_Extent, Vector3f(2, 1, 0.1f));
    // The renderer's box (centre (1, 0.5), extent (1, 0.5)) re-centred on the lower left pivot.
    EXPECT_EQ(queue.GetNode(1).localAABB.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(queue.GetNode(1).localAABB.m_Extent, Vector3f(1, 0.5f, 0.1f));
}

TEST_F(SpriteRendererTest, AColourChangeReachesTheNextFramesNode)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    ASSERT_EQ(Prepare({&r}, false), 1u);
    EXPECT_EQ(GetSpriteNodeColor(*GetSpriteNodeData(queue.GetNode(0))), ColorRGBAf(1, 1, 1, 1));
    queue.Clear();
    r.SetColor(ColorRGBAf(1, 0, 0, 0.5f));
    ASSERT_EQ(Prepare({&r}, true), 1u);
    EXPECT_EQ(GetSpriteNodeColor(*GetSpriteNodeData(queue.GetNode(0))), ColorRGBAf(1, 0, 0, 0.5f));
}

TEST_F(SpriteRendererTest, TransformStepWritesMatricesAndTheSceneBounds)
{
    NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    ASSERT_TRUE(r.IsRegistered());
    Matrix4x4f first;
    first.SetIdentity();
    first.Get(0, 3) = 5.0f;
    first.Get(1, 1) = -3.0f;
    r.UpdateTransformInfo(first, 4u | 2u, 7);
    const TransformInfo& info = r.GetTransformInfo();
    EXPECT_EQ(info.previousWorldMatrix.Get(0, 3), 5.0f);
    EXPECT_EQ(info.transformType, 2u);
    EXPECT_EQ(info.worldAABB.m_Center, Vector3f(5, 0, 0));
    EXPECT_EQ(info.worldAABB.m_Extent, Vector3f(1, 1.5f, 0.1f));
    EXPECT_EQ(scene.Scene().GetNodeBounds(r.GetCullingSceneHandle()).m_Center, Vector3f(5, 0, 0));
    Matrix4x4f second = first;
    second.Get(0, 3) = 6.0f;
    r.UpdateTransformInfo(second, 0, 8);
    EXPECT_EQ(info.previousWorldMatrix.Get(0, 3), 5.0f);
    EXPECT_EQ(info.worldMatrix.Get(0, 3), 6.0f);
    // A second update in the same frame keeps the previous frame's matrix.
    r.UpdateTransformInfo(first, 0, 8);
    EXPECT_EQ(info.previousWorldMatrix.Get(0, 3), 5.0f);
}

TEST_F(SpriteRendererTest, RegisteredForNodePreparationOfItsType)
{
    const RenderNodePreparationEntry& entry = GetRenderNodePreparation(kRendererSprite);
    EXPECT_EQ(entry.mainThread, &PrepareSpriteNodesMainThread);
    EXPECT_EQ(entry.job, &PrepareSpriteNodesJob);
    EXPECT_EQ(entry.extra, nullptr);
    EXPECT_EQ(entry.flags, 0u);
}

// The stored sprite renderer fields after the sprite reference, computed by hand: colour, the two
// flips and their padding, draw mode, size, threshold, tile mode, the assigned flag and its
// padding, mask interaction and sort point.
TEST_F(SpriteRendererTest, StoredFieldsAfterTheSpriteMatchTheHandComputedBytes)
{
    SpriteRenderer& r = NewRenderer();
    r.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    r.SetFlipX(true);
    r.SetDrawMode(2);
    r.SetSize(Vector2f(2.0f, -1.0f));
    r.SetMaskInteraction(1);
    r.SetSpriteSortPoint(1);
    orvan::test::MemoryWriteTransfer writer;
    r.TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3F,  // m_Color
        0x01, 0x00, 0x00, 0x00,                                                                          // flips, align
        0x02, 0x00, 0x00, 0x00,                                                                          // m_DrawMode
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xBF,                                                  // m_Size
        0x00, 0x00, 0x00, 0x3F,                                                                          // threshold 0.5
        0x00, 0x00, 0x00, 0x00,                                                                          // m_SpriteTileMode
        0x00, 0x00, 0x00, 0x00,                                                                          // assigned, align
        0x01, 0x00, 0x00, 0x00,                                                                          // m_MaskInteraction
        0x01, 0x00, 0x00, 0x00,                                                                          // m_SpriteSortPoint
    };
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - std::ptrdiff_t(expected.size()), bytes.end()), expected);
}

TEST_F(SpriteRendererTest, ResetWithContextTakesTheDefaultSpriteMaterialAndTheSimpleMode)
{
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->SetSpritesDefaultMaterial(1234);
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    Sprite& sprite = NewSprite(spriteA, 8, 4);
    (void)sprite;
    SpriteRenderer& r = NewRenderer(spriteA);
    r.SetMaterialCount(3);
    r.SetDrawMode(kSpriteDrawModeSliced);
    r.SetSize(Vector2f(5, 5));
    r.SetSpriteSortPoint(1);
    r.ResetWithContext();
    EXPECT_EQ(r.GetMaterialCount(), 1);
    EXPECT_EQ(r.GetMaterialID(0), 1234);
    EXPECT_EQ(r.GetDrawMode(), kSpriteDrawModeSimple);
    EXPECT_EQ(r.GetSize(), Vector2f(2, 1));
    EXPECT_EQ(r.GetSpriteSortPoint(), 0);
    // A stored list of any other length is repaired to one material.
    r.SetMaterialCount(2);
    r.CheckConsistency();
    EXPECT_EQ(r.GetMaterialCount(), 1);
    SetGlobalManager(kGraphicsSettingsIndex, nullptr);
    settingsMade = settings;
}

TEST_F(SpriteRendererTest, ItsPropertySheetShowsTheSpritesTextureAndTheMaskInteraction)
{
    NewSprite(spriteA, 8, 4);
    SpriteRenderer& r = NewRenderer(spriteA);
    const ShaderPropertySheet* sheet = r.GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    FastPropertyName mainTex, texelSize, maskEnabled;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(texelSize, "_MainTex_TexelSize");
    InitFastPropertyName(maskEnabled, "_MaskInteractionEnabled");
    const Texture* texture = ResolveSpriteTexture(ResolveSprite(spriteA)->GetRenderData().texture);
    ASSERT_NE(texture, nullptr);
    const int texturePosition = sheet->FindProperty(mainTex, kShaderPropTexture);
    ASSERT_GE(texturePosition, 0);
    EXPECT_EQ(uint32_t(sheet->GetTextureValue(texturePosition).textureID), texture->GetTextureID());
    EXPECT_EQ(sheet->GetTextureValue(texturePosition).dimension, int32_t(kTexDim2D));
    const int sizePosition = sheet->FindProperty(texelSize, kShaderPropVector);
    ASSERT_GE(sizePosition, 0);
    EXPECT_EQ(sheet->GetVector(sizePosition), Vector4f(1.0f / 8.0f, 1.0f / 4.0f, 8.0f, 4.0f));
    const int maskPosition = sheet->FindProperty(maskEnabled, kShaderPropFloat);
    ASSERT_GE(maskPosition, 0);
    EXPECT_EQ(sheet->GetFloat(maskPosition), 0.0f);
    r.SetMaskInteraction(2);
    sheet = r.GetCustomProperties();
    EXPECT_EQ(sheet->GetFloat(sheet->FindProperty(maskEnabled, kShaderPropFloat)), 1.0f);
    EXPECT_NE(sheet->GetHash(), 0u);
}

// The reference remapping visits the renderer's references, then only the sprite, and writes it back.
TEST_F(SpriteRendererTest, RemapVisitsTheSpriteAfterTheRendererReferences)
{
    Sprite& sprite = NewSprite(spriteA);
    SpriteRenderer& r = NewRenderer(spriteA);
    r.SetMaterialID(21, 0);
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            seen.push_back(id);
            return id;
        }
    } recorder;
    ReferenceRemapTransfer remap(kCopyThroughMemory, &recorder, true);
    r.TransferRemap(remap);
    ASSERT_GE(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen.back(), sprite.GetInstanceID());
    EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), sprite.GetInstanceID()), 1);
    EXPECT_EQ(recorder.seen[recorder.seen.size() - 5], 21);
    EXPECT_EQ(r.GetSprite(), sprite.GetInstanceID());
}

// A preparation pass never writes past the nodes it was given; what does not fit is logged.
TEST_F(SpriteRendererTest, APreparationPassStopsAtItsNodeCapacity)
{
    NewSprite(spriteA);
    SpriteRenderer& first = NewRenderer(spriteA);
    SpriteRenderer& second = NewRenderer(spriteA);
    items = {VisibleRendererItem{&first, 0, 0}, VisibleRendererItem{&second, 0, 0}};
    RenderNodePreparationContext context;
    context.nodes = queue.AppendNodes(1);
    context.nodeCapacity = 1;
    context.items = items.data();
    context.itemCount = 2;
    context.arena = &queue.GetBuffer();
    orvan::test::LogCapture log;
    PrepareSpriteNodesMainThread(context);
    EXPECT_EQ(context.nodeIndex, 1u);
    EXPECT_EQ(context.position, 1u);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_EQ(queue.GetNode(0).instanceID, first.GetInstanceID());
}

namespace sprite_renderer_binding_tests
{
struct RecordingSpriteAnimation final : IAnimation
{
    void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) override
    {
        registeredType = type;
        registeredNumber = customBindingType;
        registered = binding;
    }
    const TypeDescriptor* registeredType = nullptr;
    int registeredNumber = 0;
    IAnimationBinding* registered = nullptr;
};
}

TEST_F(SpriteRendererTest, SpriteSheetCurvesBindOnlyTheSpriteAndSetItThroughTheRenderer)
{
    using sprite_renderer_binding_tests::RecordingSpriteAnimation;
    UnregisterSpriteRendererAnimationBinding();
    IAnimation* previous = SetAnimationInterface(nullptr);
    RegisterSpriteRendererAnimationBinding();
    EXPECT_EQ(GetSpriteRendererAnimationBinding(), nullptr) << "no animation module, no binding";
    RecordingSpriteAnimation animation;
    SetAnimationInterface(&animation);
    RegisterSpriteRendererAnimationBinding();
    ASSERT_NE(animation.registered, nullptr);
    EXPECT_EQ(animation.registeredNumber, 23);
    EXPECT_EQ(animation.registeredType, SpriteRenderer::GetClassTypeStatic());
    IAnimationBinding& binding = *animation.registered;

    struct Case
    {
        const char* attribute;
        bool objectReference;
        bool binds;
    };
    const Case cases[] = {{"m_Sprite", true, true}, {"m_Sprite", false, false}, {"m_Color", true, false}, {"m_Color", false, false}};
    for (const Case& c : cases)
    {
        GenericBinding generic;
        generic.attribute = 99;
        EXPECT_EQ(binding.GenerateBinding(core::string(c.attribute), c.objectReference, generic), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, 0u);
        }
    }

    NewSprite(spriteA, 8.0f, 4.0f);
    SpriteRenderer& r = NewRenderer();
    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_Sprite"), true, generic));
    ResolvedBinding bound;
    EXPECT_EQ(binding.BindValue(r, generic, bound), Sprite::GetClassTypeStatic());
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    binding.SetPPtrValue(bound, spriteA);
    EXPECT_EQ(r.GetSprite(), spriteA);
    EXPECT_EQ(binding.GetPPtrValue(bound), spriteA);
    // A renderer that had no sprite takes the sprite's size (8 x 4 pixels at 4 per unit).
    EXPECT_EQ(r.GetSize(), Vector2f(2.0f, 1.0f));
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);

    UnregisterSpriteRendererAnimationBinding();
    EXPECT_EQ(GetSpriteRendererAnimationBinding(), nullptr);
    SetAnimationInterface(previous);
}
