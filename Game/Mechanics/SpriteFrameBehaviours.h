// Sprite scripts of level objects: a flipbook that plays once and a row of tinted items that counts a value.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"

namespace Game {

using zorbel::Ref;

// Frame i's sprite shows once time i has run out; the times are used up in place, so it plays once.
class AnimatedSpriteFrames final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnimatedSpriteFrames, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>> frames;
    Ref<Managed::System::Array<float>> frameTimes;
    int32_t frameIndex;
    bool finished;

    // Told to the object's hierarchy, then sent as a game event, when the last time has run out.
    static constexpr const char* FinishedMessage = "OnFramesFinished";
    static constexpr const char* FinishedEvent = "OnFlipbookFinished";

    void ctor();
    void Update();
    void Finish();
};

// Shows the first `value` of its `capacity` items, 0.3 apart in a row.
class SpriteColorParent final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SpriteColorParent, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> itemPrefab;
    int32_t capacity;
    Managed::OrvanEngine::Color tint;
    int32_t value;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> items;

    static constexpr float ItemSpacing = 0.3f;
    // Stored without a refresh.
    static constexpr int32_t UnsetValue = -1;

    void ctor();
    void Start();
    void Increment();
    void Decrement();
    int32_t GetValue() { return value; }
    void SetValue(int32_t v);
    void Refresh();
    void HideAll();
};

void RegisterSpriteFrameBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
