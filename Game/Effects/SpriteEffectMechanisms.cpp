/*
 * Builds the wobble curve from a fixed key table, with a new curve object on each call, so a
 * caller that alters its curve leaves the others as they are.
 */
#include "Game/Effects/SpriteEffectMechanisms.h"

#include <array>

namespace Game::Effects {

namespace {

struct WobbleKey { float time; float value; };
// The first and last keys both hold 0, so the loop meets itself without a jump; give them
// different values and the curve would snap once per period.
constexpr std::array<WobbleKey, 24> kWobbleKeys{{
    {0.0f, 0.0f}, {0.1004994f, 0.06637689f}, {0.2430963f, -0.06465532f}, {0.3425266f, 0.02290122f},
    {0.4246872f, -0.02232522f}, {0.5104106f, 0.1647801f}, {0.6082056f, -0.04679203f}, {0.7794942f, 0.2234365f},
    {0.8546611f, -0.003165513f}, {1.022495f, -0.07358052f}, {1.250894f, -0.1813075f}, {1.369877f, -0.06861454f},
    {1.484951f, -0.1543293f}, {1.583562f, 0.100938f}, {1.687307f, -0.100769f}, {1.797593f, 0.04921142f},
    {1.927248f, -0.1877219f}, {2.067694f, 0.2742145f}, {2.184602f, -0.06127208f}, {2.305948f, 0.1891117f},
    {2.428946f, -0.1695723f}, {2.55922f, 0.0359862f}, {2.785119f, -0.08398628f}, {3.0f, 0.0f},
}};

}  // namespace

zorbel::Ref<Managed::OrvanEngine::AnimationCurve> MakeWobbleCurve()
{
    using Managed::OrvanEngine::AnimationCurve;
    using Managed::OrvanEngine::WrapMode;
    zorbel::Ref<AnimationCurve> curve = zorbel::New<AnimationCurve>();
    for (const WobbleKey& key : kWobbleKeys) curve->AddKey(key.time, key.value);
    // Time 3.5 then reads as 0.5.
    curve->set_postWrapMode(WrapMode::Loop);
    curve->set_preWrapMode(WrapMode::Loop);
    return curve;
}

}  // namespace Game::Effects
