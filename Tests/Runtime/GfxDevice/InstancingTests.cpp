/*
 * Checks how per-instance data is laid out, converted, sized and split into draws under different
 * graphics APIs. The draw tests share one path: UseRenderer sets the capabilities, OneStructBuffer
 * describes a constant buffer, SetupInstancingFromSheets turns that into InstancingDrawParams, and
 * these drive the mapping or drawing on a GeometryTestDevice. Capabilities and device services are
 * global, so the InstancingTest fixture saves them before each test and writes them back
 * afterwards. The instance limit is worked out at setup, so capabilities have to be chosen first
 * and setup repeated after a change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/GfxDevice/InstancingNames.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::GeometryTestDevice;

namespace
{
int32_t NameId(const char* text) { return orvan::test::ScopedInstancingNames::Id(text); }

// Installs the fake name service and the capabilities of a renderer for each test.
class InstancingTest : public ::testing::Test
{
protected:
    // The services are copied before the fake names are created, because TearDown writes this copy
    // back; a copy taken later could already hold the fake.
    void SetUp() override
    {
        m_Saved = GetGfxDeviceServices();
        m_Names = std::make_unique<orvan::test::ScopedInstancingNames>();
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedCaps[0] = caps.hasInstancing;
        m_SavedCaps[1] = caps.maxConstantBufferSize;
        m_SavedCaps[2] = caps.maxInstancingArraySize;
    }
    void TearDown() override
    {
        // The fake goes first, so that its destructor cannot touch the services after the saved
        // copy is back in place.
        m_Names.reset();
        GetGfxDeviceServices() = m_Saved;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasInstancing = m_SavedCaps[0] != 0;
        caps.maxConstantBufferSize = m_SavedCaps[1];
        caps.maxInstancingArraySize = m_SavedCaps[2];
        // The flags derived from the capabilities are separate state; without this call those of
        // the test's last renderer could stay in force for the next test.
        UpdateInstancingCaps(ApiKindNone);
    }

    // Sets the raw capabilities first and derives the flags last, since UpdateInstancingCaps works
    // from the raw values. The expected instance counts in the tests depend on the defaults of
    // 65536 bytes and 500 array elements.
    static void UseRenderer(GraphicsApiKind renderer, int maxConstantBuffer = 65536, int maxArray = 500)
    {
        GetGraphicsCaps().hasInstancing = true;
        GetGraphicsCaps().maxConstantBufferSize = maxConstantBuffer;
        GetGraphicsCaps().maxInstancingArraySize = maxArray;
        UpdateInstancingCaps(renderer);
    }

    // One instancing buffer holding one struct array of the given size and members (name, offset, columns).
    static ProgramParameterSet OneStructBuffer(int structSize, int arraySize, std::vector<std::tuple<const char*, int, int>> members)
    {
        ProgramParameterSet set;
        ProgramConstantBufferInfo buffer;
        buffer.name = NameId("PerInstance");
        // An array size of 0 describes a struct that is not an array. The buffer still gets room
        // for one struct, so a 16-byte struct with size 0 gives 16 bytes and not 0.
        buffer.size = structSize * std::max(arraySize, 1);
        buffer.kind = kConstantBufferInstancing;
        StructParameter array;
        array.name = NameId("instances");
        array.structSize = structSize;
        array.arraySize = arraySize;
        // The caller has to keep each member inside the struct: 4 columns of 4 bytes at offset 48
        // end at 64, which just fills a 64-byte struct.
        for (const auto& [name, offset, columns] : members)
            array.members.push_back({NameId(name), offset, 0, 1, uint8_t(columns)});
        buffer.structs.push_back(array);
        set.constantBuffers.push_back(buffer);
        return set;
    }

    GfxDeviceServices m_Saved;
    std::unique_ptr<orvan::test::ScopedInstancingNames> m_Names;
    // Holds hasInstancing as 0 or 1, then maxConstantBufferSize, then maxInstancingArraySize.
    // SetUp and TearDown rely on the same order.
    int m_SavedCaps[3] = {};
};
}

TEST_F(InstancingTest, CapsFlagsPerRenderer)
{
    // Bit 0 is set in every row, even for GLES2 and ApiKindNone. GLES3 and desktop GL add bits 1
    // and 2 (0x7), while Metal adds bits 1 and 3 (0xB), so bit 1 does not imply bit 2.
    const std::pair<GraphicsApiKind, uint32_t> cases[] = {
        {ApiKindGLES2, 0x1}, {ApiKindGLES3, 0x7}, {ApiKindDesktopGL, 0x7}, {ApiKindMetal, 0xB}, {ApiKindNone, 0x1}};
    for (const auto& [renderer, flags] : cases)
    {
        UseRenderer(renderer);
        EXPECT_EQ(GetInstancingCapsFlags(), flags) << renderer;
    }
    // The reported buffer size is capped: a capability of 131072 bytes still gives 65536.
    UseRenderer(ApiKindGLES3, 131072);
    EXPECT_EQ(GetMaxInstancingBufferSize(), 65536u);
    EXPECT_TRUE(InstancingSingleFillEnabled());
    // The enabled state follows the derived flags, so the changed capability is passed through
    // UpdateInstancingCaps before it is checked.
    GetGraphicsCaps().hasInstancing = false;
    UpdateInstancingCaps(ApiKindGLES3);
    EXPECT_FALSE(IsInstancingArrayEnabled());

    // The stereo value is a two-bit field at bits 25 and 26 that is replaced, not merged. Value 0
    // clears both bits and leaves the other 62 alone, and value 2 written over an earlier 1 leaves
    // bit 26 without bit 25.
    EXPECT_EQ(SetRenderLoopStereoBits(~uint64_t(0), 0), ~((uint64_t(1) << 25) | (uint64_t(1) << 26)));
    EXPECT_EQ(SetRenderLoopStereoBits(0, 1), uint64_t(1) << 25);
    EXPECT_EQ(SetRenderLoopStereoBits(uint64_t(1) << 25, 2), uint64_t(1) << 26);
}

TEST_F(InstancingTest, LayoutEntriesBySlotAndType)
{
    // The properties go in out of order, _Color at offset 16 before _Scale at offset 0, and the
    // checks at the end expect them sorted by offset.
    InstancedPropertyList list;
    ASSERT_NE(AddInstancedProperty(list, NameId("_Color"), 0, 0, 1, 4, 32, 16), nullptr);
    ASSERT_NE(AddInstancedProperty(list, NameId("_Scale"), 0, 0, 1, 1, 32, 0), nullptr);
    EXPECT_EQ(AddInstancedProperty(list, NameId("_Other"), 0, 0, 1, 1, 32, 16), nullptr); // same slot
    EXPECT_EQ(AddInstancedProperty(list, NameId("_Bool"), 0, 2, 1, 1, 32, 20), nullptr);  // type codes 2 and 4 are not added
    EXPECT_EQ(AddInstancedProperty(list, NameId("_Other"), 0, 4, 1, 1, 32, 24), nullptr);
    // A stride of 0 is replaced by the width of the value itself: 2 columns of 2-byte halves make
    // 4. The built-in is stored under its name without the Array suffix.
    const InstancedPropertyInfo* lod = AddInstancedProperty(list, NameId("orvan_LODFadeArray"), 1, 3, 1, 2, 0, 0);
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->builtinIndex, 1);
    EXPECT_EQ(lod->name, NameId("orvan_LODFade"));
    EXPECT_EQ(lod->DataType(), kInstancedHalf);
    EXPECT_EQ(lod->stride, 4);
    // Type code 1 gives integers, and 4 rows by 4 columns select the matrix lookup even though the
    // elements are not floats.
    const InstancedPropertyInfo* matrix = AddInstancedProperty(list, NameId("_M"), 1, 1, 4, 4, 0, 16);
    EXPECT_EQ(matrix->DataType(), kInstancedInt);
    EXPECT_EQ(matrix->LookupKind(), kInstancedLookupMatrix);

    // Seven adds were tried and three returned null; a rejected property must leave no entry
    // behind.
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].name, NameId("_Scale"));
    EXPECT_EQ(list.entries[0].LookupKind(), kInstancedLookupFloat);
    EXPECT_EQ(list.entries[1].LookupKind(), kInstancedLookupVector);
}

TEST_F(InstancingTest, ContiguousGroupsNeedBackToBackMembersOfOneBuffer)
{
    // Element i of each array describes the property named by shNames[i], so one row places three
    // properties.
    struct Case
    {
        const char* what;
        uint8_t buffers[3];
        uint16_t offsets[3];
        uint16_t strides[3];
        bool grouped;
    };
    // Each property is 4 floats, 16 bytes wide, so back to back means offsets 0, 16 and 32. Every
    // failing row breaks one condition and keeps the others: the gap row moves the third offset to
    // 48 but has equal strides of 64 in a single buffer.
    const Case cases[] = {
        {"back to back", {0, 0, 0}, {0, 16, 32}, {48, 48, 48}, true},
        {"with a gap", {0, 0, 0}, {0, 16, 48}, {64, 64, 64}, false},
        {"two buffers", {0, 0, 1}, {0, 16, 32}, {48, 48, 48}, false},
        {"different strides", {0, 0, 0}, {0, 16, 32}, {48, 48, 64}, false},
    };
    const char* shNames[3] = {"orvan_SHArArray", "orvan_SHAgArray", "orvan_SHAbArray"};
    for (const Case& c : cases)
    {
        InstancedPropertyList list;
        for (int i = 0; i < 3; ++i)
            AddInstancedProperty(list, NameId(shNames[i]), c.buffers[i], 0, 1, 4, c.strides[i], c.offsets[i]);
        FindContiguousBuiltinGroups(list);
        // This group of three owns bit 4. The whole mask is compared, so a bit set for another
        // group would fail as well.
        EXPECT_EQ(list.contiguousGroupMask, c.grouped ? 1u << 4 : 0u) << c.what;
    }
}

TEST(InstancedValues, ConversionsAndWidths)
{
    // The conversion cuts towards zero; rounding down would turn -2.7 into -3 instead of -2.
    const float values[2] = {2.7f, -2.7f};
    int32_t ints[2];
    StoreInstancedValues(ints, kInstancedInt, values, 2);
    EXPECT_EQ(ints[0], 2);
    EXPECT_EQ(ints[1], -2);
    // A plain C++ cast is undefined for both inputs, since 3e9 exceeds 2147483647 and NaN has no
    // integer value. The store has to saturate the first and turn the second into 0.
    const float huge[2] = {3e9f, std::nanf("")};
    StoreInstancedValues(ints, kInstancedInt, huge, 2);
    EXPECT_EQ(ints[0], INT32_MAX);
    EXPECT_EQ(ints[1], 0);

    // 65504 is the largest finite half. 65520 lies midway between it and 65536, so rounding up
    // gives infinity, 0x7C00. Near 1 the step is 1/1024, which makes 1 + 1/2048 a tie; rounding to
    // even would give 0x3C00 there. 5.9604645e-8 is 2^-24, the smallest subnormal half.
    const std::pair<float, uint16_t> halves[] = {{1.0f, 0x3C00}, {-2.0f, 0xC000}, {65504.0f, 0x7BFF}, {65520.0f, 0x7C00},
        {1.0f + 1.0f / 2048.0f, 0x3C01} /* a tie rounds away from zero */, {5.9604645e-8f, 0x0001}, {0.0f, 0x0000}};
    for (const auto& [value, bits] : halves)
        EXPECT_EQ(FloatToHalfRounded(value), bits) << value;
    // Only the exponent bits are compared, so the NaN payload may change freely.
    EXPECT_EQ(FloatToHalfRounded(std::nanf("")) & 0x7C00, 0x7C00);

    const uint32_t supported[] = {1, 2, 3, 4, 6, 8, 12, 16, 32};
    // Running from 0 to 33 also tests the values just outside both ends of the float list.
    // Integers stop at 4, so widths such as 16 are accepted for floats alone.
    for (uint32_t width = 0; width <= 33; ++width)
    {
        const bool expected = std::find(std::begin(supported), std::end(supported), width) != std::end(supported);
        EXPECT_EQ(IsSupportedInstancedWidth(kInstancedFloat, width), expected) << width;
        EXPECT_EQ(IsSupportedInstancedWidth(kInstancedInt, width), width >= 1 && width <= 4) << width;
    }
}

TEST_F(InstancingTest, MetalFitsInstancesByBufferSize)
{
    UseRenderer(ApiKindMetal);
    // The declared array size of 2 does not limit the draw here: 65536 / 64 gives 1024 instances,
    // which is also above the array capability of 500.
    const ProgramParameterSet set = OneStructBuffer(64, 2, {{"_Block", 0, 16}});
    const ProgramParameterSet* stages[6] = {&set, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    SetupInstancingFromSheets(params, stages);
    EXPECT_TRUE(params.runtimeSized);
    EXPECT_EQ(params.maxInstances, 1024u);
    ASSERT_EQ(params.propertyUses.size(), 1u);
    EXPECT_EQ(params.propertyUses[0].name, NameId("_Block"));

    // A built-in member sets its bit instead of a property use.
    const ProgramParameterSet builtin = OneStructBuffer(64, 2, {{"orvan_ObjectToWorldArray", 0, 4}, {"_Tint", 48, 4}});
    // The array holds pointers, so another set can be swapped in. The same params object is set up
    // again, and its mask must then describe the new set alone.
    stages[0] = &builtin;
    SetupInstancingFromSheets(params, stages);
    EXPECT_EQ(params.builtinMask, 1u << 14);
    // The last instance needs room only up to its last member, so that member's offset is taken
    // off before dividing: (65536 - 48) / 64 = 1023.
    EXPECT_EQ(params.maxInstances, (65536u - 48u) / 64u);
    stages[0] = &set;

    // params keeps the limit from its last setup, so a smaller buffer capability shows only after
    // another setup: 16384 / 64 = 256.
    UseRenderer(ApiKindMetal, 16384);
    SetupInstancingFromSheets(params, stages);
    EXPECT_EQ(params.maxInstances, 256u);
}

TEST_F(InstancingTest, Gles3SizesBuffersForInstancesRoundedTo32)
{
    UseRenderer(ApiKindGLES3, 65536, 500);
    const ProgramParameterSet set = OneStructBuffer(64, 2, {{"_Tint", 0, 4}, {"_Other", 48, 4}});
    const ProgramParameterSet* stages[6] = {&set, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    SetupInstancingFromSheets(params, stages);
    // By bytes (65536 - 48) / 64 = 1023 instances would fit, so the array capability of 500 is the
    // tighter limit.
    ASSERT_EQ(params.maxInstances, 500u);

    GeometryTestDevice device;
    void* mapped[1] = {};
    uint64_t entries[1] = {};
    int sizes[1] = {};
    MapInstancingConstantBuffers(params, device, mapped, entries, sizes, 40);
    // 39 whole structs come before the last instance, whose last member ends at 48 + 16 = 64,
    // giving 2560 bytes to fill. The buffer bound for them is larger, as the entry shows.
    EXPECT_EQ(sizes[0], 64 * 39 + 64);
    EXPECT_EQ(entries[0] >> 32, 4096u); // 64 instances = 4096 bytes, already a multiple of 2 KiB
    // An entry packs the buffer's size into the high 32 bits and its name into the low 32.
    EXPECT_EQ(uint32_t(entries[0]), uint32_t(NameId("PerInstance")));
    JobGroupHandle none{};
    int names[1] = {NameId("PerInstance")};
    device.CommitConstantUploads(&none, mapped, names, sizes, 1);
    // 33 instances also round up to 64, so both counts use a buffer of the same size. The earlier
    // mapping is committed before this one starts.
    MapInstancingConstantBuffers(params, device, mapped, entries, sizes, 33);
    EXPECT_EQ(entries[0] >> 32, 4096u);
    device.CommitConstantUploads(&none, mapped, names, sizes, 1);
}

TEST_F(InstancingTest, RunTimeSizedDrawsRebindBuffersToTheirChunkSizeAndBack)
{
    UseRenderer(ApiKindGLES3, 65536, 500);
    const ProgramParameterSet set = OneStructBuffer(64, 2, {{"_Tint", 0, 4}});
    const ProgramParameterSet* stages[6] = {&set, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    SetupInstancingFromSheets(params, stages);
    ASSERT_TRUE(params.runtimeSized);
    const uint64_t own = params.buffers[0];
    // Keeps the name in the low half and replaces the size: 40 instances round up to 64, and 64 *
    // 64 = 4096.
    const uint64_t chunk = (own & 0xFFFFFFFFu) | (uint64_t(4096) << 32);

    GeometryTestDevice device;
    // With both callbacks null nothing is packed or drawn, yet the rebinding still takes place. 40
    // instances fit in one chunk, so one change to the chunk size and one back are expected.
    EXPECT_TRUE(DrawInstancedChunks(params, device, 40, nullptr, nullptr));
    EXPECT_EQ(device.rebinds, (std::vector<std::pair<uint64_t, uint64_t>>{{own, chunk}, {chunk, own}}));
}

TEST_F(InstancingTest, SetupWarnsAboutUnusableBuffers)
{
    UseRenderer(ApiKindGLES3);
    // Array size 0 makes 'instances' a plain struct, which is the reason for the first warning.
    ProgramParameterSet set = OneStructBuffer(16, 0, {{"_Tint", 0, 4}});
    // The copy still holds the non-array struct and gains a loose value. Its one warning is about
    // the loose value, so that check ends the work on the buffer before its structs are looked at.
    ProgramConstantBufferInfo mixed = set.constantBuffers[0];
    mixed.name = NameId("Mixed");
    mixed.values.push_back(ProgramValueParam{NameId("_Loose"), 0, 4, 0, 1, 4, false});
    set.constantBuffers.push_back(mixed);
    // The set sits in the third stage, behind null ones, so setup has to pass over empty stages
    // and carry on.
    const ProgramParameterSet* stages[6] = {nullptr, nullptr, &set, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    orvan::test::LogCapture log;
    SetupInstancingFromSheets(params, stages);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Instancing: Ignore non-array property 'instances' declared in CB 'PerInstance'.",
                                  "Instancing: CB 'Mixed' has non-struct arrays. Ignoring."}));
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    EXPECT_FALSE(params.HasInstancedBuffers());
}

TEST_F(InstancingTest, ChunkedDrawsCoverEveryInstance)
{
    UseRenderer(ApiKindGLES2);
    const ProgramParameterSet set = OneStructBuffer(16, 1000, {{"_Tint", 0, 4}});
    const ProgramParameterSet* stages[6] = {&set, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    SetupInstancingFromSheets(params, stages);
    // Under GLES2 the declared array size of 1000 is the limit, even though the array capability
    // is 500.
    ASSERT_EQ(params.maxInstances, 1000u);

    GeometryTestDevice device;
    std::vector<std::pair<uint32_t, uint32_t>> packed;
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    // Both callbacks just record their ranges. The packer returns an empty handle, as it starts no
    // job that the draw would have to wait for.
    const bool instanced = DrawInstancedChunks(
        params, device, 2500, [&](void* const*, uint32_t first, uint32_t n) { packed.push_back({first, n}); return JobGroupHandle{}; },
        [&](uint32_t first, uint32_t n) { drawn.push_back({first, n}); });
    EXPECT_TRUE(instanced);
    // 2500 splits into two full chunks of 1000 and a rest of 500; packing and drawing must agree
    // on every range.
    const std::vector<std::pair<uint32_t, uint32_t>> chunks = {{0, 1000}, {1000, 1000}, {2000, 500}};
    EXPECT_EQ(packed, chunks);
    EXPECT_EQ(drawn, chunks);
}

TEST_F(InstancingTest, ARecordThatFitsNoInstanceIsNotDrawnInstanced)
{
    // A member beyond the buffer limit leaves no room per instance; chunking by 0 would never advance.
    UseRenderer(ApiKindGLES3, 1024, -1);
    // The member starts at 2000, beyond the 1024-byte limit. In unsigned 32-bit arithmetic 1024 -
    // 2000 would wrap to 4294966320 and yield a huge count, so the limit must become 0 instead.
    const ProgramParameterSet set = OneStructBuffer(2048, 2, {{"_Tint", 2000, 4}});
    const ProgramParameterSet* stages[6] = {&set, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingDrawParams params;
    SetupInstancingFromSheets(params, stages);
    GeometryTestDevice device;
    ASSERT_EQ(params.maxInstances, 0u);
    orvan::test::LogCapture log;
    int draws = 0;
    // The false result tells the caller that nothing was drawn and that it has to draw the
    // instances itself.
    EXPECT_FALSE(DrawInstancedChunks(params, device, 10, nullptr, [&](uint32_t, uint32_t) { ++draws; }));
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Instancing: No instances fit in one draw. Drawing each instance on its own."});
}
