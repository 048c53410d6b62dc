/*
 * Clones prefabs and parents them under the spawning object, on a repeating timer, once at start
 * or on request, and also runs an effect animation and a projectile. The two timer classes read
 * their delay and interval in Start. TimedPrefabSpawner animates a pair of effects it added itself
 * until its replacement prefab is put in. HomingProjectile fixes its destination in Start, waits
 * for Launch, moves in Update, and on coming close enough sends its message and then cleans up.
 */
#include "Game/Mechanics/Spawners.h"

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::ForceMode2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::Resources;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

void RandomImpulseSpawner::ctor() {
    firstDelay = 0.0f;
    spawnInterval = 15.0f;
    pushForce = 120.0f;
    MonoBehaviour::ctor();
}

// With the default values the first body comes at once and another every 15 seconds. Changing the
// fields later does not alter a timer already running.
void RandomImpulseSpawner::Start() { InvokeRepeating(Lit(SpawnMethod), firstDelay, spawnInterval); }

void RandomImpulseSpawner::SpawnBody() {
    // The integer range gives 0 or 1, so a body appears either at the spawner's own height or one
    // unit above it.
    const Vector3 offset{0.0f, static_cast<float>(Random::Range(0, 2)), 0.0f};
    Ref<Transform> own = get_transform();
    Ref<GameObject> clone = Managed::OrvanEngine::Object::Instantiate<GameObject>(bodyPrefab, own->get_position() + offset, Quaternion::get_identity());
    clone->get_transform()->SetParent(own);
    // The push points left in the world however the spawner is turned: with the default force it
    // is (-120, 0), applied once. The prefab must carry a Rigidbody2D, since the result is used
    // directly.
    clone->GetComponent<Rigidbody2D>()->AddForce(Vector2{-1.0f, 0.0f} * pushForce, ForceMode2D::Force);
}

void DelayedReparent::ctor() {
    firstDelay = 30.0f;
    repeatInterval = 30.0f;
    replacing = true;
    MonoBehaviour::ctor();
}

void DelayedReparent::Start() { InvokeRepeating(Lit(ReplaceMethod), firstDelay, repeatInterval); }

void DelayedReparent::ReplaceChild() {
    // The flag skips ticks but does not end the timer, so setting it again resumes replacement at
    // the next tick.
    if (!replacing) return;
    // The old child is told that it is being replaced but is not destroyed here; what happens to
    // it is up to whatever handles the message, and having no handler is allowed. On the first
    // tick there may be no child to tell.
    if (currentChild && currentChild->get_activeSelf())
        currentChild->BroadcastMessage(Lit(ReplacedMessage), nullptr, SendMessageOptions::DontRequireReceiver);
    Ref<Transform> own = get_transform();
    currentChild = Managed::OrvanEngine::Object::Instantiate<GameObject>(childPrefab, own);
    currentChild->get_transform()->SetParent(own);
}

void Reparent::Start() {
    // Cloned without a parent and attached afterwards, while DelayedReparent already names the
    // parent when it clones.
    currentChild = Managed::OrvanEngine::Object::Instantiate<GameObject>(childPrefab);
    currentChild->get_transform()->SetParent(get_transform());
}

void TimedPrefabSpawner::Start() {
    // In variants B and C the effects are not added here, so the animating flag stays unset and
    // Update returns at once.
    if (!GameSettings::IsVariantC() && !GameSettings::IsVariantB()) SetUpEffects();
}

void TimedPrefabSpawner::SetUpEffects() {
    // Either effect already on the object stops the setup, so a second call adds no second pair.
    // The references and the flag are then left as they were.
    if (GetComponent<Effects::SpriteEffect003>() || GetComponent<Effects::SpriteEffect004>()) return;
    waveEffect = get_gameObject()->AddComponent<Effects::SpriteEffect004>();
    waveEffect->floatA = 0.5f;
    glowEffect = get_gameObject()->AddComponent<Effects::SpriteEffect003>();
    glowEffect->floatA = 0.5f;
    glowEffect->floatB = 0.5f;
    glowEffect->value1 = 0.45f;
    // Set last, because Update uses both effect references without a check once this is true.
    animating = true;
}

void TimedPrefabSpawner::Update() {
    if (!animating) return;
    const float t = Time::get_time();
    // Swings between 0.4 and 0.5, taking about 3.3 seconds each way. At 5 seconds the input is
    // 0.15, which folds back to 0.05 and gives 0.45.
    const float glow = Mathf::PingPong(t * 0.03f, 0.1f) + 0.4f;
    glowEffect->floatA = glow;
    glowEffect->floatB = glow;
    // Swings between 0.3 and 0.6 in 10 seconds each way.
    waveEffect->floatA = Mathf::PingPong(t * 0.03f, 0.3f) + 0.3f;
    // A very slight, slow change: from 1 down to 0.995 in 5 seconds, and back.
    waveEffect->value1 = 1.0f - Mathf::PingPong(t * 0.001f, 0.005f);
}

void TimedPrefabSpawner::ReplaceWithPrefab() {
    // Stops the animation but leaves both effects on the object, holding the values of their last
    // frame.
    animating = false;
    Ref<Transform> own = get_transform();
    // The prefab is looked up on each call, and each call adds one more clone.
    Ref<GameObject> clone = Managed::OrvanEngine::Object::Instantiate<GameObject>(Resources::Load<GameObject>(Lit(ResourcePaths::ReplacementPrefab)), own);
    clone->get_transform()->SetParent(own);
}

void TimedPrefabSpawner::SetSprite(Ref<Managed::OrvanEngine::Component> target, Ref<Managed::OrvanEngine::Sprite> sprite) {
    target->GetComponent<SpriteRenderer>()->set_sprite(sprite);
}

void HomingProjectile::ctor() {
    fallbackX = 0.0f;
    fallbackY = 0.0f;
    speed = 1.5f;
    arriveDistance = 0.01f;
    arrivalMessage = Managed::System::String::Empty();
    arrivalArgument = Managed::System::String::Empty();
    moving = false;
    destroyOnArrival = false;
    destroyDelay = 0.0f;
    sendToSelf = false;
    MonoBehaviour::ctor();
}

void HomingProjectile::Start() {
    // The target's position is read once, so a target that moves later is not followed. Without a
    // target, the fallback coordinates are used at z 0.
    targetPosition = target ? target->get_transform()->get_position() : Vector3{fallbackX, fallbackY, 0.0f};
}

// The sound is optional; movement starts without it.
void HomingProjectile::Launch() {
    if (launchSound) launchSound->Play();
    moving = true;
}

void HomingProjectile::Update() {
    if (!moving) return;
    Ref<Transform> t = get_transform();
    // Covers a share of the remaining distance, 3 percent for a 0.02 second frame at the default
    // speed. The steps shrink as it gets closer, which is why arrival is judged by a distance and
    // not by equal positions.
    const Vector3 position = Vector3::Lerp(t->get_position(), targetPosition, Time::get_deltaTime() * speed);
    t->set_position(position);
    if (Vector3::Distance(position, targetPosition) < arriveDistance) {
        // Cleared before the message goes out, so a receiver that calls Launch is not undone, and
        // one launch does not report its arrival on every later frame.
        moving = false;
        Arrive();
        Cleanup();
    }
}

void HomingProjectile::Arrive() {
    // An arrival without a message is silent, but Update still goes on to Cleanup.
    if (!HasText(arrivalMessage)) return;
    const bool withArgument = HasText(arrivalArgument);
    if (sendToSelf) {
        // The object itself must have a receiver for the message here, and a missing argument is
        // passed as null. The broadcaster below has a separate call for the case without an
        // argument.
        get_gameObject()->SendMessage(arrivalMessage, withArgument ? Ref<Managed::System::Object>(arrivalArgument) : nullptr,
                                      SendMessageOptions::RequireReceiver);
    } else if (withArgument) {
        EventBroadcaster::get_Instance()->BroadcastWithArgument(arrivalMessage, Ref<Managed::System::Object>(arrivalArgument));
    } else {
        EventBroadcaster::get_Instance()->Broadcast(arrivalMessage);
    }
}

void HomingProjectile::Cleanup() {
    // Destroys the object named in destroyTarget, which need not be the projectile, after
    // destroyDelay seconds. With destroyOnArrival off, as by default, the projectile stays where
    // it stopped.
    if (destroyOnArrival) Managed::OrvanEngine::Object::Destroy(destroyTarget, destroyDelay);
}

ZORBEL_CLASS_BEGIN(RandomImpulseSpawner, "", "RandomImpulseSpawner", GameImage)
    ZORBEL_FIELD(bodyPrefab, zorbel::kPublic)
    ZORBEL_FIELD(firstDelay, zorbel::kPublic)
    ZORBEL_FIELD(spawnInterval, zorbel::kPublic)
    ZORBEL_FIELD(pushForce, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(SpawnBody, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedReparent, "", "DelayedReparent", GameImage)
    ZORBEL_FIELD(childPrefab, zorbel::kPublic)
    ZORBEL_FIELD(firstDelay, zorbel::kPublic)
    ZORBEL_FIELD(repeatInterval, zorbel::kPublic)
    ZORBEL_FIELD(replacing, zorbel::kPublic)
    ZORBEL_FIELD(currentChild, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ReplaceChild, zorbel::kPublic)
    ZORBEL_METHOD(StopReplacing, zorbel::kPublic)
    ZORBEL_METHOD(ResumeReplacing, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Reparent, "", "Reparent", GameImage)
    ZORBEL_FIELD(childPrefab, zorbel::kPublic)
    ZORBEL_FIELD(currentChild, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimedPrefabSpawner, "", "TimedPrefabSpawner", GameImage)
    ZORBEL_FIELD(animating, zorbel::kPublic)
    ZORBEL_FIELD(glowEffect, zorbel::kPublic)
    ZORBEL_FIELD(waveEffect, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(SetUpEffects, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ReplaceWithPrefab, zorbel::kPublic)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(HomingProjectile, "", "HomingProjectile", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(fallbackX, zorbel::kPublic)
    ZORBEL_FIELD(fallbackY, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(arriveDistance, zorbel::kPublic)
    ZORBEL_FIELD(arrivalMessage, zorbel::kPublic)
    ZORBEL_FIELD(arrivalArgument, zorbel::kPublic)
    ZORBEL_FIELD(moving, zorbel::kPublic)
    ZORBEL_FIELD(launchSound, zorbel::kPublic)
    ZORBEL_FIELD(destroyOnArrival, zorbel::kPublic)
    ZORBEL_FIELD(destroyTarget, zorbel::kPublic)
    ZORBEL_FIELD(destroyDelay, zorbel::kPublic)
    ZORBEL_FIELD(sendToSelf, zorbel::kPublic)
    ZORBEL_FIELD(targetPosition, zorbel::kPublic)
    ZORBEL_METHOD(Launch, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Arrive, zorbel::kPublic)
    ZORBEL_METHOD(Cleanup, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSpawners(zorbel::ImageBuilder& b) {
    b.Add<RandomImpulseSpawner>();
    b.Add<DelayedReparent>();
    b.Add<Reparent>();
    b.Add<TimedPrefabSpawner>();
    b.Add<HomingProjectile>();
}

}  // namespace Game
