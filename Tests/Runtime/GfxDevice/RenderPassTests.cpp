/*
 * Runs render passes through the device's validating entry points and checks what the emulation
 * turns them into: target binds, clears, resolves and published input textures.
 * PassRecordingDevice overrides the virtual calls that the emulation ends in and stores their
 * arguments, so the tests read results from its vectors. A pass is begun, stepped once for each
 * further subpass and then ended; ending performs the resolves and sets the current subpass back
 * to -1. The validation tests feed in bad setups and expect one exact log message with no bind.
 * The service hooks are global, so the test that installs them also clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

namespace
{
// Holds the arguments of one clear by value, so they can be checked after the pass has moved on.
struct ClearCall
{
    uint32_t flags;
    ColorRGBAf color;
    float depth;
    uint32_t stencil;
};

// Keeps what the emulation binds, clears and resolves.
class PassRecordingDevice : public NullGfxDevice
{
public:
    // The setup is copied, but the surfaces in it stay pointers to the test's own locals. Tests
    // can therefore compare addresses, and the surfaces have to outlive the checks.
    void SetRenderTargets(const RenderTargetSetup& setup) override { targets.push_back(setup); }
    void ClearTargets(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        clears.push_back({flags, color, depth, stencil});
    }
    // Pairs are kept as source first, destination second; the depth variant below does the same in
    // its own list.
    void ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination) override { resolves.emplace_back(source, destination); }
    void ResolveDepthToTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        depthResolves.emplace_back(source, destination);
    }

    // On a fresh device a pass adds one entry per subpass entered, so the index here equals the
    // subpass index.
    std::vector<RenderTargetSetup> targets;
    std::vector<ClearCall> clears;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> depthResolves;
};

// Everything not set here is zero, so resolveSurface is null until a test fills it in. Size and
// sample count are narrowed to 16 and 8 bits, which bounds the values a test may pass.
RenderSurfaceBase MakeSurface(bool color, int size, int samples = 1, TextureID texture = 0)
{
    RenderSurfaceBase surface = {};
    surface.colorSurface = color ? 1 : 0;
    surface.width = static_cast<uint16_t>(size);
    surface.height = static_cast<uint16_t>(size);
    surface.samples = static_cast<uint8_t>(samples);
    surface.textureID = texture;
    return surface;
}

// Clear value and target selection keep their defaults; a test that needs others sets them on the
// result, before or after adding it to the pass.
RenderPassAttachment Attach(RenderSurfaceBase* surface, int32_t load, int32_t store)
{
    RenderPassAttachment attachment;
    attachment.surface = surface;
    attachment.loadAction = load;
    attachment.storeAction = store;
    return attachment;
}

// The numbers are indices into the pass's attachments and are not checked here, so a test can pass
// -1 or an index past the end to provoke a rejection. A depthFlag of 1 later appears as the extra
// 0x40 in the flags of the bound setup.
RenderPassSubPass SubPass(std::initializer_list<int32_t> colors, std::initializer_list<int32_t> inputs = {}, uint8_t depthFlag = 0)
{
    RenderPassSubPass subPass;
    for (int32_t c : colors)
        subPass.colors.push_back(c);
    for (int32_t i : inputs)
        subPass.inputs.push_back(i);
    subPass.depthFlag = depthFlag;
    return subPass;
}

// With one subpass the first and last use coincide, so the attachment's own load and store actions
// reach the bind unchanged. The clear itself is a separate call after it.
TEST(RenderPassEmulationTest, SingleSubpassClearBindsClearDontCareAndClearsOnce)
{
    PassRecordingDevice device;
    RenderSurfaceBase color = MakeSurface(true, 64);
    RenderPassSetup pass;
    RenderPassAttachment attachment = Attach(&color, kLoadActionClear, kStoreActionDontCare);
    attachment.clearValue.color[0] = 0.25f;
    attachment.clearValue.color[3] = 1.0f;
    // Slice 3, mip 2 and face 5 are all different, so a mix-up of the packed fields would show in
    // the setup checks below.
    attachment.targetSelection = PackTargetSelection(3, 2, 5);
    pass.attachments.push_back(attachment);
    pass.subPasses.push_back(SubPass({0}));

    device.ValidateAndBeginRenderPass(pass);
    ASSERT_EQ(device.targets.size(), 1u);
    const RenderTargetSetup& setup = device.targets[0];
    EXPECT_EQ(setup.colorCount, 1);
    EXPECT_EQ(setup.color[0], &color);
    EXPECT_EQ(setup.depth, nullptr);
    EXPECT_EQ(setup.flags, 0x20u);
    EXPECT_EQ(setup.colorLoadAction[0], kLoadActionClear);
    EXPECT_EQ(setup.colorStoreAction[0], kStoreActionDontCare);
    EXPECT_EQ(setup.depthSlice, 3);
    EXPECT_EQ(setup.mipLevel, 2);
    EXPECT_EQ(setup.cubeFace, 5);
    // The first remembered target value is the cube face, not the slice or the mip.
    EXPECT_EQ(device.GetRenderTargetValues()[0], 5);
    ASSERT_EQ(device.clears.size(), 1u);
    // Only the colour bit is set, because the pass has no depth attachment.
    EXPECT_EQ(device.clears[0].flags, 1u);
    EXPECT_EQ(device.clears[0].color.r, 0.25f);
    EXPECT_EQ(device.clears[0].color.a, 1.0f);
    EXPECT_EQ(device.GetCurrentSubpass(), 0);
    device.ValidateAndEndRenderPass();
    EXPECT_EQ(device.GetCurrentSubpass(), -1);
}

// An attachment's load action applies in its first subpass and becomes a plain load afterwards.
// Its store action applies in its last use; before that the contents must be stored, or a later
// subpass would read undefined pixels. Being read as an input counts as a use: b is drawn in
// subpass 0 and read in 2, so 0 has to store it despite the don't care.
TEST(RenderPassEmulationTest, ActionsResolveAcrossSubpassesByFirstLastAndInputUse)
{
    PassRecordingDevice device;
    RenderSurfaceBase a = MakeSurface(true, 64);
    RenderSurfaceBase b = MakeSurface(true, 64);
    RenderSurfaceBase depth = MakeSurface(false, 64);
    RenderPassSetup pass;
    pass.attachments.push_back(Attach(&a, kLoadActionClear, kStoreActionDontCare)); // colour in 0 and 1
    pass.attachments.push_back(Attach(&b, kLoadActionDontCare, kStoreActionDontCare)); // colour in 0, read in 2
    pass.attachments.push_back(Attach(&depth, kLoadActionClear, kStoreActionDontCare));
    // Depth 1 and stencil 7 must arrive unchanged in the single clear call checked further down.
    pass.attachments[2].clearValue.depthStencil.depth = 1.0f;
    pass.attachments[2].clearValue.depthStencil.stencil = 7;
    // Depth belongs to the whole pass and not to a subpass, so it is bound in all three although
    // no subpass lists index 2.
    pass.depthAttachment = 2;
    pass.subPasses.push_back(SubPass({0, 1}));
    pass.subPasses.push_back(SubPass({0}, {}, 1));
    pass.subPasses.push_back(SubPass({0}, {1}));

    device.ValidateAndBeginRenderPass(pass);
    device.ValidateAndNextSubPass();
    device.ValidateAndNextSubPass();
    ASSERT_EQ(device.targets.size(), 3u);

    // Subpass 0: both cleared/don't-care-loaded in their first use; stored because used later.
    EXPECT_EQ(device.targets[0].colorLoadAction[0], kLoadActionClear);
    EXPECT_EQ(device.targets[0].colorStoreAction[0], kStoreActionStore);
    EXPECT_EQ(device.targets[0].colorLoadAction[1], kLoadActionDontCare);
    EXPECT_EQ(device.targets[0].colorStoreAction[1], kStoreActionStore); // read as input later
    // Subpass 1 and 2: loaded; the last use of a keeps don't care.
    EXPECT_EQ(device.targets[1].colorLoadAction[0], kLoadActionLoad);
    EXPECT_EQ(device.targets[1].colorStoreAction[0], kStoreActionStore);
    EXPECT_EQ(device.targets[2].colorLoadAction[0], kLoadActionLoad);
    EXPECT_EQ(device.targets[2].colorStoreAction[0], kStoreActionDontCare);
    // Depth: cleared in 0, loaded after; stored until the last subpass.
    const uint8_t expectedDepthLoad[] = {kLoadActionClear, kLoadActionLoad, kLoadActionLoad};
    const uint8_t expectedDepthStore[] = {kStoreActionStore, kStoreActionStore, kStoreActionDontCare};
    // Only subpass 1 was made with a depthFlag of 1, which turns 0x20 into 0x60.
    const uint32_t expectedFlags[] = {0x20u, 0x60u, 0x20u};
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ(device.targets[j].depth, &depth) << j;
        EXPECT_EQ(device.targets[j].depthLoadAction, expectedDepthLoad[j]) << j;
        EXPECT_EQ(device.targets[j].depthStoreAction, expectedDepthStore[j]) << j;
        EXPECT_EQ(device.targets[j].flags, expectedFlags[j]) << j;
    }
    // One combined clear, in subpass 0 only.
    ASSERT_EQ(device.clears.size(), 1u);
    // Attachment a asks for a colour clear and the depth surface for depth and stencil, so one
    // call carries all three bits: 1 for colour, as in the single subpass test, plus 6 for the
    // other two.
    EXPECT_EQ(device.clears[0].flags, 7u);
    EXPECT_EQ(device.clears[0].depth, 1.0f);
    EXPECT_EQ(device.clears[0].stencil, 7u);

    LogCapture log;
    // Stepping past the end logs and binds nothing, yet the index still moves from 2 to 3. The
    // pass counts as open until it is ended, so the end below is accepted and resets the index to
    // -1.
    device.ValidateAndNextSubPass();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"NextSubPass: Already at the last subpass"});
    EXPECT_EQ(device.targets.size(), 3u);
    EXPECT_EQ(device.GetCurrentSubpass(), 3);
    device.ValidateAndEndRenderPass();
    EXPECT_EQ(device.GetCurrentSubpass(), -1);
}

// The service hook is a plain function pointer without a context argument, so its calls are
// collected in a global. A test that uses it clears it first.
std::vector<std::pair<int32_t, TextureID>> g_Published;
void RecordGlobalTexture(int32_t name, TextureID texture) { g_Published.emplace_back(name, texture); }
// Turns the last character into an id, so a name ending in 0 becomes 100 and one ending in 1
// becomes 101. The name must not be empty, since the index is its length minus one.
int32_t FakeInputName(const char* name) { return 100 + (name[std::string(name).size() - 1] - '0'); }

// The position in the subpass's input list picks the shader name, and the attachment index at that
// position picks the texture.
TEST(RenderPassEmulationTest, InputsArePublishedInTheOrderOfTheSubpassInputList)
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    // The lookup hook is present only while the device is constructed. The ids 100 and 101 still
    // turn up later, so the device has to resolve its input names in the constructor and keep
    // them.
    services.lookupPropertyName = &FakeInputName;
    PassRecordingDevice device;
    services.lookupPropertyName = nullptr;
    services.setGlobalShaderTexture = &RecordGlobalTexture;
    g_Published.clear();

    RenderSurfaceBase a = MakeSurface(true, 32, 1, 41);
    RenderSurfaceBase b = MakeSurface(true, 32, 1, 42);
    RenderSurfaceBase c = MakeSurface(true, 32, 1, 43);
    RenderPassSetup pass;
    for (RenderSurfaceBase* s : {&a, &b, &c})
        pass.attachments.push_back(Attach(s, kLoadActionLoad, kStoreActionStore));
    // This subpass reads no inputs, so beginning the pass must publish nothing.
    pass.subPasses.push_back(SubPass({0, 1}));
    pass.subPasses.push_back(SubPass({2}, {1, 0}));
    device.ValidateAndBeginRenderPass(pass);
    EXPECT_TRUE(g_Published.empty());
    device.ValidateAndNextSubPass();
    // Input list {1, 0}: position 0 has id 100 and reads attachment 1, which is b with texture 42;
    // position 1 has id 101 and reads attachment 0, which is a with texture 41. Publishing in
    // attachment order would swap the textures.
    const std::vector<std::pair<int32_t, TextureID>> expected = {{100, 42u}, {101, 41u}};
    EXPECT_EQ(g_Published, expected);
    device.ValidateAndEndRenderPass();
    services.setGlobalShaderTexture = nullptr;
}

// Four attachments cover the outcomes at the end of a pass: a colour resolve, a missing
// destination, a surface with one sample and a depth resolve.
TEST(RenderPassEmulationTest, EndResolvesRequestedAttachmentsAndReportsTheOnesItCannot)
{
    PassRecordingDevice device;
    RenderSurfaceBase colorTarget = MakeSurface(true, 64);
    RenderSurfaceBase depthTarget = MakeSurface(false, 64);
    RenderSurfaceBase msaaColor = MakeSurface(true, 64, 4);
    msaaColor.resolveSurface = &colorTarget;
    RenderSurfaceBase msaaDepth = MakeSurface(false, 64, 4);
    msaaDepth.resolveSurface = &depthTarget;
    // Starts with four samples like the others to get through begin. The pass keeps a pointer to
    // it, so the later change to one sample is what the end of the pass sees.
    RenderSurfaceBase singleSampled = MakeSurface(true, 64, 4);
    RenderSurfaceBase noTarget = MakeSurface(true, 64, 4);
    singleSampled.resolveSurface = &colorTarget;

    RenderPassSetup pass;
    pass.attachments.push_back(Attach(&msaaColor, kLoadActionLoad, kStoreActionResolve));
    pass.attachments.push_back(Attach(&noTarget, kLoadActionLoad, kStoreActionStoreAndResolve));
    pass.attachments.push_back(Attach(&singleSampled, kLoadActionLoad, kStoreActionResolve));
    pass.attachments.push_back(Attach(&msaaDepth, kLoadActionLoad, kStoreActionStoreAndResolve));
    pass.depthAttachment = 3;
    pass.subPasses.push_back(SubPass({0, 1, 2}));
    device.ValidateAndBeginRenderPass(pass);
    // Resolves wait for the end of the pass: within it the contents are stored.
    ASSERT_EQ(device.targets.size(), 1u);
    // Attachments 0 and 2 ask for a resolve only, but they are stored as well, because their
    // samples must survive until the resolve at the end.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(device.targets[0].colorStoreAction[i], kStoreActionStore) << i;
    EXPECT_EQ(device.targets[0].depthStoreAction, kStoreActionStore);

    // Sample counts must match at begin, so the single-sampled case is made after validation.
    singleSampled.samples = 1;

    LogCapture log;
    device.ValidateAndEndRenderPass();
    // Messages come in attachment order, 1 before 2. Neither error stops the loop: depth, at index
    // 3, is still resolved afterwards.
    const std::vector<std::string> expected = {
        "Error: Attempting to resolve render surface with no resolve target specified.",
        "Error: Attempting to resolve a render surface that isn't antialiased.",
    };
    EXPECT_EQ(log.Messages(), expected);
    // Only msaaColor gets through on the colour side. Together with the depth entry this shows
    // that both resolve actions, with and without store, lead to a resolve.
    ASSERT_EQ(device.resolves.size(), 1u);
    EXPECT_EQ(device.resolves[0].first, &msaaColor);
    EXPECT_EQ(device.resolves[0].second, &colorTarget);
    ASSERT_EQ(device.depthResolves.size(), 1u);
    EXPECT_EQ(device.depthResolves[0].first, &msaaDepth);
}

// Builds a pass from a small table and names the message the validating entry must post.
struct RejectCase
{
    // Printed with a failed check to tell which row of the table broke.
    const char* name;
    RenderPassSetup pass;
    // Compared as the complete log, so a second message or different wording fails the case.
    std::string message;
};

// A rejected pass must leave the device as if begin had not been called: no current subpass, no
// bind and no stored attachments.
TEST(RenderPassValidationTest, RejectedPassesLogTheirMessageAndChangeNothing)
{
    // The table's passes hold pointers to these surfaces. They differ in size, sample count or
    // kind, so that a pair of them breaks a single matching rule.
    static RenderSurfaceBase color512 = MakeSurface(true, 512);
    static RenderSurfaceBase color256 = MakeSurface(true, 256);
    static RenderSurfaceBase msaa512 = MakeSurface(true, 512, 4);
    static RenderSurfaceBase depth512 = MakeSurface(false, 512);
    // A depth index of -1 means that the pass has no depth attachment.
    auto pass = [](std::vector<RenderSurfaceBase*> surfaces, std::vector<RenderPassSubPass> subPasses, int32_t depth = -1) {
        RenderPassSetup setup;
        for (RenderSurfaceBase* s : surfaces)
            setup.attachments.push_back(Attach(s, kLoadActionLoad, kStoreActionStore));
        setup.subPasses = std::move(subPasses);
        setup.depthAttachment = depth;
        return setup;
    };
    // The same valid index is repeated nine times, so the limit of 8 entries is what fails and not
    // the range check.
    RenderPassSubPass nineInputs = SubPass({0});
    for (int i = 0; i < 9; ++i)
        nineInputs.inputs.push_back(0);
    RenderPassSubPass nineColors;
    for (int i = 0; i < 9; ++i)
        nineColors.colors.push_back(0);

    // Some rows also fix the order or reach of the checks. The pass without attachments has a
    // subpass naming index 0, yet the missing attachments are what gets reported. The null surface
    // is used by no subpass and is still refused. The bad input index sits in subpass 1, so later
    // subpasses must be checked too.
    const RejectCase cases[] = {
        {"no attachments", pass({}, {SubPass({0})}), "BeginRenderPass: No attachments specified"},
        {"no subpasses", pass({&color512}, {}), "BeginRenderPass: No subpasses specified"},
        {"null surface", pass({&color512, nullptr}, {SubPass({0})}), "BeginRenderPass: Attachment surface == NULL"},
        {"sizes", pass({&color512, &color256}, {SubPass({0, 1})}),
            "BeginRenderPass: Attachment resolutions must match: (512x512) vs (256x256) in attachment 1"},
        {"samples", pass({&color512, &msaa512}, {SubPass({0, 1})}), "BeginRenderPass: Attachment AA sample counts must match"},
        {"colour as depth", pass({&color512}, {SubPass({0})}, 0), "BeginRenderPass: Cannot use color surface as depth attachment"},
        {"depth as colour", pass({&color512, &depth512}, {SubPass({0, 1})}), "BeginRenderPass: Cannot use depth surface as color attachment"},
        {"colour index", pass({&color512}, {SubPass({1})}), "BeginRenderPass: Attachment index 1 in subpass 0 is out of range (1 attachments)"},
        {"input index", pass({&color512}, {SubPass({0}), SubPass({0}, {-1})}),
            "BeginRenderPass: Attachment index -1 in subpass 1 is out of range (1 attachments)"},
        {"depth index", pass({&color512}, {SubPass({0})}, 4), "BeginRenderPass: Depth attachment index 4 is out of range (1 attachments)"},
        {"nine inputs", pass({&color512}, {nineInputs}), "BeginRenderPass: Subpass 0 uses more than 8 color or input attachments"},
        {"nine colours", pass({&color512}, {nineColors}), "BeginRenderPass: Subpass 0 uses more than 8 color or input attachments"},
    };
    for (const RejectCase& c : cases)
    {
        // A new device and log for each row keep one rejection from hiding or adding to the next.
        PassRecordingDevice device;
        LogCapture log;
        device.ValidateAndBeginRenderPass(c.pass);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(device.GetCurrentSubpass(), -1) << c.name;
        EXPECT_TRUE(device.targets.empty()) << c.name;
        EXPECT_TRUE(device.GetCurrentRenderPass().attachments.empty()) << c.name;
    }
}

// A surface of 0x0 next to one of 512x512 would fail the resolution check if it took part in it.
// The pass is accepted silently and bound.
TEST(RenderPassValidationTest, ZeroSizedAttachmentsAreNotCompared)
{
    PassRecordingDevice device;
    RenderSurfaceBase empty = MakeSurface(true, 0);
    RenderSurfaceBase color = MakeSurface(true, 512);
    RenderPassSetup pass;
    pass.attachments.push_back(Attach(&empty, kLoadActionLoad, kStoreActionStore));
    pass.attachments.push_back(Attach(&color, kLoadActionLoad, kStoreActionStore));
    pass.subPasses.push_back(SubPass({0, 1}));
    LogCapture log;
    device.ValidateAndBeginRenderPass(pass);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(device.targets.size(), 1u);
}

// Without an open pass both calls log their own message, and stepping must not bind anything.
TEST(RenderPassValidationTest, SubpassAndEndOutsideAPassLogAndDoNothing)
{
    PassRecordingDevice device;
    LogCapture log;
    device.ValidateAndNextSubPass();
    device.ValidateAndEndRenderPass();
    const std::vector<std::string> expected = {"NextSubPass: Not inside a renderpass", "EndRenderPass: Not inside a renderpass"};
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_TRUE(device.targets.empty());
}

// A refused setup must not touch the remembered face, mip and slice, since these describe the
// targets that are really bound.
TEST(RenderTargetValidationTest, WrongSurfaceKindsBindNothingAndKeepTheTargetValues)
{
    RenderSurfaceBase color = MakeSurface(true, 64);
    RenderSurfaceBase depth = MakeSurface(false, 64);
    struct Case
    {
        RenderSurfaceBase* colorSurface;
        RenderSurfaceBase* depthSurface;
        int32_t colorCount;
        const char* message;
    };
    // The third row shows that a null colour surface inside the counted range gets the same
    // message as a depth surface. The last row has valid surfaces and fails on its count alone, 9
    // against a maximum of 8.
    const Case cases[] = {
        {&depth, nullptr, 1, "SetRenderTargets: Cannot set a depth surface as a color render target"},
        {&color, &color, 1, "SetRenderTargets: Cannot set a color surface as a depth render target"},
        {nullptr, &depth, 1, "SetRenderTargets: Cannot set a depth surface as a color render target"},
        {&color, &depth, 9, "SetRenderTargets: Color target count 9 is out of range (max is 8)"},
    };
    for (const Case& c : cases)
    {
        PassRecordingDevice device;
        RenderTargetSetup setup;
        setup.color[0] = c.colorSurface;
        setup.depth = c.depthSurface;
        setup.colorCount = c.colorCount;
        // Face 2 and mip 3 differ from a new device's -1 and 0, so values stored before the
        // validation would be noticed below.
        setup.cubeFace = 2;
        setup.mipLevel = 3;
        LogCapture log;
        device.ValidateAndSetRenderTargets(setup);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(device.targets.empty());
        EXPECT_EQ(device.GetRenderTargetValues()[0], -1);
        EXPECT_EQ(device.GetRenderTargetValues()[1], 0);
    }

    PassRecordingDevice device;
    RenderTargetSetup setup;
    setup.color[0] = &color;
    setup.depth = &depth;
    setup.colorCount = 1;
    setup.cubeFace = 2;
    setup.mipLevel = 3;
    setup.depthSlice = 4;
    // Clears the flag first, so that finding it set at the end can only come from the bind.
    device.ClearStateChanged();
    device.ValidateAndSetRenderTargets(setup);
    ASSERT_EQ(device.targets.size(), 1u);
    // The remembered values are ordered face, mip, slice.
    EXPECT_EQ(device.GetRenderTargetValues()[0], 2);
    EXPECT_EQ(device.GetRenderTargetValues()[1], 3);
    EXPECT_EQ(device.GetRenderTargetValues()[2], 4);
    EXPECT_TRUE(device.IsStateChanged());
}

// Each field has to come back with its sign, and a -1 in the slice must not spill into its
// neighbour: the mip between two -1 fields still reads 5.
TEST(RenderPassSetupTest, TargetSelectionPacksSignedFields)
{
    const int32_t packed = PackTargetSelection(-1, 5, -1);
    EXPECT_EQ(TargetSelectionDepthSlice(packed), -1);
    EXPECT_EQ(TargetSelectionMipLevel(packed), 5);
    EXPECT_EQ(TargetSelectionCubeFace(packed), -1);
    // The slice sits in the low bits, the mip starts at bit 20 and the face at bit 28: 3 + (2 <<
    // 20) + (1 << 28) = 0x10200003.
    EXPECT_EQ(PackTargetSelection(3, 2, 1), 0x10200003);
}
}
