/*
 * Runs the runtime start-up callbacks and then the clean-up callbacks, and checks what the XR
 * module leaves behind after each. After start-up the singletons must exist, the player loop slots
 * must be filled and the input listeners must stand in a fixed order. After clean-up the getters
 * must answer null again, the checked slots must be empty and no kMemVR block may be left. The
 * player loop table is global state, so the test zeroes it first.
 */
#include "Runtime/XR/XRModule.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"
#include "Runtime/XR/VRDeviceDescriptorRegistry.h"
#include "Runtime/XR/VRInputSubsystem.h"
#include "Runtime/XR/XRFrameCallbacks.h"
#include "Runtime/XR/XRInputManager.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Runtime/XR/XRInputToISX.h"
#include "Runtime/XR/XRInputTracking.h"
#include "Tests/Support/AllocationCounter.h"

TEST(XRModuleStartup, StartUpBuildsTheTableInOrderAndShutdownGivesEverythingBack)
{
    // Zeroed by hand, so a filled slot further down can only come from the start-up callbacks.
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    // Made before the start-up so that the final count covers the blocks allocated there.
    orvan::test::AllocationCounter counter;
    RunRuntimeInitCallbacks();

    ASSERT_NE(XRFrameCallbacks::GetIfCreated(), nullptr);
    XRInputSubsystemManager* manager = XRInputSubsystemManager::GetIfCreated();
    ASSERT_NE(manager, nullptr);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_NE(loop.updates[kPlayerLoop_Initialization_XREarlyUpdate], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_EarlyUpdate_XRUpdate], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_FixedUpdate_XRFixedUpdate], nullptr);
    EXPECT_NE(loop.hooks.frameStartedXR, nullptr);
    EXPECT_NE(loop.hooks.frameCompleteXR, nullptr);
    EXPECT_NE(loop.hooks.framePostPresentXR, nullptr);
    // The manager was made after the frame callbacks: its two updates are subscribed there.
    EXPECT_EQ(XRFrameCallbacks::Get().xrUpdate.GetCount(), 1u);
    EXPECT_EQ(XRFrameCallbacks::Get().frameStarted.GetCount(), 1u);

    // The three listeners, in the order of the table; the VR provider exists but is not added.
    ASSERT_EQ(manager->GetListeners().size(), 3u);
    // The casts check the position of a listener and not just its presence, so a new entry in the
    // start-up table can shift these indexes.
    EXPECT_NE(dynamic_cast<XRInputManager*>(manager->GetListeners()[0]), nullptr);
    EXPECT_NE(dynamic_cast<XRInputToISX*>(manager->GetListeners()[1]), nullptr);
    EXPECT_EQ(manager->GetListeners()[2], GetXRInputTracking());
    ASSERT_NE(GetVRInputSubsystem(), nullptr);
    EXPECT_EQ(manager->GetDevice(0), nullptr);
    EXPECT_TRUE(manager->IsEnabled());
    ASSERT_NE(GetVRDeviceDescriptorRegistry(), nullptr);
    // The interface is looked up by an identifier split in two halves and comes back under a
    // general type, so the cast must name the type that belongs to those halves.
    const auto* plugin = reinterpret_cast<const IOrvanVRDevice*>(
        GetPluginInterfaces()->InterfaceLookupByHalves(kVRDevicePluginInterfaceFirst, kVRDevicePluginInterfaceSecond));
    ASSERT_NE(plugin, nullptr);
    // What a plug-in reaches: without build settings no device is enabled, without an XR device nothing answers.
    VRDeviceDescriptor descriptor{};
    // Seven bytes are the six letters and the terminating zero.
    std::memcpy(descriptor.bytes, "oculus", 7);
    plugin->RegisterDeviceDescriptor(descriptor.bytes);
    EXPECT_EQ(GetVRDeviceDescriptorRegistry()->GetCount(), 0u);
    EXPECT_EQ(plugin->IsActiveDeviceRendering(), 0);
    // Nothing is compared after this call; with no XR device it only has to return.
    plugin->NotifyActiveDevice(nullptr);

    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(XRFrameCallbacks::GetIfCreated(), nullptr);
    EXPECT_EQ(XRInputSubsystemManager::GetIfCreated(), nullptr);
    EXPECT_EQ(GetXRInputTracking(), nullptr);
    EXPECT_EQ(GetVRInputSubsystem(), nullptr);
    EXPECT_EQ(GetVRDeviceDescriptorRegistry(), nullptr);
    // loop refers to the global table and not to a copy, so this reads the slot as the clean-up
    // left it.
    EXPECT_EQ(loop.updates[kPlayerLoop_EarlyUpdate_XRUpdate], nullptr);
    EXPECT_EQ(loop.hooks.frameStartedXR, nullptr);
    EXPECT_EQ(counter.LiveBlocks(kMemVR), 0);
}
