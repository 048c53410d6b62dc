#pragma once
// The platform's GL context layer for device tests on the recording fake GL. While one is alive
// its hooks are installed; each platform call is written into the fake GL's call log
// ("platform: makeMasterCurrent"), so its order against GL calls shows in one list.
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlesPlatform.h"

namespace orvan::test
{
class FakeGlesPlatform
{
public:
    FakeGlesPlatform();
    ~FakeGlesPlatform();
    FakeGlesPlatform(const FakeGlesPlatform&) = delete;
    FakeGlesPlatform& operator=(const FakeGlesPlatform&) = delete;

    // What the platform answers.
    int selectedApi = 3;
    bool hasContext = true;
    GlesPlatformContext currentContext = reinterpret_cast<GlesPlatformContext>(uintptr_t(16));
    bool contextValid = true;
    bool lossQueryWorks = true;
    bool contextLost = false;
    // What it was asked.
    int adoptedApi = 0;
    int presents = 0;

    static FakeGlesPlatform* Current();

private:
    GlesPlatformHooks m_Previous;
    FakeGlesPlatform* m_PreviousFake = nullptr;
};
}
