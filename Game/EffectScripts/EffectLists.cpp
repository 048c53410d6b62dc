/*
 * Lets a user step through a collection of particle effects and shows the name and particle count
 * of the current one. The base list collects the controllers and moves a wrapping index; one
 * variant keeps just the current effect active, while another treats the entries as templates and
 * spawns copies where a screen point meets the scene. The cycler drives whichever list sits on its
 * own object through virtual calls. InitList must run before anything reads an entry, and copies
 * can be spawned only after the spawner's StartList.
 */
#include "Game/EffectScripts/EffectLists.h"

#include <string_view>

#include "Game/EffectScripts/EffectScriptText.h"
#include "Game/EffectScripts/RotationScripts.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Physics.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;

namespace {
// The first place at or after start where the separator begins, or -1.
int32_t IndexOf(Ref<String> text, Ref<String> separator, int32_t start) {
    const size_t at = text->View().find(separator->View(), size_t(start));
    return at == std::u16string_view::npos ? -1 : int32_t(at);
}
}  // namespace

void EffectList::ctor() {
    nameSkipCount = 4;
    deactivateOnInit = true;
    MonoBehaviour::ctor();
}

// Collects the controllers of this object and its children, then the extra ones. It starts a new
// list on each call, so calling it again does not duplicate entries.
void EffectList::InitList() {
    items = zorbel::New<ControllerList>();
    // The true argument includes inactive children; without it, effects already switched off would
    // be missed.
    Ref<Managed::System::Array<Ref<ParticleControllerBase>>> found = GetComponentsInChildren<ParticleControllerBase>(true);
    for (int32_t i = 0; i < found->Length(); ++i) items->Add((*found)[i]);
    if (extraItems)
        for (int32_t i = 0; i < extraItems->Length(); ++i) items->Add((*extraItems)[i]);
    if (deactivateOnInit)
        for (int32_t i = 0; i < items->get_Count(); ++i) items->get_Item(i)->get_gameObject()->SetActive(false);
    initialized = true;
}

// Skips the collecting if InitList has already run, as it has when the cycler called it from
// Awake.
void EffectList::StartList() {
    if (!initialized) InitList();
}

// Wraps at the end: with 3 items, 2 becomes 3, which is past the last index, and returns to 0.
void EffectList::IncrementIndex() {
    current += 1;
    if (current > items->get_Count() - 1) current = 0;
}

void EffectList::DecrementIndex() {
    current -= 1;
    if (current < 0) current = items->get_Count() - 1;
}

// Builds a label from the 1-based position, the item count and the name. With strip set, the first
// nameSkipCount parts of the name are cut off, so the list needs a current item.
Ref<String> EffectList::GetEffectName(bool strip) {
    Ref<String> name = items->get_Item(current)->get_name();
    if (strip) {
        int32_t start = 0;
        for (int32_t i = 0; i < nameSkipCount; ++i) {
            const int32_t k = IndexOf(name, Lit(NameSeparator), start);
            // Moves past the separator just found. With one-character separators at 2, 5, 8 and 11
            // and a skip count of 4, start goes 3, 6, 9, 12 and the name is kept from 12. When a
            // separator is missing, k is -1 and start returns to 0, so a name with too few parts
            // is shown whole.
            start = k + 1;
            if (k == -1) {
                PrintToLog(Lit(ShortNameWarning));
                break;
            }
        }
        name = String::New(name->View().substr(size_t(start)));
    }
    Ref<String> text = String::Concat(Lit(NameBefore), TextOf(current + 1));
    text = String::Concat(String::Concat(text, Lit(NameOf)), TextOf(items->get_Count()));
    text = String::Concat(String::Concat(text, Lit(NameAfterCount)), name);
    return String::Concat(text, Lit(NameAfter));
}

void EffectListHolder::StartList() {
    if (!initialized) InitList();
    items->get_Item(current)->get_gameObject()->SetActive(true);
}

// The old entry is switched off before the index moves and the new one on after it, since both are
// reached through current. This keeps one entry active at a time.
void EffectListHolder::IncrementIndex() {
    items->get_Item(current)->get_gameObject()->SetActive(false);
    EffectList::IncrementIndex();
    items->get_Item(current)->get_gameObject()->SetActive(true);
}

void EffectListHolder::DecrementIndex() {
    items->get_Item(current)->get_gameObject()->SetActive(false);
    EffectList::DecrementIndex();
    items->get_Item(current)->get_gameObject()->SetActive(true);
}

int32_t EffectListHolder::GetCount() { return items->get_Item(current)->GetParticleCount(); }

// Unlike the holder, it activates no entry, because the entries serve only as templates for
// copies.
void EffectPreviewSpawner::StartList() {
    if (!initialized) InitList();
    spawnBlocked = false;
    spawned = zorbel::New<ControllerList>();
}

// Does nothing before StartList has made the list or while spawning is blocked. Otherwise it
// places a copy of the current entry on the first surface hit, or at the given depth if nothing is
// hit.
void EffectPreviewSpawner::SpawnAt(Managed::OrvanEngine::Vector2 screenPoint, float depth) {
    if (!spawned || spawnBlocked) return;
    Ref<Camera> camera = Camera::get_main();
    const Vector3 w = camera->ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, depth});
    Ref<Managed::OrvanEngine::Transform> eye = camera->get_transform();
    const Vector3 c = eye->get_position();
    Managed::OrvanEngine::RaycastHit hit{};
    Vector3 at = w;
    // Starts slightly in front of the eye and aims through the screen point; depth also limits the
    // ray's length.
    if (Managed::OrvanEngine::Physics::Raycast(c + eye->get_forward() * 0.01f, w - c, hit, depth, SpawnRayMask,
                                               Managed::OrvanEngine::QueryTriggerInteraction::UseGlobal))
        at = hit.get_point();
    Ref<ParticleControllerBase> entry = items->get_Item(current);
    Ref<ParticleControllerBase> copy =
        Managed::OrvanEngine::Object::Instantiate<ParticleControllerBase>(entry, at, entry->get_transform()->get_rotation());
    // A copy takes over its template's inactive state, which InitList sets by default, so it has
    // to be switched on.
    copy->get_gameObject()->SetActive(true);
    copy->get_transform()->set_parent(get_transform());
    spawned->Add(copy);
}

void EffectPreviewSpawner::ClearSpawned() {
    if (!spawned) return;
    for (int32_t i = 0; i < spawned->get_Count(); ++i) {
        Ref<ParticleControllerBase> copy = spawned->get_Item(i);
        // Copies may already have been destroyed elsewhere, so gone entries are skipped. The game
        // object is destroyed, not just the controller component.
        if (copy) Managed::OrvanEngine::Object::Destroy(copy->get_gameObject());
    }
    spawned->Clear();
}

// Relies on the integer Range leaving out its upper bound: 5 items give 0 to 4.
void EffectPreviewSpawner::PickRandomIndex() { current = Managed::OrvanEngine::Random::Range(0, items->get_Count()); }

// Adds up the particles of all spawned copies and also drops entries whose copy is gone, so
// reading the count shortens the list. StartList must have run first.
int32_t EffectPreviewSpawner::GetCount() {
    int32_t sum = 0;
    for (int32_t i = 0; i < spawned->get_Count();) {
        Ref<ParticleControllerBase> copy = spawned->get_Item(i);
        if (!copy) {
            // The next entry moves into slot i, so i is not advanced here; advancing it would skip
            // that entry.
            spawned->RemoveAt(i);
            continue;
        }
        sum += copy->GetParticleCount();
        ++i;
    }
    return sum;
}

// Needs an EffectList on the same object. Filling it in Awake has the items ready before Start
// writes the name label.
void EffectCycler::Awake() {
    list = GetComponent<EffectList>();
    list->InitList();
}

void EffectCycler::Start() {
    // The orbit rig that carries the main camera.
    cameraRig = Camera::get_main()->GetComponentInParent<AxisRotatorA>();
    UpdateNameLabel();
}

// A negative axis value steps forward and a positive one back. The axis is read every frame, so
// holding it steps once per frame.
void EffectCycler::Update() {
    const float v = Input::GetAxis(Lit(EffectScriptText::AxisC));
    if (v < 0.0f)
        StepForward();
    else if (v > 0.0f)
        StepBack();
}

void EffectCycler::StepForward() {
    list->IncrementIndex();
    UpdateNameLabel();
}

void EffectCycler::StepBack() {
    list->DecrementIndex();
    UpdateNameLabel();
}

void EffectCycler::UpdateNameLabel() {
    if (nameLabel) nameLabel->set_text(list->GetEffectName(true));
}

// GetCount is virtual, so the number covers the current effect for a holder and all live copies
// for a spawner.
void EffectCycler::UpdateCountLabel() {
    if (countLabel) countLabel->set_text(String::Concat(Lit(CountText), TextOf(list->GetCount())));
}

// Depends on Start having found a rig on the main camera or one of its parents.
void EffectCycler::ToggleRig() { cameraRig->set_enabled(!cameraRig->get_enabled()); }

void EffectCycler::ResetRigRotation() { cameraRig->get_transform()->set_eulerAngles(Vector3{0.0f, 0.0f, 0.0f}); }

ZORBEL_CLASS_BEGIN(EffectList, "", "EffectList", GameImage)
    ZORBEL_FIELD(items, zorbel::kPublic)
    ZORBEL_FIELD(current, zorbel::kPublic)
    ZORBEL_FIELD(extraItems, zorbel::kPublic)
    ZORBEL_FIELD(nameSkipCount, zorbel::kPublic)
    ZORBEL_FIELD(deactivateOnInit, zorbel::kPublic)
    ZORBEL_FIELD(initialized, zorbel::kPrivate)
    ZORBEL_METHOD(InitList, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPublic)
    ZORBEL_METHOD(Prepare, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StartList, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IncrementIndex, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DecrementIndex, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetCount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetEffectName, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EffectListHolder, "", "EffectListHolder", GameImage)
    ZORBEL_METHOD(Prepare, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StartList, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IncrementIndex, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DecrementIndex, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetCount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EffectPreviewSpawner, "", "EffectPreviewSpawner", GameImage)
    ZORBEL_FIELD(spawned, zorbel::kPrivate)
    ZORBEL_FIELD(spawnBlocked, zorbel::kPrivate)
    ZORBEL_METHOD(Prepare, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(StartList, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetCount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_SpawnBlocked, zorbel::kPublic)
    ZORBEL_METHOD(set_SpawnBlocked, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAt, zorbel::kPublic)
    ZORBEL_METHOD(ClearSpawned, zorbel::kPublic)
    ZORBEL_METHOD(PickRandomIndex, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EffectCycler, "", "EffectCycler", GameImage)
    ZORBEL_FIELD(list, zorbel::kPrivate)
    ZORBEL_FIELD(countLabel, zorbel::kPublic)
    ZORBEL_FIELD(nameLabel, zorbel::kPublic)
    ZORBEL_FIELD(cameraRig, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(StepForward, zorbel::kPublic)
    ZORBEL_METHOD(StepBack, zorbel::kPublic)
    ZORBEL_METHOD(UpdateNameLabel, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCountLabel, zorbel::kPublic)
    ZORBEL_METHOD(ToggleRig, zorbel::kPublic)
    ZORBEL_METHOD(ResetRigRotation, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterEffectLists(zorbel::ImageBuilder& b) {
    b.Add<EffectList>();
    b.Add<EffectListHolder>();
    b.Add<EffectPreviewSpawner>();
    b.Add<EffectCycler>();
}

}  // namespace Game
