// The template every sprite effect follows: it gives its object a material of its own made from the effect's
// shader, installs it on the object's sprite renderer or UI image, and writes the effect's settings into the
// material in use every frame. The steps are shared function templates over the effect class; a family trait
// names the template fields, and each effect adds only its settings, its write list and its departures.
#pragma once
#include <cstdint>
#include <type_traits>

#include "Game/Effects/SpriteEffectGlobals.h"
#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Game::Effects {

using zorbel::Ref;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::Texture;
using Managed::OrvanEngine::Texture2D;
using Managed::OrvanEngine::UI::UiGraphic;
// The UI element the effects look up on their object: an image; other graphics (texts, raw images) are no target.
using Managed::OrvanEngine::UI::UiImage;

enum class EffectTarget { None, Sprite, Ui };

// Engine-object presence: null and destroyed are both absent.
inline bool Present(const Ref<Managed::OrvanEngine::Object>& object)
{
    return Managed::OrvanEngine::Object::EngineObjectIsAlive(object.Object());
}

// What an effect departs from the template by.
struct EffectPolicy {
    bool shadowAndBlend = true;      // the shadow, queue and blend writes on the sprite path
    bool freezeOnForced = false;     // applying a forced material clears the write gate
    bool silentDestroy = false;      // OnDestroy does nothing at all
    const char* texturePath = nullptr;   // loaded-texture variant: the resource path
    // The disable that puts the default material back only after a forced material replaced the own one,
    // whatever the object's activity says.
    bool disableAfterForced = false;
    // On a UI graphic, OnEnable puts the forced material on only when the graphic's material reads null, and sets
    // the loaded texture only when it does not.
    bool uiEnableGuards = false;
    // The release on a UI graphic installs the new material only when the graphic, looked up anew, reads none:
    // otherwise the graphic keeps what it shows (the former forced material) and the writes go there.
    bool uiReleaseOnlyWhenBare = false;
    // No lookup at the start of OnEnable, OnDisable and OnDestroy: the graphic is cached only where OnEnable
    // installs on the UI path, and the disable hands its material to the graphic as cached (a never-cached one
    // raises the null reference).
    bool lateUiLookup = false;
    // Start writes the loaded texture into the renderer's shared material with no path test: an object without a
    // renderer raises the null reference once the texture and the state are set.
    bool startOnRenderer = false;
};

class PropertyWriter;

// How the three families of effects name the template's fields, and where they part.
// Effects 1 to 24: the forced material, the write gate and the applied flag.
struct ForcedMaterialFamily {
    template<class E> static Ref<Material>& Forced(E& e) { return e.forcedMaterial; }
    template<class E> static bool& Gate(E& e) { return e.updateProperties; }
    template<class E> static int32_t& State(E& e) { return e.forcedMaterialApplied; }
    template<class E> static bool CastShadows(E& e) { return e.castShadows; }
    template<class E> static bool ReceiveShadows(E& e) { return e.receiveShadows; }
    template<class E> static int32_t Blend(E& e) { return e.blendMode; }
    // A material an earlier enable made is left behind, not destroyed.
    static constexpr bool kDestroySupersededOnEnable = false;
    static constexpr const char* kDefaultShaderName = Names::kDefaultShader;
};

// Effects 25 to 89: the override material, live update and the override state.
struct OverrideMaterialFamily {
    template<class E> static Ref<Material>& Forced(E& e) { return e.overrideMaterial; }
    template<class E> static bool& Gate(E& e) { return e.liveUpdate; }
    template<class E> static int32_t& State(E& e) { return e.overrideState; }
    template<class E> static bool CastShadows(E& e) { return e.castShadow; }
    template<class E> static bool ReceiveShadows(E& e) { return e.receiveShadow; }
    template<class E> static int32_t Blend(E& e) { return e.blendPreset; }
    // Kept as these effects have always done; a test counts the material each enable leaves.
    static constexpr bool kDestroySupersededOnEnable = false;
    static constexpr const char* kDefaultShaderName = OverrideNames::kDefaultSpriteShader;
};

// Effects 90 to 150: the forced material, the push gate and the material state; no shadow settings.
struct PushParametersFamily {
    template<class E> static Ref<Material>& Forced(E& e) { return e.forcedMaterial; }
    template<class E> static bool& Gate(E& e) { return e.pushParameters; }
    template<class E> static int32_t& State(E& e) { return e.materialState; }
    // The own material an earlier enable made is no longer on the target: it goes once its successor is on.
    static constexpr bool kDestroySupersededOnEnable = true;
    static constexpr const char* kDefaultShaderName = PushNames::kEffectDefaultShaderName;
};

// The sprite renderer first, then the UI image; looked up anew on every call.
EffectTarget FindTarget(MonoBehaviour& effect);
// Stores the object's UI image when the field holds none.
void CacheUiGraphic(MonoBehaviour& effect, Ref<UiGraphic>& field);
// Makes the material the target's: the renderer's first material, or the graphic's own.
void Install(MonoBehaviour& effect, const Ref<UiGraphic>& graphic, const Ref<Material>& material);
// The renderer's shared material or the graphic's material; null without a target.
Ref<Material> MaterialInUse(MonoBehaviour& effect, const Ref<UiGraphic>& graphic);
// A new material for the shader of that name: raises ArgumentNullException ("shader") when none is found.
Ref<Material> NewMaterialFor(const Ref<Managed::System::String>& shaderName);
// The asset at the resource path when it is exactly a 2D texture, else null.
Ref<Texture2D> LoadEffectTexture(const char* path);
// The shader name of effect number n.
Ref<Managed::System::String> EffectShaderName(int number);
// A name constant as the managed string the engine calls take.
Ref<Managed::System::String> EffectNameString(const char* text);

// The writers remember each property name's id: ids hold for as long as the engine's property names do. A host
// that restarts those names (a test scope) forgets the remembered ids with them.
void ForgetEffectPropertyIds();

// Writes into the material in use, fetching the renderer or graphic and its material again for every write, as
// a write that raises ends the update where it stands. Without a target nothing is written.
class PropertyWriter {
public:
    PropertyWriter(MonoBehaviour& effect, const Ref<UiGraphic>& graphic)
        : m_Effect(effect), m_Graphic(graphic), m_Target(FindTarget(effect)) {}

    EffectTarget Target() const { return m_Target; }
    void Float(const Names::PropertyName& name, float value);
    // Stored as a float: materials keep no integers.
    void Int(const Names::PropertyName& name, int32_t value);
    void Colour(const Names::PropertyName& name, Color value);
    void SetTexture(const Names::PropertyName& name, const Ref<Texture>& value);
    // Sprite path only: shadow casting, receiving, the render queue and the shadow property, then the blend
    // triple blendMode selects (0 to 8; any other value writes none). The queue, the shadow property and the
    // blend triple go only into a material the effect installed (its own or the forced one): a sprite still on
    // the shared default sprite material, when the effect's shader is missing, must not move every plain sprite.
    void ShadowAndBlend(bool castShadows, bool receiveShadows, int32_t blendMode, const Ref<Material>& own, const Ref<Material>& forced);

private:
    Ref<Material> Current();

    MonoBehaviour& m_Effect;
    const Ref<UiGraphic>& m_Graphic;
    EffectTarget m_Target;
};

// Logs the failure of the release step once per effect class: it is tried again every frame.
void LogReleaseFailureOnce(bool& logged, const char* className, const zorbel::ManagedException& error);

template<class E> concept HasPreStep = requires(E& e) { e.PreStep(); };
template<class E> concept HasPostStep = requires(E& e) { e.PostStep(); };

template<class E>
void EffectAwake(E& e)
{
    if (Ref<UiImage> graphic = e.template GetComponent<UiImage>(); Present(graphic))
        e.uiGraphic = graphic;
}

// The field a loaded-texture effect keeps its texture in: effectTexture, unless the effect names another.
template<class E> concept HasTextureSlot = requires(E& e) { e.TextureSlot(); };
template<class E>
Ref<Texture2D>& LoadedTexture(E& e)
{
    if constexpr (HasTextureSlot<E>) return e.TextureSlot();
    else return e.effectTexture;
}

// The object's UI image, looked up anew, reads a live material.
bool UiGraphicHasMaterial(MonoBehaviour& effect);

template<class E>
void LoadTextureOnEnable(E& e)
{
    Ref<Texture2D>& texture = LoadedTexture(e);
    texture = LoadEffectTexture(E::kPolicy.texturePath);
    if (!Present(texture)) return;
    // The resource is shared: every user of it sees the repeat from here on.
    texture->set_wrapMode(Managed::OrvanEngine::TextureWrapMode::Repeat);
    if constexpr (E::kPolicy.uiEnableGuards) {
        if (FindTarget(e) == EffectTarget::Ui && !UiGraphicHasMaterial(e)) return;
    }
    PropertyWriter(e, e.uiGraphic).SetTexture(Names::EffectTexture(), texture);
}

template<class E> concept HasEnableReset = requires(E& e) { e.ResetOnEnable(); };
// What an effect's Start adds after the state (curves, levels).
template<class E> concept HasStartStep = requires(E& e) { e.StartStep(); };

// The enable's install; an effect with the late lookup caches the graphic only when it installs there.
template<class E>
void EnableInstall(E& e, const Ref<Material>& material)
{
    if constexpr (E::kPolicy.lateUiLookup) {
        if (FindTarget(e) == EffectTarget::Ui) CacheUiGraphic(e, e.uiGraphic);
    }
    Install(e, e.uiGraphic, material);
}

template<class E>
void EffectOnEnable(E& e)
{
    using F = typename E::Family;
    if constexpr (!E::kPolicy.lateUiLookup) CacheUiGraphic(e, e.uiGraphic);
    if constexpr (HasEnableReset<E>) e.ResetOnEnable();
    if (!Present(e.defaultMaterial)) e.defaultMaterial = NewMaterialFor(EffectNameString(F::kDefaultShaderName));
    if (!Present(F::Forced(e))) {
        F::Gate(e) = true;
        const Ref<Material> superseded = e.effectMaterial;
        e.effectMaterial = NewMaterialFor(e.shaderName);
        e.effectMaterial->set_hideFlags(0);
        EnableInstall(e, e.effectMaterial);
        if constexpr (F::kDestroySupersededOnEnable) {
            if (Present(superseded) && superseded.Object() != F::Forced(e).Object() &&
                superseded.Object() != e.effectMaterial.Object())
                Managed::OrvanEngine::Object::DestroyImmediate(superseded);
        }
    } else {
        F::Forced(e)->set_shader(Managed::OrvanEngine::Shader::Find(e.shaderName));
        F::Forced(e)->set_hideFlags(0);
        bool install = true;
        if constexpr (E::kPolicy.uiEnableGuards) install = FindTarget(e) != EffectTarget::Ui || !UiGraphicHasMaterial(e);
        if (install) EnableInstall(e, F::Forced(e));
    }
    if constexpr (E::kPolicy.texturePath != nullptr) LoadTextureOnEnable(e);
}

template<class E>
void EffectStart(E& e)
{
    using F = typename E::Family;
    if constexpr (E::kPolicy.texturePath != nullptr) {
        Ref<Texture2D>& texture = LoadedTexture(e);
        texture = LoadEffectTexture(E::kPolicy.texturePath);
        F::State(e) = 0;
        if constexpr (E::kPolicy.startOnRenderer)
            e.template GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial()->SetTexture(
                Names::EffectTexture(), texture);
        else
            PropertyWriter(e, e.uiGraphic).SetTexture(Names::EffectTexture(), texture);
    } else {
        F::State(e) = 0;
    }
    if constexpr (HasStartStep<E>) e.StartStep();
}

template<class E>
void EffectUpdate(E& e)
{
    using F = typename E::Family;
    CacheUiGraphic(e, e.uiGraphic);
    if constexpr (HasPreStep<E>) e.PreStep();
    if (F::State(e) == 0 && Present(F::Forced(e))) {
        F::State(e) = 1;
        // The scene author may have given the effect's own material as the forced one: it stays.
        if (Present(e.effectMaterial) && e.effectMaterial.Object() != F::Forced(e).Object())
            Managed::OrvanEngine::Object::DestroyImmediate(e.effectMaterial);
        Install(e, e.uiGraphic, F::Forced(e));
        F::Forced(e)->set_hideFlags(0);
        F::Forced(e)->set_shader(Managed::OrvanEngine::Shader::Find(e.shaderName));
        if constexpr (E::kPolicy.freezeOnForced) F::Gate(e) = false;
    }
    if (!Present(F::Forced(e)) && F::State(e) == 1) {
        // The new material is made before the old one goes, so a missing shader keeps the object drawn.
        Ref<Material> fresh;
        try {
            fresh = NewMaterialFor(e.shaderName);
        } catch (const zorbel::ManagedException& error) {
            static bool logged = false;
            LogReleaseFailureOnce(logged, zorbel::ClassName(&E::StaticClass()), error);
            return;
        }
        fresh->set_hideFlags(0);
        if (Present(e.effectMaterial)) Managed::OrvanEngine::Object::DestroyImmediate(e.effectMaterial);
        e.effectMaterial = fresh;
        bool install = true;
        if constexpr (E::kPolicy.uiReleaseOnlyWhenBare)
            install = FindTarget(e) != EffectTarget::Ui || !UiGraphicHasMaterial(e);
        if (install) Install(e, e.uiGraphic, e.effectMaterial);
        F::State(e) = 0;
    }
    if (!F::Gate(e)) return;
    PropertyWriter writer(e, e.uiGraphic);
    e.WriteProperties(writer);
    if constexpr (HasPostStep<E>) e.PostStep();
}

template<class E>
void EffectOnDisable(E& e)
{
    using F = typename E::Family;
    if constexpr (!E::kPolicy.lateUiLookup) CacheUiGraphic(e, e.uiGraphic);
    if constexpr (E::kPolicy.disableAfterForced) {
        if (!Present(F::Forced(e)) || !Present(e.effectMaterial)) return;
        // Tested here too, before the own material goes: installing a missing default material would leave the
        // sprite with none.
        if (!Present(e.defaultMaterial)) return;
        Managed::OrvanEngine::Object::DestroyImmediate(e.effectMaterial);
    } else {
        if (!e.get_gameObject()->get_activeSelf()) return;
        if (!Present(e.defaultMaterial)) return;
    }
    if (FindTarget(e) == EffectTarget::None) return;
    Install(e, e.uiGraphic, e.defaultMaterial);
    MaterialInUse(e, e.uiGraphic)->set_hideFlags(0);
}

template<class E>
void EffectOnDestroy(E& e)
{
    if constexpr (!E::kPolicy.silentDestroy) CacheUiGraphic(e, e.uiGraphic);
}

// The fade property and the variant's block, written first by most effects.
// The variant's block of writes, at its place in the effect's list.
template<class E>
void WriteShadows(E& e, PropertyWriter& w)
{
    using F = typename E::Family;
    if constexpr (E::kPolicy.shadowAndBlend)
        w.ShadowAndBlend(F::CastShadows(e), F::ReceiveShadows(e), F::Blend(e), e.effectMaterial, F::Forced(e));
}

template<class E>
void WriteFadeAndShadows(E& e, PropertyWriter& w)
{
    w.Float(Names::Fade(), 1.0f - e.alpha);
    WriteShadows(e, w);
}

// The third family's constructor defaults: pushes on, the effect's shader, full alpha.
template<class E>
void PushFamilyDefaults(E& e, const char* shader)
{
    e.pushParameters = true;
    e.shaderName = EffectNameString(shader);
    e.alpha = 1.0f;
}

}  // namespace Game::Effects

// The template fields, in their declared order, before and after the effect's own settings. Every family ends with
// the materials the effect keeps and the cached graphic.
#define EFFECT_OWNED_FIELDS                                  \
    ::zorbel::Ref<::Managed::OrvanEngine::Material> effectMaterial;      \
    ::zorbel::Ref<::Managed::OrvanEngine::Material> defaultMaterial;     \
    ::zorbel::Ref<::Managed::OrvanEngine::UI::UiGraphic> uiGraphic;
#define EFFECT_REGISTER_OWNED                               \
    ZORBEL_FIELD(effectMaterial, zorbel::kPrivate)          \
    ZORBEL_FIELD(defaultMaterial, zorbel::kPrivate)         \
    ZORBEL_FIELD(uiGraphic, zorbel::kPrivate)
#define EFFECT_HEAD_FIELDS                          \
    ::zorbel::Ref<::Managed::OrvanEngine::Material> forcedMaterial; \
    bool updateProperties;
#define EFFECT_SHADOW_FIELDS \
    bool castShadows;        \
    bool receiveShadows;     \
    int32_t blendMode;
#define EFFECT_NAME_FIELD ::zorbel::Ref<::Managed::System::String> shaderName;
#define EFFECT_TAIL_FIELDS                                   \
    int32_t forcedMaterialApplied;                           \
    EFFECT_OWNED_FIELDS

// The six script messages, declared in the effect class so that the engine finds them by name on it.
#define EFFECT_MESSAGES                                  \
    using Family = ::Game::Effects::ForcedMaterialFamily; \
    void Awake() { ::Game::Effects::EffectAwake(*this); } \
    void OnEnable() { ::Game::Effects::EffectOnEnable(*this); } \
    void Start() { ::Game::Effects::EffectStart(*this); } \
    void Update() { ::Game::Effects::EffectUpdate(*this); } \
    void OnDisable() { ::Game::Effects::EffectOnDisable(*this); } \
    void OnDestroy() { ::Game::Effects::EffectOnDestroy(*this); }

// The second family's fields and messages: Update runs ApplyEffect, the material update.
#define EFFECT_OVERRIDE_HEAD_FIELDS                     \
    ::zorbel::Ref<::Managed::OrvanEngine::Material> overrideMaterial; \
    bool liveUpdate;
#define EFFECT_OVERRIDE_SHADOW_FIELDS \
    bool castShadow;                  \
    bool receiveShadow;               \
    int32_t blendPreset;
#define EFFECT_OVERRIDE_TAIL_FIELDS                          \
    int32_t overrideState;                                   \
    EFFECT_OWNED_FIELDS
#define EFFECT_OVERRIDE_MESSAGES                              \
    using Family = ::Game::Effects::OverrideMaterialFamily;   \
    void Awake() { ::Game::Effects::EffectAwake(*this); }     \
    void OnEnable() { ::Game::Effects::EffectOnEnable(*this); } \
    void Start() { ::Game::Effects::EffectStart(*this); }     \
    void Update() { ApplyEffect(); }                          \
    void ApplyEffect() { ::Game::Effects::EffectUpdate(*this); } \
    void OnDisable() { ::Game::Effects::EffectOnDisable(*this); } \
    void OnDestroy() { ::Game::Effects::EffectOnDestroy(*this); }

// The third family's fields and messages: RunUpdate runs one Update for other code.
#define EFFECT_PUSH_HEAD_FIELDS                             \
    ::zorbel::Ref<::Managed::OrvanEngine::Material> forcedMaterial;     \
    bool pushParameters;
#define EFFECT_PUSH_TAIL_FIELDS                              \
    int32_t materialState;                                   \
    EFFECT_OWNED_FIELDS
#define EFFECT_PUSH_MESSAGES                                  \
    using Family = ::Game::Effects::PushParametersFamily;     \
    void Awake() { ::Game::Effects::EffectAwake(*this); }     \
    void Start() { ::Game::Effects::EffectStart(*this); }     \
    void RunUpdate() { Update(); }                            \
    void Update() { ::Game::Effects::EffectUpdate(*this); }   \
    void OnDestroy() { ::Game::Effects::EffectOnDestroy(*this); } \
    void OnDisable() { ::Game::Effects::EffectOnDisable(*this); } \
    void OnEnable() { ::Game::Effects::EffectOnEnable(*this); }

#define EFFECT_REGISTER_HEAD                                \
    ZORBEL_FIELD(forcedMaterial, zorbel::kPublic)           \
    ZORBEL_FIELD(updateProperties, zorbel::kPublic)
#define EFFECT_REGISTER_SHADOWS                             \
    ZORBEL_FIELD(castShadows, zorbel::kPublic)              \
    ZORBEL_FIELD(receiveShadows, zorbel::kPublic)           \
    ZORBEL_FIELD(blendMode, zorbel::kPublic)
#define EFFECT_REGISTER_NAME ZORBEL_FIELD(shaderName, zorbel::kPublic)
#define EFFECT_REGISTER_TAIL                                \
    ZORBEL_FIELD(forcedMaterialApplied, zorbel::kPrivate)   \
    EFFECT_REGISTER_OWNED                                   \
    ZORBEL_METHOD(Awake, zorbel::kPrivate)                  \
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)               \
    ZORBEL_METHOD(Start, zorbel::kPrivate)                  \
    ZORBEL_METHOD(Update, zorbel::kPrivate)                 \
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)              \
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)

#define EFFECT_OVERRIDE_REGISTER_HEAD                       \
    ZORBEL_FIELD(overrideMaterial, zorbel::kPublic)         \
    ZORBEL_FIELD(liveUpdate, zorbel::kPublic)
#define EFFECT_OVERRIDE_REGISTER_SHADOWS                    \
    ZORBEL_FIELD(castShadow, zorbel::kPublic)               \
    ZORBEL_FIELD(receiveShadow, zorbel::kPublic)            \
    ZORBEL_FIELD(blendPreset, zorbel::kPublic)
#define EFFECT_OVERRIDE_REGISTER_TAIL                       \
    ZORBEL_FIELD(overrideState, zorbel::kPrivate)           \
    EFFECT_REGISTER_OWNED                                   \
    ZORBEL_METHOD(Awake, zorbel::kPrivate)                  \
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)               \
    ZORBEL_METHOD(Start, zorbel::kPrivate)                  \
    ZORBEL_METHOD(Update, zorbel::kPrivate)                 \
    ZORBEL_METHOD(ApplyEffect, zorbel::kPrivate)            \
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)              \
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)

#define EFFECT_PUSH_REGISTER_HEAD                           \
    ZORBEL_FIELD(forcedMaterial, zorbel::kPublic)           \
    ZORBEL_FIELD(pushParameters, zorbel::kPublic)
#define EFFECT_PUSH_REGISTER_TAIL                           \
    ZORBEL_FIELD(materialState, zorbel::kPrivate)           \
    EFFECT_REGISTER_OWNED                                   \
    ZORBEL_METHOD(Awake, zorbel::kPrivate)                  \
    ZORBEL_METHOD(Start, zorbel::kPrivate)                  \
    ZORBEL_METHOD(RunUpdate, zorbel::kPublic)               \
    ZORBEL_METHOD(Update, zorbel::kPrivate)                 \
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)              \
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)              \
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
