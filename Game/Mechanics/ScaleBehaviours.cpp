/*
 * Eases the local scale of objects towards a goal a little each frame, and lets trigger contacts
 * change how far one of these animations grows. ScaleInOut has a single goal that its two public
 * calls switch. DelayedScaleAnimation moves between a start scale and a rest scale plus a swell;
 * its schedules use Invoke to set flags later, and Update does nothing until the running flag is
 * set. The triggers never touch a transform's scale: they write the swell, and the animation picks
 * it up on its next growing frame.
 */
#include "Game/Mechanics/ScaleBehaviours.h"

#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

namespace {
bool IsPulseContact(Ref<Collider2D> other) {
    return other->get_gameObject()->CompareTag(EnumNames<GameTag>::NameOf(GameTag::Contact));
}
}  // namespace

void ScaleInOut::ctor() {
    shownScale = Vector3::get_one();
    scaleSpeed = 1.0f;
    MonoBehaviour::ctor();
}

// The scale found at start is the first goal, so the object holds still until the goal is changed.
void ScaleInOut::Start() { goalScale = get_transform()->get_localScale(); }

void ScaleInOut::Update() {
    Ref<Transform> t = get_transform();
    // Each frame closes a fraction of the remaining gap, so the motion slows near the goal: at
    // speed 1, a 0.02 second frame covers 2 percent of it.
    t->set_localScale(Vector3::Lerp(t->get_localScale(), goalScale, Time::get_deltaTime() * scaleSpeed));
}

void ScaleInOut::ScaleIn() {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::Concat(Lit(ScaleInText), get_gameObject()->get_name()));
    goalScale = shownScale;
}

// Only x and y go to zero; z eases to 1.
void ScaleInOut::ScaleOut() { goalScale = Vector3{0.0f, 0.0f, 1.0f}; }

void DelayedScaleAnimation::ctor() {
    baseDelay = 0.0f;
    firstDelay = 0.0f;
    secondDelay = 0.0f;
    growSpeed = 1.5f;
    shrinkSpeed = 1.5f;
    // Growth is the first direction, so Run alone is enough to start it, without a call to Grow.
    growing = true;
    running = false;
    startScaleOverride = Vector3{1.0f, 1.0f, 0.0f};
    useStartOverride = false;
    MonoBehaviour::ctor();
}

void DelayedScaleAnimation::Start() {
    Ref<Transform> t = get_transform();
    // The rest scale has to be read before the start scale is applied below, or the animation
    // would take its start scale as the size to grow to.
    restScale = t->get_localScale();
    startScale = useStartOverride ? startScaleOverride : Vector3::get_zero();
    t->set_localScale(startScale);
    ScheduleFirst();
}

// The step names handed to Invoke must stay equal to the method names Run, Shrink and Grow. With a
// base delay of 1 and a first delay of 2, the step runs after 3 seconds.
void DelayedScaleAnimation::ScheduleFirst() { Invoke(Lit(FirstStep), baseDelay + firstDelay); }
// Shrink only turns the direction round, so it shows on screen only once Run has happened.
void DelayedScaleAnimation::ScheduleSecond() { Invoke(Lit(SecondStep), baseDelay + secondDelay); }
// The third schedule reuses the first delay.
void DelayedScaleAnimation::ScheduleThird() { Invoke(Lit(ThirdStep), baseDelay + firstDelay); }

// Replaces the swell and does not add to the last one. With a rest scale of 2 and 30 percent, the
// swell is 0.6 and growth aims at 2.6. It works from the rest scale that Start stores, so Start
// has to come first.
void DelayedScaleAnimation::SetExtraPercent(float percent) {
    extraScale = Vector3{restScale.x * percent / 100.0f, restScale.y * percent / 100.0f, 0.0f};
}

void DelayedScaleAnimation::Update() {
    if (!running) return;
    Ref<Transform> t = get_transform();
    const float dt = Time::get_deltaTime();
    // The swell counts only while growing; shrinking goes back to the plain start scale.
    if (growing)
        t->set_localScale(Vector3::Lerp(t->get_localScale(), restScale + extraScale, dt * growSpeed));
    else
        t->set_localScale(Vector3::Lerp(t->get_localScale(), startScale, dt * shrinkSpeed));
}

void ScalePulseTrigger::OnTriggerEnter2D(Ref<Collider2D> other) {
    if (!IsPulseContact(other)) return;
    Ref<GameObject> object = other->get_gameObject();
    // Measured once, on entry, and not updated while the contact moves inside the trigger. A
    // contact 30 units away gets (80 - 30) * 0.6 = 30 percent, one at 80 gets none, and beyond
    // that the percentage is negative.
    const float dist = Vector3::Distance(get_transform()->get_position(), object->get_transform()->get_position());
    object->GetComponentInChildren<DelayedScaleAnimation>()->SetExtraPercent((ReachDistance - dist) * PercentPerUnit);
}

// Zero percent brings the growth goal back to the rest scale; the animation eases there and does
// not jump.
void ScalePulseTrigger::OnTriggerExit2D(Ref<Collider2D> other) {
    if (!IsPulseContact(other)) return;
    other->get_gameObject()->GetComponentInChildren<DelayedScaleAnimation>()->SetExtraPercent(0.0f);
}

// Searches this object and its children, not a contact's, and does nothing when there is no
// animation.
void ScalePulseTriggerB::ResetExtra() {
    if (Ref<DelayedScaleAnimation> animation = GetComponentInChildren<DelayedScaleAnimation>())
        animation->SetExtraPercent(0.0f);
}

ZORBEL_CLASS_BEGIN(ScaleInOut, "", "ScaleInOut", GameImage)
    ZORBEL_FIELD(shownScale, zorbel::kPublic)
    ZORBEL_FIELD(scaleSpeed, zorbel::kPublic)
    ZORBEL_FIELD(goalScale, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ScaleIn, zorbel::kPublic)
    ZORBEL_METHOD(ScaleOut, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedScaleAnimation, "", "DelayedScaleAnimation", GameImage)
    ZORBEL_FIELD(baseDelay, zorbel::kPublic)
    ZORBEL_FIELD(firstDelay, zorbel::kPublic)
    ZORBEL_FIELD(secondDelay, zorbel::kPublic)
    ZORBEL_FIELD(growSpeed, zorbel::kPublic)
    ZORBEL_FIELD(shrinkSpeed, zorbel::kPublic)
    ZORBEL_FIELD(growing, zorbel::kPublic)
    ZORBEL_FIELD(running, zorbel::kPublic)
    ZORBEL_FIELD(startScaleOverride, zorbel::kPublic)
    ZORBEL_FIELD(useStartOverride, zorbel::kPublic)
    ZORBEL_FIELD(restScale, zorbel::kPublic)
    ZORBEL_FIELD(startScale, zorbel::kPublic)
    ZORBEL_FIELD(extraScale, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ScheduleFirst, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleSecond, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleThird, zorbel::kPublic)
    ZORBEL_METHOD(Run, zorbel::kPublic)
    ZORBEL_METHOD(Grow, zorbel::kPublic)
    ZORBEL_METHOD(Shrink, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnded, zorbel::kPublic)
    ZORBEL_METHOD(SetExtraPercent, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScalePulseTrigger, "", "ScalePulseTrigger", GameImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScalePulseTriggerB, "", "ScalePulseTriggerB", GameImage)
    ZORBEL_METHOD(ResetExtra, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterScaleBehaviours(zorbel::ImageBuilder& b) {
    b.Add<ScaleInOut>();
    b.Add<DelayedScaleAnimation>();
    b.Add<ScalePulseTrigger>();
    b.Add<ScalePulseTriggerB>();
}

}  // namespace Game
