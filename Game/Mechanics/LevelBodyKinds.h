// The level-body components a skinned body's renderer objects carry: the skin applier tests for some and adds
// others. Only the fields the applier reads and writes live here.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

// On the main object: either of these marks a body whose parts are already set up.
class LevelBodyKindA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindA, Managed::OrvanEngine::MonoBehaviour)
};
class LevelBodyKindB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindB, Managed::OrvanEngine::MonoBehaviour)
    // Cleared when the body's level is finished.
    int32_t counter;
};

// Added to the main object of a body that has neither of the above.
class LevelBodyKindC final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindC, Managed::OrvanEngine::MonoBehaviour)
    float amount;
};
class LevelBodyKindD final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindD, Managed::OrvanEngine::MonoBehaviour)
    float amountA;
    float amountB;
    float amountC;
};

// On the second object: the one tested for, and the one added without it.
class LevelBodyKindE final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindE, Managed::OrvanEngine::MonoBehaviour)
};
class LevelBodyKindF final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelBodyKindF, Managed::OrvanEngine::MonoBehaviour)
};

void RegisterLevelBodyKinds(zorbel::ImageBuilder& b);

}  // namespace Game
