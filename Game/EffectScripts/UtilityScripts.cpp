/*
 * Runs small scene behaviours that take their settings from public fields. Several do their work
 * in Start: they walk an array once, switch objects, start coroutines or ask the engine for a
 * delayed call. The trigger relay and the label cycler instead keep a count or an index between
 * calls. Where a constructor sets an empty array, Start can loop over it without a null test. The
 * blocks at the end describe the classes to the managed runtime, and the last function adds them
 * to the image.
 */
#include "Game/EffectScripts/UtilityScripts.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using Managed::OrvanEngine::Behaviour;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::Renderer;
using Managed::System::Array;
using Managed::System::String;
using ObjectRef = Ref<Managed::System::Object>;

namespace {
template <class T>
ObjectRef Boxed(T value) {
    return ObjectRef(zorbel::Box(value));
}

// Values fill the placeholders by position: with the totals format, 5 and 2 log "Shader swap: 5
// replacements, 2 copies". A format must not name a higher index than the caller passes.
void LogFormatted(const char* format, std::initializer_list<ObjectRef> values) {
    auto args = Array<ObjectRef>::New(int32_t(values.size()));
    int32_t i = 0;
    for (ObjectRef v : values) (*args)[i++] = v;
    Managed::OrvanEngine::Debug::Log(ObjectRef(Managed::OrvanEngine::FormatComposite(Lit(format), args)));
}

// Reloading goes by build index, so the scene has to be in the build's scene list. A timed list in
// that scene runs Start again, its reload step included.
void ReloadActiveScene() {
    using Managed::OrvanEngine::SceneManagement::SceneManager;
    SceneManager::LoadScene(SceneManager::GetActiveScene().get_buildIndex());
}
}  // namespace

// Fields get their defaults before the base constructor runs, the order C# gives field
// initialisers; the other constructors here do the same.
void TriggerActionRelay::ctor() {
    actionKind = Activate;
    usesLeft = 1;
    MonoBehaviour::ctor();
}

void TriggerActionRelay::OnTriggerEnter(Ref<Managed::OrvanEngine::Collider>) { Act(); }

void TriggerActionRelay::Act() {
    // Only the use that brings the count from 1 to 0 acts, unless unlimited: a count above 1 counts down silently.
    const int32_t before = usesLeft;
    // The count drops even when unlimited is set, so uses spent that way are gone if the flag is
    // cleared later. Once past 1 it runs on below zero and no longer matches the test.
    usesLeft -= 1;
    if (before != 1 && !unlimited) return;
    Ref<Managed::OrvanEngine::Object> t = subject ? subject : Ref<Managed::OrvanEngine::Object>(get_gameObject());
    // The subject is resolved into two forms. A behaviour gives itself and its game object; a game
    // object gives only itself, so Enable does nothing for it. Any other type leaves both null,
    // and every action is skipped.
    Ref<Behaviour> behaviour = zorbel::Is<Behaviour>(t.Object()) ? zorbel::Cast<Behaviour>(t) : nullptr;
    Ref<GameObject> object = zorbel::Is<GameObject>(t.Object()) ? zorbel::Cast<GameObject>(t)
                             : behaviour                         ? behaviour->get_gameObject()
                                                                 : nullptr;
    switch (actionKind) {
        case Broadcast:
            if (object) object->BroadcastMessage(Lit(TriggerMessage));
            break;
        case Replace:
            if (replacementPrefab && object) {
                // Only position and rotation are passed on; the new instance does not take over
                // the old object's parent or scale.
                Ref<Managed::OrvanEngine::Transform> at = object->get_transform();
                Managed::OrvanEngine::Object::Instantiate<GameObject>(replacementPrefab, at->get_position(), at->get_rotation());
                Managed::OrvanEngine::Object::Destroy(object);
            }
            break;
        case Activate:
            if (object) object->SetActive(true);
            break;
        case Enable:
            if (behaviour) behaviour->set_enabled(true);
            break;
        case Animate:
            if (object) {
                Ref<Managed::OrvanEngine::Animation> animation = object->GetComponent<Managed::OrvanEngine::Animation>();
                if (animation) animation->Play();
            }
            break;
        case Deactivate:
            if (object) object->SetActive(false);
            break;
        default:
            break;
    }
}

void TimedActionList::ctor() {
    entries = zorbel::New<TimedActionEntries>();
    entries->entries = Array<Ref<TimedActionEntry>>::New(0);
    MonoBehaviour::ctor();
}

// All entries are started in one pass, so waits count from Start and do not add up: waits of 2 and
// 5 act after about 2 and 5 seconds, not 2 and 7. An unknown step is ignored.
void TimedActionList::Start() {
    Ref<Array<Ref<TimedActionEntry>>> list = entries->entries;
    for (int32_t i = 0; i < list->Length(); ++i) {
        Ref<TimedActionEntry> entry = (*list)[i];
        switch (entry->stepKind) {
            case TimedActionEntry::ActivateStep:
                StartCoroutine(SetActiveAfter(entry, true));
                break;
            case TimedActionEntry::DeactivateStep:
                StartCoroutine(SetActiveAfter(entry, false));
                break;
            case TimedActionEntry::DestroyStep:
                // Destroy takes the delay itself, so this step needs no coroutine.
                Managed::OrvanEngine::Object::Destroy(entry->target, entry->wait);
                break;
            case TimedActionEntry::ReloadStep:
                StartCoroutine(ReloadAfter(entry));
                break;
            default:
                break;
        }
    }
}

// The entry is taken by value because the body resumes after the caller's loop has moved on; the
// coroutine keeps its own copy of such a parameter, while a reference would dangle.
zorbel::Enumerator TimedActionList::SetActiveAfter(Ref<TimedActionEntry> entry, bool active) {
    co_yield ObjectRef(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(entry->wait));
    entry->target->SetActive(active);
}

zorbel::Enumerator TimedActionList::ReloadAfter(Ref<TimedActionEntry> entry) {
    co_yield ObjectRef(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(entry->wait));
    ReloadActiveScene();
}

void DelayedSelfDestroy::ctor() {
    lifetime = 1.0f;
    MonoBehaviour::ctor();
}

void DelayedSelfDestroy::Start() { Invoke(Lit(SelfDestroyMethod), lifetime); }

void DelayedSelfDestroy::DestroyNow() {
    // Destroying a game object takes its children with it, so those meant to stay must be detached
    // before that.
    if (releaseChildren) get_transform()->DetachChildren();
    Managed::OrvanEngine::Object::Destroy(get_gameObject());
}

void PlatformActivationList::ctor() {
    objects = Array<Ref<GameObject>>::New(0);
    MonoBehaviour::ctor();
}

void PlatformActivationList::Start() {
    // Mode 1 switches the listed objects on and every other value switches them off; empty places
    // in the array are skipped.
    const bool active = mode == 1;
    for (int32_t i = 0; i < objects->Length(); ++i)
        if ((*objects)[i]) (*objects)[i]->SetActive(active);
    if (!includeChildren) return;
    // Only direct children are walked, not deeper levels. The object itself is not switched unless
    // it is in the list.
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i) own->GetChild(i)->get_gameObject()->SetActive(active);
}

// Only the label is set here and no object is switched, so the scene should start with just the
// first one active.
void ObjectCyclerLabel::Start() {
    currentIndex = 0;
    label->set_text((*objects)[0]->get_name());
}

// Steps forward and wraps at the end: with three objects the index goes 0, 1, 2, 0. Every object
// is switched, whatever was active before; one listed twice ends with the state of its last place.
void ObjectCyclerLabel::Next() {
    const int32_t next = currentIndex + 1 < objects->Length() ? currentIndex + 1 : 0;
    for (int32_t i = 0; i < objects->Length(); ++i) (*objects)[i]->SetActive(i == next);
    currentIndex = next;
    label->set_text((*objects)[next]->get_name());
}

void ShaderSwapList::ctor() {
    pairs = Array<Ref<ShaderSwapPair>>::New(0);
    Object::ctor();
}

// Applies the pairs in order to the renderers found at this moment; later ones are not touched.
// Slots are read anew for each pair, so a pair can match a shader an earlier one put in: with A to
// B, then B to C, a slot with A ends with C.
void ShaderSwapAtStart::Start() {
    using MaterialList = Managed::System::Collections::Generic::List<Ref<Material>>;
    Ref<Array<Ref<Renderer>>> renderers = Managed::OrvanEngine::Object::FindObjectsOfType<Renderer>();
    LogFormatted(RendererCountFormat, {Boxed(renderers->Length())});
    // The two lists run in step: the copy at index i was made from the replaced material at index
    // i, so they may only grow together.
    Ref<MaterialList> replaced = zorbel::New<MaterialList>();
    Ref<MaterialList> copies = zorbel::New<MaterialList>();
    int32_t replacements = 0;
    Ref<Array<Ref<ShaderSwapPair>>> pairs = swapList->pairs;
    for (int32_t p = 0; p < pairs->Length(); ++p) {
        Ref<ShaderSwapPair> pair = (*pairs)[p];
        for (int32_t r = 0; r < renderers->Length(); ++r) {
            Ref<Renderer> renderer = (*renderers)[r];
            // This is read before get_materials makes the renderer's own instances, so the lookup
            // below works on the material that renderers have in common.
            Ref<Array<Ref<Material>>> shared = renderer->get_sharedMaterials();
            Ref<Array<Ref<Material>>> slots;
            for (int32_t j = 0; j < shared->Length(); ++j) {
                Ref<Material> material = (*shared)[j];
                if (!material || material->get_shader().Get() != pair->sourceShader.Get()) continue;
                // If three slots share one material, the first adds the copy and the other two
                // find it, which gives three replacements and one copy.
                int32_t k = replaced->IndexOf(material);
                if (k < 0) {
                    replaced->Add(material);
                    Ref<Material> copy = zorbel::New<Material>(material);
                    copy->set_shader(pair->replacementShader);
                    copies->Add(copy);
                    k = copies->get_Count() - 1;
                }
                Ref<Material> copy = copies->get_Item(k);
                LogFormatted(SlotFormat, {ObjectRef(renderer->get_gameObject()->get_name()), Boxed(j), ObjectRef(copy->get_name())});
                // Fetched only once a slot matches, because this call gives the renderer its own
                // instances; renderers with no match keep their shared materials.
                if (!slots) slots = renderer->get_materials();
                (*slots)[j] = copy;
                ++replacements;
            }
            // The array is a copy, so the changes take effect only when it is handed back, once
            // for all slots.
            if (slots) renderer->set_materials(slots);
        }
    }
    LogFormatted(TotalsFormat, {Boxed(replacements), Boxed(copies->get_Count())});
    for (int32_t i = 0; i < copies->get_Count(); ++i) {
        Ref<Material> source = replaced->get_Item(i);
        Ref<Material> copy = copies->get_Item(i);
        // A pair without a replacement shader logs an empty name here.
        Ref<Managed::OrvanEngine::Shader> copyShader = copy->get_shader();
        LogFormatted(CopyFormat, {ObjectRef(source->get_name()), ObjectRef(source->get_shader()->get_name()),
                                  ObjectRef(copy->get_name()), ObjectRef(copyShader ? copyShader->get_name() : Lit(""))});
    }
}

void SampleSettingsHolder::ctor() {
    settingA = 15.0f;
    settingB = 1.0f;
    settingC = 10.0f;
    settingD = 10.0f;
    MonoBehaviour::ctor();
}

void DispatcherSettingsGroup::ctor() {
    textA = String::Empty();
    textB = String::Empty();
    Object::ctor();
}

void DispatcherSettingsAsset::ctor() {
    textA = String::Empty();
    textB = String::Empty();
    textC = String::Empty();
    // ToOptions reads through group without a test, so the asset makes one at once.
    group = zorbel::New<DispatcherSettingsGroup>();
    ScriptableObject::ctor();
}

// The letters do not line up: the group's textA and textB become options A and B, while the
// asset's own textA and textB become C and D.
Ref<DispatcherOptions> DispatcherSettingsAsset::ToOptions() {
    Ref<DispatcherOptions> options = zorbel::New<DispatcherOptions>();
    options->set_OptionA(ObjectRef(group->textA));
    options->set_OptionB(ObjectRef(group->textB));
    options->set_OptionC(ObjectRef(textA));
    options->set_OptionD(ObjectRef(textB));
    options->set_OptionE(group->flag);
    return options;
}

ZORBEL_CLASS_BEGIN(TriggerActionRelay, "", "TriggerActionRelay", GameImage)
    ZORBEL_FIELD(actionKind, zorbel::kPublic)
    ZORBEL_FIELD(subject, zorbel::kPublic)
    ZORBEL_FIELD(replacementPrefab, zorbel::kPublic)
    ZORBEL_FIELD(usesLeft, zorbel::kPublic)
    ZORBEL_FIELD(unlimited, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter, zorbel::kPrivate)
    ZORBEL_METHOD(Act, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimedActionEntry, "", "TimedActionEntry", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The types flagged serializable are the plain ones that a behaviour or the asset holds in its
    // fields, directly or nested; the engine needs the flag to store them there.
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(stepKind, zorbel::kPublic)
    ZORBEL_FIELD(wait, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimedActionEntries, "", "TimedActionEntries", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(entries, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimedActionList, "", "TimedActionList", GameImage)
    ZORBEL_FIELD(entries, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(SetActiveAfter, zorbel::kPrivate)
    ZORBEL_METHOD(ReloadAfter, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedSelfDestroy, "", "DelayedSelfDestroy", GameImage)
    ZORBEL_FIELD(lifetime, zorbel::kPublic)
    ZORBEL_FIELD(releaseChildren, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(DestroyNow, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PlatformActivationList, "", "PlatformActivationList", GameImage)
    ZORBEL_FIELD(mode, zorbel::kPublic)
    ZORBEL_FIELD(objects, zorbel::kPublic)
    ZORBEL_FIELD(includeChildren, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ObjectCyclerLabel, "", "ObjectCyclerLabel", GameImage)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_FIELD(objects, zorbel::kPublic)
    ZORBEL_FIELD(currentIndex, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Next, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShaderSwapPair, "", "ShaderSwapPair", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(sourceShader, zorbel::kPublic)
    ZORBEL_FIELD(replacementShader, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShaderSwapList, "", "ShaderSwapList", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // ".ctor" is the standard name of a managed constructor; the plain classes that set defaults
    // in one list it here.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(pairs, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShaderSwapAtStart, "", "ShaderSwapAtStart", GameImage)
    ZORBEL_FIELD(swapList, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SampleSettingsHolder, "", "SampleSettingsHolder", GameImage)
    ZORBEL_FIELD(settingA, zorbel::kPublic)
    ZORBEL_FIELD(settingB, zorbel::kPublic)
    ZORBEL_FIELD(settingC, zorbel::kPublic)
    ZORBEL_FIELD(settingD, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmptySampleBehaviour, "", "EmptySampleBehaviour", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DispatcherSettingsGroup, "", "DispatcherSettingsGroup", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(textA, zorbel::kPublic)
    ZORBEL_FIELD(textB, zorbel::kPublic)
    ZORBEL_FIELD(flag, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DispatcherSettingsAsset, "", "DispatcherSettingsAsset", GameImage)
    ZORBEL_FIELD(textA, zorbel::kPublic)
    ZORBEL_FIELD(textB, zorbel::kPublic)
    ZORBEL_FIELD(textC, zorbel::kPublic)
    ZORBEL_FIELD(group, zorbel::kPublic)
    ZORBEL_METHOD(ToOptions, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUtilityScripts(zorbel::ImageBuilder& b) {
    // Each class with a block above has its own Add, so a new class needs both. Plain data classes
    // come before the classes that hold them.
    b.Add<TriggerActionRelay>();
    b.Add<TimedActionEntry>();
    b.Add<TimedActionEntries>();
    b.Add<TimedActionList>();
    b.Add<DelayedSelfDestroy>();
    b.Add<PlatformActivationList>();
    b.Add<ObjectCyclerLabel>();
    b.Add<ShaderSwapPair>();
    b.Add<ShaderSwapList>();
    b.Add<ShaderSwapAtStart>();
    b.Add<SampleSettingsHolder>();
    b.Add<EmptySampleBehaviour>();
    b.Add<DispatcherSettingsGroup>();
    b.Add<DispatcherSettingsAsset>();
}

}  // namespace Game
