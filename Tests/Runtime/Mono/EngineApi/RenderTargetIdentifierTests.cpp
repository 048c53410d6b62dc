// Render-target identifiers: what each constructor fills in, the hash, equality over every field, and a
// destroyed texture's identifier naming nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Managed/Engine/CoreModule/RenderTargetIdentifier.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::Rendering::RenderTargetIdentifier;
using ManagedRenderTexture = Managed::OrvanEngine::RenderTexture;

class RenderTargetIdentifierTest : public BindingTest
{
};

TEST_F(RenderTargetIdentifierTest, EachConstructorFillsTheFortyBytesItNames)
{
    const struct
    {
        RenderTargetIdentifier id;
        // Just these two fields differ between the constructors; the loop holds the rest to fixed
        // values. A name of -1 means that no name is given, and FromNameID marks itself with type
        // -4.
        int32_t type, name;
    } cases[] = {{RenderTargetIdentifier::FromType(2), 2, -1}, {RenderTargetIdentifier::FromNameID(77), -4, 77},
        {RenderTargetIdentifier::FromTexture(nullptr), 0, -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.id.m_Type, c.type);
        EXPECT_EQ(c.id.m_NameID, c.name);
        EXPECT_EQ(c.id.m_InstanceID, 0);
        EXPECT_EQ(c.id.m_BufferPointer.value, 0);
        EXPECT_EQ(c.id.m_MipLevel, 0);
        // The one untouched field that does not start at zero, so zeroed memory alone would not
        // make a valid identifier.
        EXPECT_EQ(c.id.m_CubeFace, -1);
        EXPECT_EQ(c.id.m_DepthSlice, 0);
    }
    EXPECT_EQ(RenderTargetIdentifier::FromNameID(77).ToString()->ToUtf8(), "Type -4 NameID 77 InstanceID 0");
}

TEST_F(RenderTargetIdentifierTest, TheHashWrapsAndEqualityLooksAtEveryField)
{
    RenderTargetIdentifier a = RenderTargetIdentifier::FromNameID(5);
    // The hash folds type, name and instance ID with factor 23: (type * 23 + name) * 23 +
    // instance. Here that is -4 * 529 + 5 * 23 = -2116 + 115 = -2001.
    EXPECT_EQ(a.GetHashCode(), -4 * 529 + 5 * 23);
    RenderTargetIdentifier big = RenderTargetIdentifier::FromType(INT_MAX);
    // INT_MAX * 529 does not fit in 32 bits. The expected value is worked out in unsigned
    // arithmetic, where wrapping is defined, and the -23 comes from the name -1.
    EXPECT_EQ(big.GetHashCode(), static_cast<int32_t>(uint32_t(INT_MAX) * 529u - 23u));
    RenderTargetIdentifier b = RenderTargetIdentifier::FromNameID(5);
    EXPECT_TRUE(a.Equals(b));
    b.m_DepthSlice = 1;
    EXPECT_FALSE(a.Equals(b));
    // Resets the depth slice changed above, so the buffer pointer is the single difference in the
    // next comparison.
    b = a;
    b.m_BufferPointer.value = 8;
    EXPECT_FALSE(a.Equals(b));
    // Comparing with null or with an object of another type answers false and does not raise.
    EXPECT_FALSE(a.Equals(zorbel::Ref<Managed::System::Object>()));
    EXPECT_FALSE(a.Equals(Managed::System::String::FromUtf8("Type -4")));
}

TEST_F(RenderTargetIdentifierTest, TwoIdentifiersOfOneRenderTextureAgreeUntilItIsDestroyed)
{
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    // Creating the native render texture needs a current device. This one is a local, so the
    // former pointer is put back before the test ends and the device goes out of scope.
    SetGfxDeviceInstance(&device);
    zorbel::Ref<ManagedRenderTexture> wrapper = zorbel::New<ManagedRenderTexture>();
    ManagedRenderTexture::Internal_Create(wrapper);
    Object* native = GetCachedPtr(wrapper.Object());
    ASSERT_NE(native, nullptr);
    const RenderTargetIdentifier first = RenderTargetIdentifier::op_Implicit(wrapper);
    const RenderTargetIdentifier second = RenderTargetIdentifier::FromTexture(wrapper);
    // A live texture is marked by type -2 and found through its instance ID. The implicit
    // conversion and FromTexture must agree in all fields and in the hash.
    EXPECT_EQ(first.m_Type, -2);
    EXPECT_EQ(first.m_InstanceID, native->GetInstanceID());
    EXPECT_TRUE(first.Equals(second));
    EXPECT_EQ(first.GetHashCode(), second.GetHashCode());
    // Destroys the native object while the managed wrapper lives on. From here the wrapper is
    // treated like a null texture: type 0 and instance ID 0.
    DeleteObject(native);
    const RenderTargetIdentifier gone = RenderTargetIdentifier::FromTexture(wrapper);
    EXPECT_EQ(gone.m_Type, 0);
    EXPECT_EQ(gone.m_InstanceID, 0);
    SetGfxDeviceInstance(previous);
}
}
