/*
 * Exercises what native plugins see of the runtime: a registry that hands out interfaces by a
 * two-part identifier, the graphics and profiler interfaces found through it, and the rendering
 * and shader compiler hooks. The fixture runs the runtime initialisers before each test, because
 * lookups find nothing until those have registered the interfaces. Much of the state is shared by
 * the whole process, so the tests clear hook lists and reset the device kind and keyword table
 * after changing them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Profiler/GraphicsPluginInterface.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"
#include "Runtime/Profiler/ProfilerCallbacksInterface.h"
#include "Runtime/Profiler/RenderingPluginHooks.h"
#include "Tests/Support/FakeShaderKeywordTable.h"

namespace
{
class PluginInterfacesTest : public ::testing::Test
{
protected:
    // The registry and the core's interfaces are registered by runtime initialisers.
    void SetUp() override { RunRuntimeInitCallbacks(); }

    // Goes through the registry as a plugin would. The registry returns an untyped interface
    // pointer, so the caller has to cast it to the type that belongs to the identifier.
    static IOrvanGraphics* Graphics()
    {
        return reinterpret_cast<IOrvanGraphics*>(
            GetPluginInterfaces()->InterfaceLookupByHalves(kGraphicsPluginInterfaceGUID.first, kGraphicsPluginInterfaceGUID.second));
    }
};

TEST_F(PluginInterfacesTest, LookupByIdentifierAndByHalves)
{
    IOrvanInterfaces* registry = GetPluginInterfaces();
    ASSERT_NE(Graphics(), nullptr);
    EXPECT_EQ(registry->InterfaceLookup(&kGraphicsPluginInterfaceGUID), reinterpret_cast<IOrvanInterface*>(Graphics()));
    // The order of the halves is part of the identifier, so swapping them must miss.
    EXPECT_EQ(registry->InterfaceLookupByHalves(kGraphicsPluginInterfaceGUID.second, kGraphicsPluginInterfaceGUID.first), nullptr);
    EXPECT_NE(registry->InterfaceLookup(&kProfilerCallbacksInterfaceGUID), nullptr);
    const OrvanInterfaceGUID unknown = {1, 2};
    EXPECT_EQ(registry->InterfaceLookup(&unknown), nullptr);
}

TEST_F(PluginInterfacesTest, FirstRegistrationOfAnIdentifierStays)
{
    IOrvanInterfaces* registry = GetPluginInterfaces();
    // The two ints serve only as distinct addresses, enough to tell which registration the
    // registry kept.
    int first = 0;
    int second = 0;
    registry->InterfaceRegisterByHalves(0x1234, 0x5678, reinterpret_cast<IOrvanInterface*>(&first));
    const OrvanInterfaceGUID guid = {0x1234, 0x5678};
    // The second registration uses the other entry point with the same identifier, so both entry
    // points must share one table for the first to win.
    registry->InterfaceRegister(&guid, reinterpret_cast<IOrvanInterface*>(&second));
    EXPECT_EQ(registry->InterfaceLookup(&guid), reinterpret_cast<IOrvanInterface*>(&first));
}

TEST_F(PluginInterfacesTest, IdentifiersOrderByFirstHalfThenSecond)
{
    EXPECT_TRUE((OrvanInterfaceGUID{1, 9} < OrvanInterfaceGUID{2, 0}));
    EXPECT_TRUE((OrvanInterfaceGUID{1, 1} < OrvanInterfaceGUID{1, 0xFFFFFFFFFFFFFFFFull}));
    // An all-ones half must sort as the largest value. Compared as signed it would be -1 and come
    // before 1, and this line would fail.
    EXPECT_FALSE((OrvanInterfaceGUID{0xFFFFFFFFFFFFFFFFull, 0} < OrvanInterfaceGUID{1, 0}));
}

// The device callback receives no user pointer, so the events it sees are collected at file level
// and cleared before use.
std::vector<int> s_Events;
void OnDeviceEvent(int kind) { s_Events.push_back(kind); }

TEST_F(PluginInterfacesTest, GraphicsInterfaceDeviceKindEventsAndEventIds)
{
    IOrvanGraphics* graphics = Graphics();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->GetDeviceKind(), kPluginDeviceKindNone);
    SetPluginGraphicsDeviceKind(17);
    EXPECT_EQ(graphics->GetDeviceKind(), 17);
    // The kind is global, and the first check of this test expects it to be none.
    SetPluginGraphicsDeviceKind(kPluginDeviceKindNone);

    s_Events.clear();
    graphics->AddDeviceEventCallback(&OnDeviceEvent);
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(2);
    graphics->RemoveDeviceEventCallback(&OnDeviceEvent);
    // Event 3 is sent after the callback was removed, so the list must still hold only the 2.
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(3);
    EXPECT_EQ(s_Events, std::vector<int>{2});

    // The counter starts at 11; the test process reserves nowhere else.
    EXPECT_EQ(graphics->ReservePluginEventIds(5), 16);
    // Each call returns the counter with the requested amount added: 11 + 5 = 16, then 16 + 5 =
    // 21.
    EXPECT_EQ(graphics->ReservePluginEventIds(5), 21);
}

void OnFrame(void*) {}

TEST_F(PluginInterfacesTest, ProfilerCallbacksFailWithoutARunningProfiler)
{
    auto* callbacks = reinterpret_cast<IOrvanProfilerCallbacks*>(GetPluginInterfaces()->InterfaceLookup(&kProfilerCallbacksInterfaceGUID));
    ASSERT_NE(callbacks, nullptr);
    // Without a profiler each of these calls reports -1, unregistering included, and whether the
    // callback is null makes no difference.
    EXPECT_EQ(callbacks->RegisterFrameCallback(&OnFrame, nullptr), -1);
    EXPECT_EQ(callbacks->UnregisterFrameCallback(&OnFrame, nullptr), -1);
    EXPECT_EQ(callbacks->RegisterCreateCategoryCallback(nullptr, nullptr), -1);
    EXPECT_EQ(callbacks->RegisterMarkerEventCallback(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(callbacks->UnregisterCreateThreadCallback(nullptr, nullptr), -1);
}

TEST_F(PluginInterfacesTest, RenderingHookQueriesWithAndWithoutHooks)
{
    dynamic_array<RenderingPluginHook>& hooks = GetRenderingPluginHooks();
    // The call counts below assume that the two hooks added here are the only ones.
    ASSERT_TRUE(hooks.empty());
    for (int kind : {0, 1, 2, 3})
        EXPECT_FALSE(QueryRenderingHooks(nullptr, kind)) << kind;

    // Static storage lets the lambdas count without capturing anything, which they need in order
    // to convert to plain function pointers.
    static int calls;
    calls = 0;
    hooks.push_back({nullptr, [](Camera*, void*) { ++calls; }, [](void*, int) { ++calls; return false; }});
    hooks.push_back({nullptr, [](Camera*, void*) { ++calls; }, [](void*, int) { ++calls; return true; }});
    NotifyRenderingHooks(nullptr, nullptr);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // Both hooks are asked about kind 2, hence two calls, yet the second hook's true does not
    // carry the result. For kind 1 the same two answers give true, so the kind decides how answers
    // are used.
    EXPECT_FALSE(QueryRenderingHooks(nullptr, 2));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(QueryRenderingHooks(nullptr, 1));
    EXPECT_FALSE(QueryRenderingHooks(nullptr, 0));
    EXPECT_FALSE(QueryRenderingHooks(nullptr, 7));
    hooks.clear();
}

TEST_F(PluginInterfacesTest, ShaderHookKindMasks)
{
    dynamic_array<ShaderCompilerPluginHook>& hooks = GetShaderCompilerPluginHooks();
    EXPECT_FALSE(AnyShaderHookSupportsKind(3));
    hooks.push_back({{0, 0, 0, 0, 1u << 3, 1u << 5}});
    EXPECT_TRUE(AnyShaderHookSupportsKind(3));
    // Kind 35 matches the bit for 3 because only the low five bits select from the 32-bit mask: 35
    // - 32 = 3.
    EXPECT_TRUE(AnyShaderHookSupportsKind(35));
    EXPECT_FALSE(AnyShaderHookSupportsKind(5));
    EXPECT_TRUE(AnyShaderHookSupportsKindAlt(5));
    EXPECT_FALSE(AnyShaderHookSupportsKindAlt(3));
    hooks.clear();
}

TEST_F(PluginInterfacesTest, ReservedKeywordsComeFromTheKeywordTable)
{
    OrvanShaderCompilerExtPluginConfigure& configure = GetShaderCompilerExtPluginConfigure();
    ShaderKeywordSet set = {};
    // Word 1 holds the bits for keywords 64 to 127, all set here, so the set contains keyword 70
    // once that is reserved.
    set.words[1] = ~0ull;
    EXPECT_FALSE(KeywordSetUsesReservedKeywords(set));

    // Without a table nothing can be reserved.
    configure.ReserveKeyword("FOG_LINEAR");
    EXPECT_FALSE(KeywordSetUsesReservedKeywords(set));

    orvan::test::FakeShaderKeywordTable table;
    // Seventy fillers take indices 0 to 69, which pushes the reserved keyword to 70: bit 6 of word
    // 1, and outside word 0.
    for (int i = 0; i < 70; ++i)
        table.GetOrCreateKeywordIndex(("K" + std::to_string(i)).c_str());
    SetShaderKeywordTable(&table);
    configure.ReserveKeyword("FOG_LINEAR");
    // The table is a local, so the global pointer must be cleared before it goes away. The
    // reserved index outlasts the table, as the check on the set below shows.
    SetShaderKeywordTable(nullptr);
    EXPECT_EQ(table.keywords.at("FOG_LINEAR"), 70);
    EXPECT_TRUE(KeywordSetUsesReservedKeywords(set));
    ShaderKeywordSet other = {};
    other.words[0] = ~0ull;
    EXPECT_FALSE(KeywordSetUsesReservedKeywords(other));

    configure.AddToFirstMask(1);
    configure.AddToFirstMask(4);
    configure.AddToSecondMask(8);
    // Added bits accumulate, 1 and 4 giving 5, and the second mask is kept apart from the first.
    EXPECT_EQ(configure.GetFirstMask(), 5u);
    EXPECT_EQ(configure.GetSecondMask(), 8u);
}
}
