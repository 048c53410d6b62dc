/*
 * Fills an animation curve from a fixed table of six keys and sets it to loop at both ends.
 * Creation, the empty test, the keys, the optional slopes and the wrap modes follow in that order,
 * and a curve that already has keys leaves at the second step.
 */
#include "Game/Effects/SpriteEffectSixKeyCurve.h"

#include <array>

#include "Zorbel/Runtime.h"

namespace Game::Effects {

namespace {

struct SixKey { float time; float value; };
// Times ascend, so index i is the same key here and in the slope table. The first and last values
// differ by about 0.056, so the looped curve steps slightly at the seam.
constexpr std::array<SixKey, 6> kSixKeys{{
    {7.780734e-06f, -0.4416301f}, {0.4310643f, 1.113406f}, {0.5258899f, 1.229086f},
    {0.6136486f, 1.113075f}, {0.9367767f, -0.4775873f}, {1.144408f, -0.4976555f},
}};

}  // namespace

void BuildSixKeyCurve(zorbel::Ref<Managed::OrvanEngine::AnimationCurve>& curve, bool givenSlopes)
{
    using Managed::OrvanEngine::AnimationCurve;
    using Managed::OrvanEngine::WrapMode;
    if (zorbel::IsNull(curve)) curve = zorbel::New<AnimationCurve>();
    if (curve->get_length() != 0) return;
    for (const SixKey& key : kSixKeys) curve->AddKey(key.time, key.value);
    if (givenSlopes) {
        // Through the key array and back: a key's slopes are set on a copy, which SetKeys stores.
        auto keys = curve->get_keys();
        for (int32_t i = 0; i < keys->Length() && i < 6; ++i) {
            keys[i].set_inSlope(kSixKeyGivenSlopes[i]);
            keys[i].set_outSlope(kSixKeyGivenSlopes[i]);
        }
        curve->SetKeys(keys);
    }
    curve->set_postWrapMode(WrapMode::Loop);
    curve->set_preWrapMode(WrapMode::Loop);
}

}  // namespace Game::Effects
