/*
 * These tests fix how shader property names turn into integer handles and back. The empty name is
 * 0, names made at run time count up from 1, built-in names carry a tag in the top two bits, and
 * -1 stands for no name. Most tests hold a PropertyNameRegistryScope, which brings the registry
 * up, so numbering starts afresh in each of them. The tests about early handles call
 * CleanupFastPropertyNames first, make their handles while the registry is down, and only then
 * open the scope to see what start-up does with them.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Crc32.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Shaders/FastPropertyNameTransfer.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace
{
// Looking a name up also registers it: the first call with a new ordinary name takes the next free
// index, so the order of Handle calls in a test decides the numbers it expects.
int32_t Handle(const char* name)
{
    FastPropertyName handle;
    InitFastPropertyName(handle, name);
    return handle.index;
}

TEST(FastPropertyNameTest, EmptyNameIsZeroAndTheFirstNewNameIsOne)
{
    PropertyNameRegistryScope registry;
    EXPECT_EQ(Handle(""), 0);
    EXPECT_EQ(Handle("_MainTex"), 1);
    EXPECT_EQ(Handle("_Color"), 2);
    // A repeated name gets its first index back and uses up no new one.
    EXPECT_EQ(Handle("_MainTex"), 1);
    EXPECT_STREQ(GetFastPropertyNameString(FastPropertyName{2}), "_Color");
    EXPECT_STREQ(GetFastPropertyNameString(FastPropertyName{0}), "");
}

TEST(FastPropertyNameTest, BuiltinNamesCarryTheirTableTagAndReadBackAsTheTableName)
{
    PropertyNameRegistryScope registry;
    struct Case
    {
        const char* name;
        uint32_t handle;
        // Two names may share one handle, and then only the table's own name can be read back:
        // glstate_light2_position comes back as orvan_LightPosition2.
        const char* readBack;
    };
    // The top two bits (01, 10 or 11) choose the table and the rest is a position in it, so
    // 0x40000000 + 75 is 0x4000004B and 0x4000002F is position 47.
    const Case cases[] = {
        {"_Time", 0x40000000u + 75, "_Time"},
        {"orvan_ProbesOcclusion", 0x4000002Fu, "orvan_ProbesOcclusion"},
        {"glstate_light2_position", 0x40000000u + 10, "orvan_LightPosition2"},
        {"glstate_matrix_projection", 0x80000000u, "glstate_matrix_projection"},
        {"orvan_World2Shadow1", 0x80000000u + 7, "orvan_WorldToShadow1"},
        {"white", 0xC0000000u, "white"},
        {"orvan_ProbeVolumeSH", 0xC0000000u + 24, "orvan_ProbeVolumeSH"},
    };
    for (const Case& c : cases)
    {
        const FastPropertyName handle{Handle(c.name)};
        EXPECT_EQ(static_cast<uint32_t>(handle.index), c.handle) << c.name;
        EXPECT_TRUE(handle.IsBuiltin()) << c.name;
        EXPECT_STREQ(GetFastPropertyNameString(handle), c.readBack) << c.name;
    }
    // Built-in names take no run-time index.
    EXPECT_EQ(Handle("_MyOwn"), 1);
}

TEST(FastPropertyNameTest, UnknownIndicesReadAsNoninit)
{
    PropertyNameRegistryScope registry;
    Handle("_A");
    // The first value is -1 seen as unsigned. The next three carry a valid tag but a position that
    // no built-in name has, 2 is one past the single registered name "_A", and 0x3FFFFFFF is the
    // largest index without a tag.
    const uint32_t unknown[] = {0xFFFFFFFFu, 0x40000000u + 121, 0x80000000u + 21, 0xC0000000u + 25, 2, 0x3FFFFFFFu};
    for (uint32_t index : unknown)
        EXPECT_STREQ(GetFastPropertyNameString(FastPropertyName{static_cast<int32_t>(index)}), "<noninit>") << std::hex << index;
    EXPECT_EQ(Handle("<noninit>"), -1);
}

TEST(FastPropertyNameTest, AStaleTaggedHandleDoesNotMakeAnUnknownNameBuiltin)
{
    PropertyNameRegistryScope registry;
    // The handle starts with a value that looks built-in. The lookup has to decide by the name
    // alone and overwrite it, or the new name would keep the stale tag.
    FastPropertyName handle{static_cast<int32_t>(0x40000005u)};
    InitFastPropertyName(handle, "_NotBuiltin");
    EXPECT_EQ(handle.index, 1);
    EXPECT_STREQ(GetFastPropertyNameString(handle), "_NotBuiltin");
}

TEST(FastPropertyNameTest, HandlesMadeBeforeStartUpAreResolvedAtStartUp)
{
    CleanupFastPropertyNames();
    // The handles are static because start-up fills in only handles in static storage. Their
    // values are assigned below, so a repeated run in the same process begins the same way.
    static FastPropertyName early;
    static FastPropertyName noninit;
    static FastPropertyName builtin;
    early.index = -1;
    noninit.index = 7;
    builtin.index = -1;
    InitFastPropertyName(early, "_Early");
    InitFastPropertyName(noninit, "<noninit>");
    InitFastPropertyName(builtin, "_Time");
    // With the registry down, a static handle keeps its old value, even the 7, until the scope
    // below starts the registry.
    EXPECT_EQ(early.index, -1);
    EXPECT_EQ(noninit.index, 7);

    PropertyNameRegistryScope registry;
    EXPECT_EQ(early.index, 1);
    EXPECT_EQ(noninit.index, -1);
    EXPECT_EQ(static_cast<uint32_t>(builtin.index), 0x40000000u + 75);
    EXPECT_EQ(Handle("_Early"), 1);
}

// A name made while the registry is down may come from a buffer that is gone before start-up: the
// deferred name is the registry's own copy (under ASan the read of the freed buffer failed).
TEST(FastPropertyNameTest, ANameDeferredFromATemporaryBufferIsResolvedFromACopy)
{
    CleanupFastPropertyNames();
    static FastPropertyName handle;
    {
        // At 40 characters the name is too long for the usual in-object string buffer, so its text
        // is freed when this block ends.
        std::string name = "_AVeryLongPropertyNameThatLivesOnTheHeap";
        InitFastPropertyName(handle, name.c_str());
    }
    PropertyNameRegistryScope registry;
    EXPECT_STREQ(GetFastPropertyNameString(handle), "_AVeryLongPropertyNameThatLivesOnTheHeap");
}

// A handle on the stack or the heap made while the registry is down is not kept for start-up: it
// may be gone by then, and start-up wrote its index into whatever memory took its place.
TEST(FastPropertyNameTest, AHandleOutsideStaticStorageIsNotKeptForStartUp)
{
    CleanupFastPropertyNames();
    auto* onHeap = new FastPropertyName;
    onHeap->index = 5;
    InitFastPropertyName(*onHeap, "_OnTheHeap");
    // Unlike the static handles above, which keep their old value, this one is set to -1 at once.
    // The value is copied out because the handle is deleted before start-up.
    EXPECT_EQ(onHeap->index, -1);
    const int32_t kept = onHeap->index;
    delete onHeap;
    PropertyNameRegistryScope registry;
    EXPECT_EQ(kept, -1);
    FastPropertyName now;
    InitFastPropertyName(now, "_OnTheHeap");
    EXPECT_EQ(std::string(GetFastPropertyNameString(now)), "_OnTheHeap");
}

TEST(FastPropertyNameTest, ManyThreadsRegisteringTheSameNamesGetOneIndexEach)
{
    PropertyNameRegistryScope registry;
    constexpr int kThreads = 8;
    constexpr int kNames = 64;
    // Both dimensions are sized before the threads start and each thread writes only its own row,
    // so the results need no lock.
    std::vector<std::vector<int32_t>> seen(kThreads, std::vector<int32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &seen] {
            for (int n = 0; n < kNames; ++n)
                seen[t][n] = Handle(("_Shared" + std::to_string(n)).c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    // Every name got exactly one list slot: the next name comes right after them.
    EXPECT_EQ(Handle("_After"), kNames + 1);
    for (int n = 0; n < kNames; ++n)
        EXPECT_EQ(GetFastPropertyNameString(FastPropertyName{seen[0][n]}), "_Shared" + std::to_string(n));
}

// The mask clears the top four bits, which turns 0xCBF43926 into 0x0BF43926.
TEST(FastPropertyNameTest, HashIsTheZlibCrcMaskedTo28Bits)
{
    // CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(ComputePropertyNameHash("123456789"), 0x0BF43926u);
    EXPECT_EQ(ComputePropertyNameHash(""), 0u);
}

TEST(FastPropertyNameTest, FindByHashFindsRegisteredNamesOnly)
{
    PropertyNameRegistryScope registry;
    const int32_t color = Handle("_Color");
    Handle("_Time");
    // The odd start value shows that a lookup really writes its result. The failed lookup at the
    // end must likewise replace the handle left by "_Time" with -1.
    FastPropertyName found{42};
    FindFastPropertyNameByHash(ComputePropertyNameHash("_Color"), found);
    EXPECT_EQ(found.index, color);
    FindFastPropertyNameByHash(ComputePropertyNameHash("_Time"), found);
    EXPECT_EQ(static_cast<uint32_t>(found.index), 0x40000000u + 75);
    FindFastPropertyNameByHash(ComputePropertyNameHash("_NeverRegistered"), found);
    EXPECT_EQ(found.index, -1);
}

TEST(FastPropertyNameTest, StartUpInstallsTheRegistryForTheEngineAndTheDevice)
{
    {
        // The inner block ends the scope early, so that the last two checks can see both entry
        // points taken away again.
        PropertyNameRegistryScope registry;
        ASSERT_NE(GetShaderPropertyNames(), nullptr);
        EXPECT_EQ(GetShaderPropertyNames()->PropertyNameToIndex("_Glow"), 1);
        const GfxDeviceServices& services = GetGfxDeviceServices();
        ASSERT_NE(services.lookupPropertyName, nullptr);
        EXPECT_EQ(services.lookupPropertyName("_Glow"), 1);
        EXPECT_STREQ(services.propertyNameText(1), "_Glow");
        // For an index that was not handed out the device gets null, not the "<noninit>" text.
        EXPECT_EQ(services.propertyNameText(57), nullptr);
    }
    EXPECT_EQ(GetShaderPropertyNames(), nullptr);
    EXPECT_EQ(GetGfxDeviceServices().lookupPropertyName, nullptr);
}

TEST(FastPropertyNameTest, StoredAsTheNameText)
{
    PropertyNameRegistryScope registry;
    // This name takes index 1, so "_BumpMap" has index 2. The bytes below hold a four-byte length,
    // low byte first, and the eight characters, with no index and no terminator.
    Handle("_Other");
    FastPropertyName name{Handle("_BumpMap")};
    orvan::test::MemoryWriteTransfer writer;
    TransferFastPropertyName(writer, name, "name");
    const std::vector<uint8_t> bytes = writer.Bytes();
    const std::vector<uint8_t> expected = {8, 0, 0, 0, '_', 'B', 'u', 'm', 'p', 'M', 'a', 'p'};
    EXPECT_EQ(bytes, expected);

    FastPropertyName read{99};
    orvan::test::MemoryReadTransfer reader(bytes);
    TransferFastPropertyName(reader, read, "name");
    EXPECT_EQ(read, name);
}
}
