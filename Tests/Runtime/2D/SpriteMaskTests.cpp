/*
 * Checks how sprite masks become render nodes and what those nodes ask of the graphics device. The
 * fixture installs a recording device as the global one, builds masks on an 8 x 8 sprite and runs
 * a preparation pass over them. The main-thread pass writes a back and a front node into the
 * shared queue, while the job pass only reports item indices. Tests then compare queue contents,
 * sorting keys, bound stencil states and recorded draws. The device must be installed before
 * sprites are made, and the queue emptied before the device is taken away.
 */
#include "Runtime/2D/Mask/SpriteMask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace sprite_mask_tests
{
// One bit per vertex channel; the draws below receive it as the id of the applied pass.
constexpr uint32_t kMaskPositionUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// Keeps the stencil states the device makes and the ones the draws bind.
class MaskDrawDevice : public orvan::test::GeometryTestDevice
{
public:
    DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override
    {
        ++madeStencilStates;
        return GeometryTestDevice::MakeStencilStateObject(state);
    }
    void ApplyStencilState(const DeviceStencilState* state, int reference) override
    {
        // Kept as text in call order, so one comparison covers both the operation and the sequence
        // of binds.
        bound.push_back("pass " + std::to_string(state->sourceState.stencilPassOpFront) + " ref " + std::to_string(reference));
        GeometryTestDevice::ApplyStencilState(state, reference);
    }
    int madeStencilStates = 0;
    std::vector<std::string> bound;
};

class SpriteMaskTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        static const bool s_Names = (InitializeFastPropertyNames(), true);
        (void)s_Names;
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        // Drops stencil states cached for an earlier test's device, so the count of states made
        // starts from nothing here.
        ForgetSpriteMaskDeviceState();
        texture = assets->AddTexture(8, 8);
        orvan::test::SpriteMeshShape shape;
        shape.rect = Rectf(0, 0, 8, 8);
        shape.pivot = Vector2f(0.5f, 0.5f);
        sprite = assets->AddSprite(texture, shape).GetInstanceID();
    }
    void TearDown() override
    {
        // Nodes are dropped while the recording device is still the global one; the previous
        // device comes back last.
        queue.Clear();
        GameObjectTestFixture::TearDown();
        assets.reset();
        ForgetSpriteMaskDeviceState();
        SetGfxDeviceInstance(m_Previous);
    }

    // Passing 0 gives a mask without a sprite, which the tests use as the item that makes no node.
    SpriteMask& NewMask(int32_t maskSprite)
    {
        GameObject* go = Root("Mask");
        SpriteMask* mask = CreateObject<SpriteMask>();
        mask->Reset();
        mask->SetMaterialCount(1);
        go->AppendComponent(*mask);
        mask->SetSprite(maskSprite);
        mask->AwakeAfterLoad(kDefaultAwakeFromLoad);
        mask->UpdateSortingKey();
        return *mask;
    }

    // Runs a preparation pass with room for two nodes per item, as the queue build reserves.
    uint32_t Prepare(const std::vector<BaseRenderer*>& renderers, bool job, dynamic_array<uint32_t>* handedBack = nullptr)
    {
        items.clear();
        for (BaseRenderer* renderer : renderers)
            items.push_back(VisibleRendererItem{renderer, 0, 0});
        // The context indexes nodes from the start of the queue, so the pointer to the appended
        // block is moved back by the count already there. With 2 nodes queued and 1 item, first is
        // 2, the capacity is 4 and writing starts at index 2.
        const size_t first = queue.GetNodeCount();
        RenderNodePreparationContext context;
        context.nodes = queue.AppendNodes(2 * items.size()) - first;
        context.nodeCapacity = uint32_t(first + 2 * items.size());
        context.nodeIndex = uint32_t(first);
        context.items = items.data();
        context.itemCount = uint32_t(items.size());
        context.arena = &queue.GetBuffer();
        context.handedBack = handedBack;
        if (job)
            HandBackSpriteMaskNodes(context);
        else
            PrepareSpriteMaskNodesMainThread(context);
        // The pass has advanced nodeIndex past the last node it wrote, so this cuts off reserved
        // slots left unused. A mask plus an empty mask reserve 4 slots and keep 2.
        queue.TruncateNodes(context.nodeIndex);
        return context.nodeIndex - uint32_t(first);
    }

    // Declared ahead of the assets and the queue, so it is destroyed after them.
    MaskDrawDevice device;
    std::unique_ptr<orvan::test::SpriteTestAssets> assets = std::make_unique<orvan::test::SpriteTestAssets>();
    int32_t texture = 0;
    int32_t sprite = 0;
    CullingSceneTestScope scene;
    FakeRenderNodeMaterials materials;
    RenderNodeQueue queue;
    std::vector<VisibleRendererItem> items;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(SpriteMaskTest, RegisteredAsType9WithTwoNodesPerItem)
{
    SpriteMask* mask = CreateObject<SpriteMask>();
    EXPECT_EQ(mask->GetRendererType(), 9u);
    EXPECT_EQ(SpriteMask::GetClassTypeStatic()->persistentTypeID, 331);
    EXPECT_FLOAT_EQ(mask->GetAlphaCutoff(), 0.2f);
    EXPECT_EQ(mask->GetSortingRangeCount(), 2);
    const RenderNodePreparationEntry& entry = GetRenderNodePreparation(9);
    EXPECT_EQ(entry.mainThread, &PrepareSpriteMaskNodesMainThread);
    EXPECT_EQ(entry.job, &HandBackSpriteMaskNodes);
    // This flag goes with the two slots per item that Prepare reserves; masking the value leaves
    // other flags free.
    EXPECT_EQ(entry.flags & kRenderNodePreparationTwoNodesPerItem, kRenderNodePreparationTwoNodesPerItem);
    DeleteObject(mask);
}

TEST_F(SpriteMaskTest, TheCutoffIsClampedAndTheBackPointNeverSortsAfterTheFront)
{
    struct CutoffCase
    {
        float stored, kept;
    };
    SpriteMask& mask = NewMask(sprite);
    for (const CutoffCase c : {CutoffCase{-1.0f, 0.0f}, CutoffCase{0.5f, 0.5f}, CutoffCase{2.0f, 1.0f}})
    {
        mask.SetAlphaCutoff(c.stored);
        mask.CheckConsistency();
        EXPECT_EQ(mask.GetAlphaCutoff(), c.kept) << c.stored;
    }

    // Without a custom range the mask spans the whole queue.
    EXPECT_EQ(uint32_t(mask.GetSortingData(SpriteMask::kBackRange)), 0u);
    EXPECT_EQ(uint32_t(mask.GetSortingData(SpriteMask::kFrontRange)), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(mask.GetSortingData(SpriteMask::kBackRange) >> 32), 0xFFFFF000u);

    mask.SetCustomRangeActive(true);
    // The low 16 bits hold the order plus 0x8000, so signed orders compare correctly as unsigned
    // keys: order 0 gives 0x8000, and order -1 below gives 0x7FFF.
    EXPECT_EQ(uint32_t(mask.GetSortingData(SpriteMask::kBackRange)), 0x80008000u);
    mask.SetRangeSortingOrder(SpriteMask::kFrontRange, -1);
    EXPECT_EQ(uint32_t(mask.GetSortingData(SpriteMask::kFrontRange)), 0x80007FFFu);
    EXPECT_EQ(mask.GetRangeSortingOrder(SpriteMask::kBackRange), -1) << "the back point is pulled down to the front";
    // Asking for 5 while the front is at -1 stores -1, since the back point is limited by the
    // front and not the other way round.
    mask.SetRangeSortingOrder(SpriteMask::kBackRange, 5);
    EXPECT_EQ(mask.GetRangeSortingOrder(SpriteMask::kBackRange), -1);
    EXPECT_EQ(mask.GetRangeSortingOrder(SpriteMask::kFrontRange), -1) << "the front point is never pushed up";

    // Capturing starts after the valid changes, so the single entry must come from the unknown
    // layer id.
    orvan::test::LogCapture log;
    mask.SetRangeSortingLayerID(SpriteMask::kFrontRange, 12345);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
        "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list). UniqueID : 12345 Node : 1");
}

TEST_F(SpriteMaskTest, AVisibleMaskMakesItsBackThenItsFrontNode)
{
    SpriteMask& mask = NewMask(sprite);
    SpriteMask& empty = NewMask(0);
    ASSERT_EQ(Prepare({&mask, &empty}, false), 2u);
    const RenderNode& back = queue.GetNode(0);
    const RenderNode& front = queue.GetNode(1);
    EXPECT_EQ(back.sortingKey, 0u);
    EXPECT_EQ(front.sortingKey, 0xFFFFFFFFu);
    for (const RenderNode* node : {&back, &front})
    {
        EXPECT_EQ(node->prepareDraw, &DrawSpriteMaskNode);
        EXPECT_EQ(node->batchDraw, nullptr) << "masks are never batched";
        EXPECT_EQ(node->typeFlags, 0u);
        EXPECT_EQ(node->instanceID, mask.GetInstanceID());
        ASSERT_NE(GetSpriteNodeData(*node), nullptr);
        EXPECT_NE(GetSpriteNodeData(*node)->mesh, nullptr);
    }

    // The job pass builds nothing and hands every mask with a sprite back.
    dynamic_array<uint32_t> handedBack(kMemTempAlloc);
    EXPECT_EQ(Prepare({&mask, &empty}, true, &handedBack), 0u);
    // The list holds indices into the items, not node indices: 0 is the mask with a sprite, and
    // item 1 is left out because it has none.
    EXPECT_EQ(std::vector<uint32_t>(handedBack.begin(), handedBack.end()), (std::vector<uint32_t>{0}));
}

TEST_F(SpriteMaskTest, TheBackDrawIncrementsAndTheFrontDecrementsWithReferenceZero)
{
    SpriteMask& mask = NewMask(sprite);
    ASSERT_EQ(Prepare({&mask}, false), 2u);
    CreateSpriteMaskDeviceState(device);
    EXPECT_EQ(device.madeStencilStates, 2);
    CreateSpriteMaskDeviceState(device);
    EXPECT_EQ(device.madeStencilStates, 2) << "the states are made once per device";
    ASSERT_NE(GetSpriteMaskIncrementState(), nullptr);
    // A baseline, so that draws recorded earlier don't count towards the two expected below.
    const size_t drawsBefore = device.draws.size();
    DrawSpriteMaskNode(queue.GetNodes(), 0, int32_t(kMaskPositionUV), 0);
    DrawSpriteMaskNode(queue.GetNodes(), 1, int32_t(kMaskPositionUV), 0);
    // Pass operation 3 belongs to the increment state and 4 to the decrement state. Whatever is
    // sorted between the two nodes sees the stencil value raised by one where the mask was drawn,
    // and the front draw lowers it again.
    EXPECT_EQ(device.bound, (std::vector<std::string>{"pass 3 ref 0", "pass 4 ref 0"}));
    ASSERT_EQ(device.draws.size(), drawsBefore + 2);
    // Both draw the sprite's own uploaded buffers with its sub-mesh's indices.
    const SpriteRenderNodeData* record = GetSpriteNodeData(queue.GetNode(0));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->buffers, nullptr);
    for (size_t d = drawsBefore; d < device.draws.size(); ++d)
    {
        const orvan::test::RecordedDraw& draw = device.draws[d];
        EXPECT_EQ(draw.indexBuffer, record->buffers->indexBuffer);
        ASSERT_FALSE(draw.streams.empty());
        EXPECT_EQ(draw.streams[0], record->buffers->streams[0].buffer);
        ASSERT_EQ(draw.ranges.size(), 1u);
        EXPECT_EQ(draw.ranges[0].indexCount, record->mesh->m_SubMeshes[0].indexCount);
    }

    // The comparison lets every pixel through, and the keep operations leave the stencil value
    // alone on failure, so the count changes only where the pass operation runs.
    for (bool increment : {true, false})
    {
        const GfxStencilState state = MakeSpriteMaskStencilDescription(increment);
        EXPECT_EQ(state.stencilEnable, 1);
        EXPECT_EQ(state.readMask, 0xFF);
        EXPECT_EQ(state.writeMask, 0xFF);
        EXPECT_EQ(state.stencilFuncFront, kFuncAlways);
        EXPECT_EQ(state.stencilFuncBack, kFuncAlways);
        EXPECT_EQ(state.stencilPassOpBack, increment ? kStencilOpIncrSat : kStencilOpDecrSat);
        EXPECT_EQ(state.stencilFailOpFront, kStencilOpKeep);
        EXPECT_EQ(state.stencilZFailOpBack, kStencilOpKeep);
    }
}

TEST_F(SpriteMaskTest, TheSingleRendererEntryMakesTheFrontNodeOnly)
{
    SpriteMask& mask = NewMask(sprite);
    // One slot is enough here: this entry point makes one node, and the key 0xFFFFFFFF shows that
    // it is the front one.
    RenderNode* nodes = queue.AppendNodes(1);
    RenderNodePrepareContext context;
    context.nodeIndex = 0;
    context.buffer = &queue.GetBuffer();
    context.queue = &queue;
    ASSERT_EQ(mask.BuildRenderNode(nodes, context), 0u);
    EXPECT_EQ(queue.GetNode(0).sortingKey, 0xFFFFFFFFu);
    EXPECT_EQ(queue.GetNode(0).typeWordC, 0u);
    SpriteMask& empty = NewMask(0);
    // Without a sprite the call reports kNoRenderNode instead of an index, so a caller must
    // compare the result before using it.
    EXPECT_EQ(empty.BuildRenderNode(queue.GetNodes(), context), kNoRenderNode);
}

TEST_F(SpriteMaskTest, NoHeapAllocationPerMaskOnceTheBufferHasPages)
{
    SpriteMask& mask = NewMask(sprite);
    ASSERT_TRUE(queue.Reserve(16));
    const std::vector<BaseRenderer*> visible{&mask};
    items.reserve(4);
    // A warm-up pass that lets the node buffer get its pages. The queue is not cleared afterwards,
    // so the counted pass appends nodes 2 and 3 within the 16 reserved; the renderer list is built
    // beforehand to keep its own allocation out of the count.
    ASSERT_EQ(Prepare(visible, false), 2u);
    orvan::test::AllocationCounter counter;
    ASSERT_EQ(Prepare(visible, false), 2u);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
}

TEST_F(SpriteMaskTest, StoredFieldsReadBackThroughBothReads)
{
    SpriteMask& mask = NewMask(sprite);
    mask.SetAlphaCutoff(0.75f);
    mask.SetCustomRangeActive(true);
    // The front order goes first. Setting the back to 3 while the front was still 0 would pull it
    // down to 0, and the stored value would differ from the one meant here.
    mask.SetRangeSortingOrder(SpriteMask::kFrontRange, 9);
    mask.SetRangeSortingOrder(SpriteMask::kBackRange, 3);
    mask.SetSpriteSortPoint(1);
    orvan::test::CreatedObjects<SpriteMask> copies;
    orvan::test::ExpectRoundTrips(mask, copies, "SpriteMask");
    const TypeTree tree = orvan::test::OwnTypeTree(mask, "SpriteMask");
    std::vector<std::string> names = orvan::test::TopLevelFieldNames(tree);
    // The mask's own fields are the last eight at the top level; the names before them are not
    // compared.
    const std::vector<std::string> own(names.end() - 8, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"m_Sprite", "m_MaskAlphaCutoff", "m_FrontSortingLayer", "m_BackSortingLayer", "m_FrontSortingOrder",
                       "m_BackSortingOrder", "m_IsCustomRangeActive", "m_SpriteSortPoint"}));
    // The four names looked up in this loop are already required by the list above, so the flag
    // checks can't pass merely because a field is absent.
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        const std::string name = tree.GetFieldName(node);
        if (name == "m_FrontSortingOrder" || name == "m_BackSortingLayer")
        {
            EXPECT_EQ(node.m_MetaFlag & 1u, 1u) << name;
        }
        if (name == "m_IsCustomRangeActive" || name == "m_SpriteSortPoint")
        {
            EXPECT_EQ(node.m_MetaFlag & 0x800000u, 0x800000u) << name;
        }
    }
}
}
