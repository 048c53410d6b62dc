/*
 * Runs two independent sprite scripts: a flipbook driven by countdowns, and a row of items cloned
 * from one prefab. Each flipbook Update first acts on a countdown that ran out in an earlier
 * frame, then takes the frame time off the current one; after the last it calls Finish once. The
 * row is built hidden in Start, and a new count reaches the screen through Refresh, which needs
 * the array that Start fills.
 */
#include "Game/Mechanics/SpriteFrameBehaviours.h"

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;

void AnimatedSpriteFrames::ctor() {
    frameIndex = 0;
    finished = false;
    MonoBehaviour::ctor();
}

// With times of 0.1 and 0.2 and frames of 0.04 s, the first time falls to about 0.06, 0.02 and
// -0.02, so the fourth Update shows sprite 0 and starts on the second time. Times beyond the last
// sprite only delay the finish, and an empty time array finishes on the first Update.
void AnimatedSpriteFrames::Update() {
    const int32_t timeCount = frameTimes->get_Length();
    // Tested first because no time exists at this index; once finished is set, the next condition
    // stops before reading one.
    if (frameIndex == timeCount && !finished) {
        finished = true;
        Finish();
    } else if (!finished && (*frameTimes)[frameIndex] < 0.0f) {
        frameIndex += 1;
        if (frameIndex < frames->get_Length() + 1)
            GetComponent<SpriteRenderer>()->set_sprite((*frames)[frameIndex - 1]);
    }
    if (frameIndex < frameTimes->get_Length()) (*frameTimes)[frameIndex] -= Time::get_deltaTime();
}

void AnimatedSpriteFrames::Finish() {
    BroadcastMessage(Lit(FinishedMessage), nullptr, SendMessageOptions::RequireReceiver);
    EventBroadcaster::Send(Lit(FinishedEvent));
}

void SpriteColorParent::ctor() {
    capacity = 10;
    tint = {0.0f, 0.0f, 1.0f, 1.0f};
    value = 0;
    MonoBehaviour::ctor();
}

void SpriteColorParent::Start() {
    // Tinting the prefab before the loop gives each clone its colour.
    itemPrefab->GetComponent<SpriteRenderer>()->set_color(tint);
    items = Array<Ref<GameObject>>::New(capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        Ref<GameObject> item = Managed::OrvanEngine::Object::Instantiate<GameObject>(itemPrefab);
        item->get_transform()->SetParent(get_transform());
        item->get_transform()->set_localPosition(Vector3{static_cast<float>(i) * ItemSpacing, 0.0f, 0.0f});
        item->SetActive(false);
        (*items)[i] = item;
    }
}

void SpriteColorParent::Refresh() {
    HideAll();
    // A count outside 1 to capacity leaves the whole row hidden: 11 with a capacity of 10 shows
    // none, not ten.
    if (value > 0 && value < capacity + 1)
        for (int32_t i = 0; i < value; ++i) (*items)[i]->SetActive(true);
}

void SpriteColorParent::Increment() {
    if (value < capacity) value += 1;
    Refresh();
}

void SpriteColorParent::Decrement() {
    if (value > 0) value -= 1;
    Refresh();
}

void SpriteColorParent::SetValue(int32_t v) {
    value = v;
    // After -1 the row keeps showing the previous count; an Increment from there gives 0 and hides
    // it.
    if (v != UnsetValue) Refresh();
}

void SpriteColorParent::HideAll() {
    for (int32_t i = 0; i < items->get_Length(); ++i) (*items)[i]->SetActive(false);
}

ZORBEL_CLASS_BEGIN(AnimatedSpriteFrames, "", "AnimatedSpriteFrames", GameImage)
    ZORBEL_FIELD(frames, zorbel::kPublic)
    ZORBEL_FIELD(frameTimes, zorbel::kPublic)
    ZORBEL_FIELD(frameIndex, zorbel::kPublic)
    ZORBEL_FIELD(finished, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Finish, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteColorParent, "", "SpriteColorParent", GameImage)
    ZORBEL_FIELD(itemPrefab, zorbel::kPublic)
    ZORBEL_FIELD(capacity, zorbel::kPublic)
    ZORBEL_FIELD(tint, zorbel::kPublic)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_FIELD(items, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Increment, zorbel::kPublic)
    ZORBEL_METHOD(Decrement, zorbel::kPublic)
    ZORBEL_METHOD(GetValue, zorbel::kPublic)
    ZORBEL_METHOD(SetValue, zorbel::kPublic)
    ZORBEL_METHOD(Refresh, zorbel::kPublic)
    ZORBEL_METHOD(HideAll, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSpriteFrameBehaviours(zorbel::ImageBuilder& b) {
    b.Add<AnimatedSpriteFrames>();
    b.Add<SpriteColorParent>();
}

}  // namespace Game
