/*
 * Exercises a range of small script bindings: rectangle offsets, device and capability queries,
 * property name hashing, list and type helpers, input argument checks and the preferences
 * callbacks. Most tests call the managed method and compare its answer with a constant, a native
 * function or a worked value. Several change state shared by the whole process, namely the
 * graphics capabilities, the installed device and the callback array, and undo that inside the
 * test body because the fixture alias adds no cleanup of its own. The last two tests need no
 * fixture and call the native functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/PlayerConnection.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Mono/Bindings/InputArgumentChecks.h"
#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"
#include "Runtime/Mono/Bindings/UtilityBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/InternalCall.h"

namespace
{
using namespace Managed::OrvanEngine;
using Managed::Orvan::Collections::LowLevel::Unsafe::UnsafeUtility;
using Managed::System::String;
using zorbel::Ref;

using UtilityBindingTest = BindingTest;

TEST_F(UtilityBindingTest, RectOffsetsKeepFourFieldsAndShrinkRectangles)
{
    Ref<RectOffset> offset = zorbel::New<RectOffset>();
    EXPECT_EQ(offset->get_left(), 0);
    offset->set_left(15);
    offset->set_right(23);
    offset->set_top(88);
    offset->set_bottom(45);
    // Horizontal is left plus right, 15 + 23 = 38, and vertical is top plus bottom, 88 + 45 = 133.
    EXPECT_EQ(offset->get_horizontal(), 38);
    EXPECT_EQ(offset->get_vertical(), 133);
    const Rect shrunk = offset->Remove(Rect{0.0f, 0.0f, 100.0f, 200.0f});
    // Removing the offset moves the corner in by left and top and shrinks the size by both sums:
    // 100 - 38 = 62 wide and 200 - 133 = 67 high.
    EXPECT_EQ(shrunk.m_XMin, 15.0f);
    EXPECT_EQ(shrunk.m_YMin, 88.0f);
    EXPECT_EQ(shrunk.m_Width, 62.0f);
    EXPECT_EQ(shrunk.m_Height, 67.0f);
    offset->set_right(INT32_MAX);
    offset->set_left(1);
    // The sum INT32_MAX + 1 is expected to wrap round to the lowest integer, not to saturate or
    // raise.
    EXPECT_EQ(offset->get_horizontal(), INT32_MIN);
    offset->Finalize();
    // Finalizing gives up the native record, so a later getter finds no record and raises an
    // exception instead of reading freed memory.
    EXPECT_EQ(Raised([&] { offset->get_top(); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
}

TEST_F(UtilityBindingTest, ABorrowedRectOffsetSharesItsOwnersRecordAndNeverFreesIt)
{
    Ref<RectOffset> owned = zorbel::New<RectOffset>();
    Ref<Managed::System::Object> style = zorbel::New<Managed::System::Object>();
    // Built over the other offset's record, with an unrelated object in the owner's place. Both
    // wrappers now point to one record, so a write through either is seen by the other.
    Ref<RectOffset> borrowed = zorbel::New<RectOffset>(style, owned->m_Ptr);
    borrowed->set_left(9);
    EXPECT_EQ(owned->get_left(), 9);
    borrowed->Finalize();
    // The borrower keeps its pointer after finalizing, which is why it can still read the top
    // value set below.
    EXPECT_EQ(borrowed->m_Ptr.value, owned->m_Ptr.value);
    owned->set_top(4);   // the record is still there: the sanitizers see a use after free otherwise
    EXPECT_EQ(borrowed->get_top(), 4);
    owned->Finalize();
    // The owner clears its pointer when it frees the record. That zero is what lets the second
    // call below find nothing to free.
    EXPECT_EQ(owned->m_Ptr.value, 0);
    owned->Finalize();   // freed once
    // Never given a record: nothing to free.
    Ref<RectOffset> empty = zorbel::Allocate<RectOffset>();
    empty->Finalize();
    EXPECT_EQ(empty->m_Ptr.value, 0);
}

TEST_F(UtilityBindingTest, ConstantsAndTableAnswers)
{
    EXPECT_EQ(Graphics::Internal_GetMaxDrawMeshInstanceCount(), 1023);
    EXPECT_EQ(SystemInfo::GetOperatingSystemFamily(), 0);
    EXPECT_EQ(SystemInfo::GetDeviceType(), 1);
    EXPECT_TRUE(Input::get_touchSupported());
    EXPECT_FALSE(Input::get_mousePresent());
    // The outputs start at 7 so that the zeros checked below can only come from the call writing
    // them.
    int32_t rx = 7;
    int32_t ry = 7;
    EXPECT_EQ(Display::RelativeMouseAtImpl(100, 200, rx, ry), 0);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
    zorbel::Ref<PlayerConnectionInternal> connection = zorbel::New<PlayerConnectionInternal>();
    const Managed::System::Guid id = Managed::System::Guid::Parse(String::FromUtf8("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    EXPECT_FALSE(connection->IsConnected());
    connection->Initialize();
    // Initializing, registering an identifier and sending a null message of length 0 must all
    // return normally and leave the connection reported as closed.
    connection->RegisterInternal(id);
    connection->SendMessage(id, nullptr, 0);
    EXPECT_FALSE(connection->IsConnected());
    // These calls return nothing to compare, so the check is simply that they complete.
    Gizmos::DrawLine({0, 0, 0}, {1, 1, 1});
    Gizmos::set_color({1, 0, 0, 1});

    std::vector<int32_t> compressed;
    // The sweep starts below zero and runs past the last compressed format, so it catches both
    // missing formats and wrongly accepted ones.
    for (int32_t format = -1; format <= 70; ++format)
        if (Experimental::Rendering::GraphicsFormatUtility::IsCompressedTextureFormat(format))
            compressed.push_back(format);
    // The compressed formats form separate runs: 10 to 12, 24 to 34, 41 to 59, and 64 to 65. The
    // list is built in ascending order because the sweep collects them that way.
    std::vector<int32_t> expected = {10, 11, 12};
    for (int32_t f = 24; f <= 34; ++f)
        expected.push_back(f);
    for (int32_t f = 41; f <= 59; ++f)
        expected.push_back(f);
    expected.push_back(64);
    expected.push_back(65);
    EXPECT_EQ(compressed, expected);
}

TEST_F(UtilityBindingTest, GraphicsQueriesAnswerFromTheDeviceAndItsCapabilities)
{
    auto* deviceType = ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::GetGraphicsDeviceType()");
    auto* computeShaders = ZORBEL_ICALL(bool(), "OrvanEngine.SystemInfo::SupportsComputeShaders()");
    auto* renderTargets = ZORBEL_ICALL(int32_t(), "OrvanEngine.SystemInfo::SupportedRenderTargetCount()");
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t savedShaderCaps = caps.shaderCaps;
    const int32_t savedTargets = caps.renderTargetCount;
    caps.shaderCaps = 1u << 14;
    caps.renderTargetCount = 4;
    EXPECT_TRUE(computeShaders());
    EXPECT_EQ(renderTargets(), 4);
    // Every bit except 14 is set, so a query that looked at another bit, or merely at a nonzero
    // mask, would wrongly answer true.
    caps.shaderCaps = ~(1u << 14);
    EXPECT_FALSE(computeShaders());
    // The saved values go back by hand, since the capabilities are shared with the tests that run
    // later.
    caps.shaderCaps = savedShaderCaps;
    caps.renderTargetCount = savedTargets;

    SetGfxDeviceInstance(nullptr);
    // Without a device the renderer is the null one.
    EXPECT_EQ(deviceType(), static_cast<int32_t>(ApiKindNone));
    // A null device that reports another renderer kind. It shows that the query reads the
    // installed device and does not return a fixed answer.
    struct MetalLikeDevice : NullGfxDevice
    {
        MetalLikeDevice() { m_Renderer = ApiKindMetal; }
    };
    MetalLikeDevice device;
    SetGfxDeviceInstance(&device);
    EXPECT_EQ(deviceType(), static_cast<int32_t>(ApiKindMetal));
    // The device is a local variable, so it must be uninstalled before the scope ends or the
    // global pointer would dangle.
    SetGfxDeviceInstance(nullptr);
}

TEST_F(UtilityBindingTest, PropertyNamesAreTheCrcOfTheUtf8Text)
{
    EXPECT_EQ(PropertyNameUtils::PropertyNameFromString(nullptr).id, 0);
    // The accented letter takes two bytes in UTF-8 and the Chinese character three, so a hash over
    // UTF-16 units or over character counts would not match.
    for (const char* text : {"_MainTex", "caf\u00e9 \u4e2d", ""})
    {
        const std::string utf8(text);
        // The running value starts with all bits set and is inverted at the end, as is usual for
        // CRC-32. The update function does neither, so the test does both.
        uint32_t crc = 0xFFFFFFFFu;
        CRC32Update(crc, reinterpret_cast<const uint8_t*>(utf8.data()), reinterpret_cast<const uint8_t*>(utf8.data() + utf8.size()));
        EXPECT_EQ(static_cast<uint32_t>(PropertyNameUtils::PropertyNameFromString(String::FromUtf8(text)).id), ~crc) << text;
    }
}

TEST_F(UtilityBindingTest, PropertyNamesCompareByIdentifierAndOnlyEqualBoxedPropertyNames)
{
    const PropertyName first = PropertyName::op_Implicit(String::FromUtf8("_Colour"));
    const PropertyName again = PropertyName::op_Implicit(String::FromUtf8("_Colour"));
    EXPECT_TRUE(PropertyName::op_Equality(first, again));
    EXPECT_FALSE(PropertyName::op_Equality(first, PropertyName::op_Implicit(String::FromUtf8("_Color"))));
    // The integer 0, a null string and a default property name all stand for the same identifier,
    // 0.
    EXPECT_TRUE(PropertyName::op_Equality(PropertyName::op_Implicit(0), PropertyName{}));
    EXPECT_TRUE(PropertyName::op_Equality(PropertyName::op_Implicit(Ref<String>()), PropertyName{}));
    // A boxed integer with the same value is no property name.
    EXPECT_TRUE(first.Equals(Ref<Managed::System::Object>(zorbel::Box(again))));
    // Equality on a boxed value checks the type first: the identifier is the same here, but the
    // box holds an integer. A null object is unequal too.
    EXPECT_FALSE(first.Equals(Ref<Managed::System::Object>(zorbel::Box(first.id))));
    EXPECT_FALSE(first.Equals(Ref<Managed::System::Object>()));
    EXPECT_EQ(PropertyName::op_Implicit(42).ToString()->ToUtf8(), "PropertyName 42");
}

TEST_F(UtilityBindingTest, ListArraysTypeQueriesColourSpaceAndSortingLayers)
{
    using IntList = Managed::System::Collections::Generic::List<int32_t>;
    Ref<IntList> list = zorbel::New<IntList>();
    list->Add(4);
    Ref<Managed::System::ArrayBase> items = NoAllocHelpers::ExtractArrayFromList(list);
    EXPECT_EQ(items.Object(), list->_items.Object());
    // Writing 9 through the extracted array and reading it from the list proves that the array is
    // the list's own storage and not a copy.
    static_cast<Managed::System::Array<int32_t>*>(items.Get())->Data()[0] = 9;
    EXPECT_EQ(list->get_Item(0), 9);
    EXPECT_FALSE(NoAllocHelpers::ExtractArrayFromList(nullptr));

    // Three floats of four bytes each make 12. The string type is the counterexample for the
    // blittable check.
    EXPECT_EQ(UnsafeUtility::SizeOf(Component::TypeOf(Vector3::StaticClass())), 12);
    EXPECT_TRUE(UnsafeUtility::IsBlittable(Component::TypeOf(Vector3::StaticClass())));
    EXPECT_FALSE(UnsafeUtility::IsBlittable(Component::TypeOf(String::StaticClass())));

    EXPECT_EQ(static_cast<int32_t>(QualitySettings::get_activeColorSpace()), static_cast<int32_t>(::GetActiveColorSpace()));
    EXPECT_EQ(SortingLayer::GetLayerValueFromName(String::FromUtf8("Default")), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(0), tags->GetSortingLayerValueFromUniqueID(0));
}

TEST(InputArgumentChecks, KeyCodesButtonsAndTouchIndices)
{
    const struct
    {
        int32_t code;
        bool passes;
        // A null text means that no exception is expected. Code 0 is the odd row: it fails the
        // check silently, while -1 and 670, just outside the range, fail with an exception.
        const char* raised;
    } keys[] = {{0, false, nullptr}, {1, true, nullptr}, {669, true, nullptr}, {670, false, "Invalid KeyCode enum."},
        {-1, false, "Invalid KeyCode enum."}};
    for (const auto& k : keys)
    {
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(CheckKeyCodeForScript(k.code, &exception), k.passes) << k.code;
        // Only the presence of an exception is compared here, not its text.
        EXPECT_EQ(exception != nullptr, k.raised != nullptr) << k.code;
    }
    // Valid buttons run from 0 to 6, so -1 and 7 are the nearest bad ones. Button 6 is accepted
    // below.
    for (int32_t button : {-1, 7})
    {
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_FALSE(CheckMouseButtonForScript(button, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(static_cast<Managed::System::Exception*>(exception)->_message->ToUtf8(), "Invalid mouse button index.");
    }
    ScriptingExceptionPtr none = nullptr;
    EXPECT_TRUE(CheckMouseButtonForScript(6, &none));
    // With two touches the valid indices are 0 and 1. Index 2 equals the count and is refused in
    // the loop below.
    EXPECT_TRUE(CheckTouchIndexForScript(1, 2, &none));
    EXPECT_EQ(none, nullptr);
    for (int32_t index : {-1, 2})
    {
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_FALSE(CheckTouchIndexForScript(index, 2, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(static_cast<Managed::System::Exception*>(exception)->_message->ToUtf8(), "Index out of bounds.");
    }
}

// The recorder is a global because the callbacks are registered as plain function pointers, which
// cannot carry captured state.
std::vector<std::string> gCalls;

TEST(PlayerPrefsDeleteAllCallbacks, RunInRegistrationOrderWithTheirArgument)
{
    gCalls.clear();
    auto first = [](bool deleted) { gCalls.push_back(std::string("first ") + (deleted ? "after" : "before")); };
    auto second = [](bool deleted) { gCalls.push_back(std::string("second ") + (deleted ? "after" : "before")); };
    PlayerPrefsDeleteAllCallbackArray& callbacks = GetPlayerPrefsDeleteAllCallbacks();
    EXPECT_EQ(&callbacks, &GetPlayerPrefsDeleteAllCallbacks());
    // The unary plus turns a lambda without captures into a function pointer. Applying it to the
    // same lambda again gives the same pointer, so Unregister can find the entry.
    callbacks.Register(+first);
    callbacks.Register(+second);
    callbacks.Invoke(false);
    callbacks.Invoke(true);
    // The callback array is a single shared object, so the test's entries have to be removed or
    // they would run on later invocations.
    callbacks.Unregister(+first);
    callbacks.Unregister(+second);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first before", "second before", "first after", "second after"}));
}
}
