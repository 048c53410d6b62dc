/*
 * Gives the bridge tests a shared starting point: bridge state is reset before and after each
 * test, and hooks write into the same call list as the engine, so their relative order can be
 * checked. Tests set engine fields, call the bridge, then compare what TakeCalls returns.
 */
#pragma once
// A fresh bridge over a recording engine, with shell hooks that note their calls in the engine's
// record.
#include <gtest/gtest.h>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"

namespace orvan::test
{
class BridgeTest : public testing::Test
{
protected:
    BridgeTest()
    {
        ResetLifecycleBridgeState();
        s_Engine = &engine;
        BridgeShellHooks hooks;
        // The lambdas capture nothing and reach the current engine through the static pointer,
        // which must therefore be set while they are installed.
        hooks.sensorsStart = [] { s_Engine->Note("hook.sensorsStart"); };
        hooks.sensorsUpdateGyro = [] { s_Engine->Note("hook.sensorsUpdateGyro"); };
        hooks.sensorsUpdateAcceleration = [] { s_Engine->Note("hook.sensorsUpdateAcceleration"); };
        hooks.touchStateReset = [] { s_Engine->Note("hook.touchStateReset"); };
        hooks.touchFrameStep = [] { s_Engine->Note("hook.touchFrameStep"); };
        hooks.destroyDisplaySurfaces = [] { s_Engine->Note("hook.destroyDisplaySurfaces"); };
        hooks.displayRenderingSize = [](void* screen, int* width, int* height) {
            s_Engine->Note("hook.displayRenderingSize");
            *width = static_cast<int>(reinterpret_cast<uintptr_t>(screen) & 0xFFF);
            *height = 100;
        };
        SetBridgeShellHooks(hooks);
    }
    ~BridgeTest() override
    {
        // The hooks go first, because they would dereference s_Engine after it is cleared.
        SetBridgeShellHooks({});
        ResetLifecycleBridgeState();
        s_Engine = nullptr;
    }

    // The calls recorded so far, then forgets them.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(engine.calls);
        return calls;
    }

    RecordingBridgeEngine engine;
    static inline RecordingBridgeEngine* s_Engine = nullptr;
};
}
