// The six-key curve effects 61 and 138 build in Start: made when missing, keyed only when it has no keys, then
// looping before and after its keys.
#pragma once
#include "Managed/Engine/CoreModule/Curves.h"
#include "Zorbel/Ref.h"

namespace Game::Effects {

// The six keys' in- and out-slopes that 138 gives them once all are in; 61 keeps the ones AddKey makes.
inline constexpr float kSixKeyGivenSlopes[6] = {0.0f, 0.2280953f, -0.1474274f, 0.005268873f, -3.890693f, 0.0f};

// A null curve becomes a new one without keys. A curve that has keys already is left as it is, its wrap modes
// included; otherwise the six keys go in by AddKey (with the given slopes set afterwards, when asked), then the
// post- and pre-wrap modes loop. The loop period is the last key's time less the first's, 1.1444002.
void BuildSixKeyCurve(zorbel::Ref<Managed::OrvanEngine::AnimationCurve>& curve, bool givenSlopes);

}  // namespace Game::Effects
