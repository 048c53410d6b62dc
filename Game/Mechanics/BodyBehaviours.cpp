/*
 * Changes physical bodies and plays sounds: mass derived from scale, objects shrunk after contact,
 * torque from the arrow keys and an endless run of random clips. Each component works alone. The
 * shrinking one collects objects on contact and works through them in Update, the torque one
 * fetches its body in Start for use in Update, and the sound one keeps itself going by scheduling
 * its next call.
 */
#include "Game/Mechanics/BodyBehaviours.h"

#include <string>

#include "Game/Flow/SpeedControls.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::AudioSource;
using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::ForceMode;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Rigidbody;
using Managed::OrvanEngine::Shader;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::Rigidbody2D;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::Collections::Generic::List;

void MassFromScale::ctor() {
    // Defaults are set before the base constructor runs, as C# does with field initialisers.
    massPerScale = 10;
    MonoBehaviour::ctor();
}

void MassFromScale::ApplyMass() {
    Ref<Rigidbody2D> body = GetComponent<Rigidbody2D>();
    if (!body) {
        // The object's name goes into the message so that the one lacking a body can be found.
        const std::string text = std::string(MissingBodyText) + get_gameObject()->get_name()->ToUtf8();
        Managed::OrvanEngine::RaiseOrvanException(text.c_str());
    }
    // Uses the sum of the squared scale axes, z included. At the default factor of 10, a scale of
    // (1, 1, 1) gives 3 * 10 = 30 and (2, 2, 1) gives 9 * 10 = 90.
    body->set_mass(Vector3::SquaredLength(get_transform()->get_localScale()) * static_cast<float>(massPerScale));
}

void ShrinkAndDestroy::ctor() {
    shrinkTarget = Vector3::get_zero();
    shrinking = zorbel::New<List<Ref<GameObject>>>();
    MonoBehaviour::ctor();
}

void ShrinkAndDestroy::OnTriggerEnter2D(Ref<Collider2D> other) {
    Ref<GameObject> object = other->get_gameObject();
    // An object with several colliders can enter more than once; a second entry would make it
    // shrink twice per frame.
    if (!shrinking->Contains(object)) shrinking->Add(object);
}

void ShrinkAndDestroy::Update() {
    if (shrinking->get_Count() == 0) return;
    // A snapshot: destroying may run scripts that add to the list.
    Ref<Managed::System::Array<Ref<GameObject>>> snapshot = shrinking->ToArray();
    // A fraction of the remaining distance, not a fixed amount, so shrinking slows down near the
    // target. With a step of 0.1 and a target of zero, a scale of 1 becomes 0.9, then 0.81.
    const float step = Time::get_deltaTime() * ShrinkRate;
    for (int32_t i = 0; i < snapshot->get_Length(); ++i) {
        Ref<GameObject> object = (*snapshot)[i];
        // Update does not remove entries, so objects already destroyed are skipped here.
        if (!object) continue;
        Ref<Transform> t = object->get_transform();
        t->set_localScale(Vector3::Lerp(t->get_localScale(), shrinkTarget, step));
        // The limit is a squared length: a length of 0.1 corresponds to 0.01. A shrinkTarget at or
        // above the limit is approached from a larger scale without the object being destroyed.
        if (Vector3::SquaredLength(t->get_localScale()) < SmallSquaredScale && destroyWhenSmall) Managed::OrvanEngine::Object::Destroy(object);
    }
}

int32_t TorqueByKeys::TintProperty() {
    // The name is looked up on the first call only, and later frames reuse the id.
    static const int32_t id = Shader::PropertyToID(Lit(TimeScaleTrigger::TintPropertyName));
    return id;
}

void TorqueByKeys::Start() {
    body = GetComponent<Rigidbody>();
    body->set_maxAngularVelocity(MaxAngularVelocity);
}

void TorqueByKeys::Update() {
    // Up wins when both keys are held. The two keys turn the body in opposite directions about its
    // own x axis.
    if (Input::GetKey(UpArrowKey))
        body->AddRelativeTorque(Vector3{-torque, 0.0f, 0.0f}, ForceMode::Acceleration);
    else if (Input::GetKey(DownArrowKey))
        body->AddRelativeTorque(Vector3{torque, 0.0f, 0.0f}, ForceMode::Acceleration);
    // The renderer is optional. A spin of TintScale about x gives 1 before clamping, and the sign
    // follows the direction of the spin.
    if (tintRenderer)
        tintRenderer->get_material()->SetFloat(TintProperty(), Mathf::Clamp(body->get_angularVelocity().x / TintScale, -TintLimit, TintLimit));
}

void RandomSoundLoop::Start() { Invoke(Lit(PlayMethod), FirstDelay); }

void RandomSoundLoop::PlayRandom() {
    // Needs at least one clip, and relies on the integer Range leaving out its upper bound to keep
    // the index inside the array.
    Ref<Managed::OrvanEngine::AudioClip> clip = (*clips)[Random::Range(0, clips->get_Length())];
    clipLength = clip->get_length();
    GetComponent<AudioSource>()->PlayOneShot(clip);
    // Each run schedules the next one, counted from the clip's own length, so a new clip starts
    // Gap seconds after the last one ends.
    Invoke(Lit(PlayMethod), clipLength + Gap);
}

ZORBEL_CLASS_BEGIN(MassFromScale, "", "MassFromScale", GameImage)
    ZORBEL_FIELD(massPerScale, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ApplyMass, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShrinkAndDestroy, "", "ShrinkAndDestroy", GameImage)
    ZORBEL_FIELD(destroyWhenSmall, zorbel::kPublic)
    ZORBEL_FIELD(shrinkTarget, zorbel::kPublic)
    ZORBEL_FIELD(shrinking, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TorqueByKeys, "", "TorqueByKeys", GameImage)
    ZORBEL_FIELD(torque, zorbel::kPublic)
    ZORBEL_FIELD(tintRenderer, zorbel::kPublic)
    ZORBEL_FIELD(body, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomSoundLoop, "", "RandomSoundLoop", GameImage)
    ZORBEL_FIELD(clipLength, zorbel::kPublic)
    ZORBEL_FIELD(clips, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(PlayRandom, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterBodyBehaviours(zorbel::ImageBuilder& b) {
    // Adds the four independent components; none of them needs another to be registered first.
    b.Add<MassFromScale>();
    b.Add<ShrinkAndDestroy>();
    b.Add<TorqueByKeys>();
    b.Add<RandomSoundLoop>();
}

}  // namespace Game
