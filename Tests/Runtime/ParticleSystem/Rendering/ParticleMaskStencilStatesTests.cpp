// The particle renderers' mask stencil states: made through the device lifecycle lists, held
// per device, forgotten before the device goes.
#include "Runtime/ParticleSystem/Rendering/ParticleMaskStencilStates.h"

#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

namespace
{
class ParticleMaskStencilTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        RegisterParticleMaskStencilCallbacks();
        ForgetParticleMaskStencilStates();
    }
    void TearDown() override
    {
        ForgetParticleMaskStencilStates();
        SetGfxDeviceInstance(m_Previous);
    }

    size_t MadeStates(orvan::test::GeometryTestDevice& d) const { return d.CountOf("MakeStencilStateObject"); }

    orvan::test::GeometryTestDevice device;

private:
    GfxDevice* m_Previous = nullptr;
};
}

// Other classes' callbacks in the same lists make states too, so the counts are taken around the
// reads: a read that finds no state makes all three.
TEST_F(ParticleMaskStencilTest, TheStatesComeWithTheGraphicsStartAndAreNotMadeAgainAtDraw)
{
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    const size_t made = MadeStates(device);
    const DeviceStencilState* inside = GetParticleMaskStencilState(device, 1);
    const DeviceStencilState* outside = GetParticleMaskStencilState(device, 2);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(GetParticleMaskStencilState(device, 0)->sourceState.stencilEnable, 0);
    EXPECT_EQ(inside->sourceState.readMask, 255);
    EXPECT_EQ(inside->sourceState.writeMask, 0);
    EXPECT_EQ(outside->sourceState.stencilFuncFront, 5);
    EXPECT_EQ(MadeStates(device), made);
    EXPECT_EQ(GetParticleMaskStencilState(device, 3), nullptr);
    EXPECT_EQ(GetParticleMaskStencilState(device, -1), nullptr);
}

TEST_F(ParticleMaskStencilTest, ADeviceCleanUpForgetsThemAndTheNextStartMakesThemAgain)
{
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Invoke();
    size_t made = MadeStates(device);
    GetParticleMaskStencilState(device, 1);
    EXPECT_EQ(MadeStates(device), made);
    // A device recreated at the same address must not be handed the states of the old one.
    GetGfxDeviceLifecycleCallbacks().beforeCleanup.Invoke();
    made = MadeStates(device);
    GetParticleMaskStencilState(device, 1);
    EXPECT_EQ(MadeStates(device), made + 3);
    ForgetParticleMaskStencilStates();
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Invoke();
    made = MadeStates(device);
    EXPECT_NE(GetParticleMaskStencilState(device, 2), nullptr);
    EXPECT_EQ(MadeStates(device), made);
}

TEST_F(ParticleMaskStencilTest, ADeviceStartedWithoutTheListsGetsItsOwnStatesOnce)
{
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    orvan::test::GeometryTestDevice other;
    ASSERT_NE(GetParticleMaskStencilState(other, 2), nullptr);
    EXPECT_EQ(MadeStates(other), 3u);
    GetParticleMaskStencilState(other, 1);
    EXPECT_EQ(MadeStates(other), 3u);
}
