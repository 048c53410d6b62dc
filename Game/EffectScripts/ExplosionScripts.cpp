/*
 * Runs an explosion as a set of cooperating components that share one scale, the scaleFactor of
 * the ParticleScaleMultiplier on the same object. That component rescales the particle systems,
 * while the debris and force scripts read the factor in their own Start and multiply counts,
 * distances and strength by it. A separate pair handles explosive objects: ImpactExplosive spawns
 * the blast on a hard hit and asks TransformResetter to restore the object later. The resetter
 * ends with a message that re-arms the explosive, which closes the loop.
 */
#include "Game/EffectScripts/ExplosionScripts.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/PhysicsModule/Physics.h"

namespace Game {

using Managed::OrvanEngine::Collider;
using Managed::OrvanEngine::Physics;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::RaycastHit;
using Managed::OrvanEngine::Rigidbody;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;

// A factor of 1 leaves the effect as it was authored; the scripts that read the factor also treat
// 1 as normal size.
void ParticleScaleMultiplier::ctor() {
    scaleFactor = 1.0f;
    MonoBehaviour::ctor();
}

void ParticleScaleMultiplier::Start() {
    using Managed::OrvanEngine::ParticleSystem;
    // The search covers this object as well as its children, but leaves out inactive ones because
    // the flag for them is not passed.
    Ref<Array<Ref<ParticleSystem>>> systems = GetComponentsInChildren<ParticleSystem>();
    for (int32_t i = 0; i < systems->Length(); ++i) {
        Ref<ParticleSystem> system = (*systems)[i];
        // The module is a handle onto its system, so the setters change the system itself and
        // nothing has to be written back. With a factor of 2, size and speed double while the
        // lifetime is multiplied by 1.5, halfway between 2 and 1.
        ParticleSystem::MainModule main = system->get_main();
        main.set_startSizeMultiplier(main.get_startSizeMultiplier() * scaleFactor);
        main.set_startSpeedMultiplier(main.get_startSpeedMultiplier() * scaleFactor);
        // The lifetime grows half as much as the size.
        main.set_startLifetimeMultiplier(main.get_startLifetimeMultiplier() *
                                         Managed::OrvanEngine::Mathf::Lerp(scaleFactor, 1.0f, 0.5f));
        // Particles already emitted keep their old size and speed, so they are removed before the
        // system starts again with the scaled values.
        system->Clear();
        system->Play();
    }
}

// Runs as a coroutine in two stages: debris in the first frame, flames in the next. It needs a
// ParticleScaleMultiplier on the same object, because the result of the lookup is used untested.
zorbel::Enumerator ExplosionDebrisAndFire::Start() {
    const float m = GetComponent<ParticleScaleMultiplier>()->scaleFactor;
    const Vector3 own = get_transform()->get_position();
    // The limit is compared as a float, so a fractional count rounds up: 5 fragments at scale 1.5
    // give 7.5, and i runs from 0 to 7, which makes 8.
    for (int32_t i = 0; float(i) < m * float(fragmentCount); ++i) {
        // The integer Range leaves out its upper bound, so each index is valid as long as the
        // prefab array has at least one entry.
        Ref<Transform> prefab = (*fragmentPrefabs)[Random::Range(0, fragmentPrefabs->Length())];
        Managed::OrvanEngine::Object::Instantiate<Transform>(prefab, own + Random::get_insideUnitSphere() * 3.0f * m,
                                                             Random::get_rotation());
    }
    // Waiting a frame lets the new fragments take part in the sphere query below, so they can
    // catch fire too.
    co_yield nullptr;
    const float r = 10.0f * m;
    Ref<Array<Ref<Collider>>> colliders = Physics::OverlapSphere(own, r);
    for (int32_t i = 0; i < colliders->Length() && flameCount > 0; ++i) {
        Ref<Collider> collider = (*colliders)[i];
        Ref<Transform> at = collider->get_transform();
        // The ray is tested against this one collider, so objects standing between it and the
        // centre don't block the flame. The flame becomes a child of what it hit and moves with
        // it.
        Managed::OrvanEngine::Ray ray;
        ray.ctor(own, at->get_position() - own);
        RaycastHit hit{};
        if (collider->Raycast(ray, hit, r)) SpawnFlame(at, hit.get_point(), hit.get_normal());
    }
    // The flame count only switches flames on: every hit makes one.
    for (float d = 0.0f; d < r && flameCount > 0; d += 0.1f * r) {
        RaycastHit hit{};
        if (Physics::Raycast(own + Vector3{0.0f, 1.0f, 0.0f}, Random::get_onUnitSphere(), hit, d))
            SpawnFlame(nullptr, hit.get_point(), hit.get_normal());
    }
}

// Places the flame half a unit off the surface along its normal. The parent is set after the flame
// has its world position, and a null parent leaves it at the scene root.
void ExplosionDebrisAndFire::SpawnFlame(Ref<Transform> parent, Vector3 position, Vector3 normal) {
    Ref<Transform> flame =
        Managed::OrvanEngine::Object::Instantiate<Transform>(flamePrefab, position + normal * 0.5f, Quaternion::get_identity());
    flame->set_parent(parent);
}

void ExplosionForceBurst::ctor() {
    blastStrength = 4.0f;
    MonoBehaviour::ctor();
}

// Yields before it looks for bodies, so debris that ExplosionDebrisAndFire creates in its first
// stage is already there to be pushed.
zorbel::Enumerator ExplosionForceBurst::Start() {
    co_yield nullptr;
    const float m = GetComponent<ParticleScaleMultiplier>()->scaleFactor;
    const float r = 10.0f * m;
    const Vector3 own = get_transform()->get_position();
    Ref<Array<Ref<Collider>>> colliders = Physics::OverlapSphere(own, r);
    using BodyList = Managed::System::Collections::Generic::List<Ref<Rigidbody>>;
    Ref<BodyList> bodies = zorbel::New<BodyList>();
    for (int32_t i = 0; i < colliders->Length(); ++i) {
        Ref<Rigidbody> body = (*colliders)[i]->get_attachedRigidbody();
        // Colliders without a rigidbody give null and are skipped. A body built from several
        // colliders turns up once for each, and without the IndexOf test it would be pushed that
        // many times.
        if (body && bodies->IndexOf(body) < 0) bodies->Add(body);
    }
    // Scale affects strength, radius and upward lift together: at scale 2 the defaults give
    // strength 8, radius 20 and lift 2. As an impulse, the push moves heavy bodies less than light
    // ones.
    for (int32_t i = 0; i < bodies->get_Count(); ++i)
        bodies->get_Item(i)->AddExplosionForce(blastStrength * m, own, r, m, Managed::OrvanEngine::ForceMode::Impulse);
}

void ImpactExplosive::ctor() {
    impactSpeedThreshold = 10.0f;
    detailScale = 1.0f;
    restoreAfterwards = true;
    restoreWait = 10.0f;
    MonoBehaviour::ctor();
}

void ImpactExplosive::Start() { resetter = GetComponent<TransformResetter>(); }

// The work in Impact comes before its only yield, so the collision is read while the callback is
// still running.
void ImpactExplosive::OnCollisionEnter(Ref<Managed::OrvanEngine::Collision> collision) { StartCoroutine(Impact(collision)); }

zorbel::Enumerator ImpactExplosive::Impact(Ref<Managed::OrvanEngine::Collision> collision) {
    // Collision callbacks also reach disabled components, hence the enabled test; the count test
    // protects the read of contact 0.
    if (get_enabled() && collision->get_contactCount() > 0) {
        const Managed::OrvanEngine::ContactPoint contact = (*collision->get_contacts())[0];
        // Only the part of the velocity along the contact normal counts, so a glancing hit is
        // weak: velocity (12, -5, 0) against normal (0, 1, 0) gives 5, below the default threshold
        // of 10.
        const float speed = Vector3::Project(collision->get_relativeVelocity(), contact.get_normal()).get_length();
        // Strictly above the threshold, and once until re-armed.
        if (speed > impactSpeedThreshold && !exploded) {
            Managed::OrvanEngine::Object::Instantiate<Transform>(blastPrefab, contact.get_point(),
                                                                 Quaternion::LookRotation(contact.get_normal()));
            exploded = true;
            get_gameObject()->SendMessage(Lit(ExplodedMessage));
            // Restoring needs a TransformResetter on the same object. With restoring switched off,
            // the explosive stays spent until something else calls Rearm.
            if (restoreAfterwards) resetter->ResetAfter(restoreWait);
        }
    }
    co_yield nullptr;
}

// Records the world pose and the set of transforms that belong to the object, inactive ones
// included. The object's own transform is in the list too, so ResetRoutine never detaches it.
void TransformResetter::Start() {
    Ref<Transform> own = get_transform();
    recordedPosition = own->get_position();
    recordedRotation = own->get_rotation();
    recordedHierarchy = zorbel::New<TransformList>();
    Ref<Array<Ref<Transform>>> all = GetComponentsInChildren<Transform>(true);
    for (int32_t i = 0; i < all->Length(); ++i) recordedHierarchy->Add((*all)[i]);
    body = GetComponent<Rigidbody>();
}

// Each call starts its own wait and cancels no earlier one; for ImpactExplosive the exploded flag
// prevents a second request before the reset.
void TransformResetter::ResetAfter(float delay) { StartCoroutine(ResetRoutine(delay)); }

zorbel::Enumerator TransformResetter::ResetRoutine(float delay) {
    co_yield Ref<Managed::System::Object>(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(delay));
    // What was attached meanwhile (flames) stays where it is.
    Ref<Array<Ref<Transform>>> now = GetComponentsInChildren<Transform>(true);
    for (int32_t i = 0; i < now->Length(); ++i)
        if (recordedHierarchy->IndexOf((*now)[i]) < 0) (*now)[i]->set_parent(nullptr);
    // The move comes after the detaching, since anything still attached would be carried back
    // along with the object.
    Ref<Transform> own = get_transform();
    own->set_position(recordedPosition);
    own->set_rotation(recordedRotation);
    if (body) {
        // Without this the body would leave its restored place with the speed and spin it had
        // before the reset.
        body->set_velocity(Vector3{0.0f, 0.0f, 0.0f});
        body->set_angularVelocity(Vector3{0.0f, 0.0f, 0.0f});
    }
    // Sent last, so the explosive is re-armed only once the object is back and at rest.
    get_gameObject()->SendMessage(Lit(ImpactExplosive::RearmMessage));
}

ZORBEL_CLASS_BEGIN(ParticleScaleMultiplier, "", "ParticleScaleMultiplier", GameImage)
    ZORBEL_FIELD(scaleFactor, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ExplosionDebrisAndFire, "", "ExplosionDebrisAndFire", GameImage)
    ZORBEL_FIELD(fragmentPrefabs, zorbel::kPublic)
    ZORBEL_FIELD(flamePrefab, zorbel::kPublic)
    ZORBEL_FIELD(fragmentCount, zorbel::kPublic)
    ZORBEL_FIELD(flameCount, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(SpawnFlame, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ExplosionForceBurst, "", "ExplosionForceBurst", GameImage)
    ZORBEL_FIELD(blastStrength, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ImpactExplosive, "", "ImpactExplosive", GameImage)
    ZORBEL_FIELD(blastPrefab, zorbel::kPublic)
    ZORBEL_FIELD(impactSpeedThreshold, zorbel::kPublic)
    ZORBEL_FIELD(detailScale, zorbel::kPublic)
    ZORBEL_FIELD(restoreAfterwards, zorbel::kPublic)
    ZORBEL_FIELD(restoreWait, zorbel::kPublic)
    ZORBEL_FIELD(exploded, zorbel::kPrivate)
    ZORBEL_FIELD(resetter, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnCollisionEnter, zorbel::kPrivate)
    ZORBEL_METHOD(Impact, zorbel::kPrivate)
    ZORBEL_METHOD(Rearm, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TransformResetter, "", "TransformResetter", GameImage)
    ZORBEL_FIELD(recordedPosition, zorbel::kPrivate)
    ZORBEL_FIELD(recordedRotation, zorbel::kPrivate)
    ZORBEL_FIELD(recordedHierarchy, zorbel::kPrivate)
    ZORBEL_FIELD(body, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ResetAfter, zorbel::kPublic)
    ZORBEL_METHOD(ResetRoutine, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterExplosionScripts(zorbel::ImageBuilder& b) {
    b.Add<ParticleScaleMultiplier>();
    b.Add<ExplosionDebrisAndFire>();
    b.Add<ExplosionForceBurst>();
    b.Add<ImpactExplosive>();
    b.Add<TransformResetter>();
}

}  // namespace Game
