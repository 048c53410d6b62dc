/*
 * Shared, non-template half of the sprite effects: it finds what an object draws with, puts
 * materials on it, loads shaders and textures, and writes material properties. The effect
 * templates call these functions from their script messages, while PropertyWriter carries one
 * round of writes to a target fixed when it is constructed. Each write fetches the material again
 * and resolves the property name through a table of remembered ids shared by all effects. The UI
 * paths use the graphic the caller passes, so it has to be cached before a material is installed
 * or written.
 */
#include "Game/Effects/SpriteEffectTemplate.h"

#include <array>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Game::Effects {

using Managed::OrvanEngine::Renderer;
using Managed::OrvanEngine::Shader;
using Managed::OrvanEngine::SpriteRenderer;
using Managed::OrvanEngine::Rendering::ShadowCastingMode;

namespace {

// Blend operation, source factor and destination factor of each blend mode.
constexpr std::array<std::array<int32_t, 3>, 9> kBlendTriples{{
    {0, 1, 10}, {0, 1, 1}, {2, 1, 2}, {4, 1, 1}, {2, 1, 1}, {4, 10, 10}, {0, 2, 10}, {0, 4, 1}, {2, 7, 2},
}};
constexpr int32_t kShadowReceivingQueue = 2450;
constexpr int32_t kTransparentQueue = 3000;

// The property id of each name the writers have used. The names are interned literals and a slot keeps its string
// alive, so a string seen again is the same text; an id never changes once given. A full probe run falls back to
// the plain conversion.
struct EffectPropertyIdSlot {
    Ref<Managed::System::String> name;
    int32_t id;
};
// Has to stay a power of two: the slot index is masked with this count less one.
constexpr size_t kEffectPropertyIdSlots = 512;
constexpr size_t kEffectPropertyIdProbes = 8;
std::array<EffectPropertyIdSlot, kEffectPropertyIdSlots> s_EffectPropertyIds;

// Open addressing keyed by the string object's address, not its text. The probe ends at the name's
// own slot, at the first empty slot, or after eight occupied ones.
int32_t RememberedEffectPropertyId(const Names::PropertyName& name)
{
    Managed::System::Object* const key = name.Object();
    if (key == nullptr) return Shader::PropertyToID(name);
    // The low four address bits are dropped before masking: address 0x12340 gives 0x1234, and
    // masking with 511 leaves slot 52. Probing past slot 511 wraps to 0.
    size_t slot = (reinterpret_cast<uintptr_t>(key) >> 4) & (kEffectPropertyIdSlots - 1);
    for (size_t probe = 0; probe < kEffectPropertyIdProbes; ++probe, slot = (slot + 1) & (kEffectPropertyIdSlots - 1)) {
        EffectPropertyIdSlot& entry = s_EffectPropertyIds[slot];
        if (entry.name.Object() == key) return entry.id;
        // Another name holds this slot; it is never evicted, so the search moves on.
        if (entry.name.Object() != nullptr) continue;
        const int32_t id = Shader::PropertyToID(name);
        // -1 is no id: the names registry has not started, so the name is asked again next time.
        if (id != -1) entry = {name, id};
        return id;
    }
    return Shader::PropertyToID(name);
}

}  // namespace

// Empties the whole table and drops its string references. Clearing single slots would leave gaps
// that end a probe early, before a name stored further along.
void ForgetEffectPropertyIds() { s_EffectPropertyIds.fill({}); }

EffectTarget FindTarget(MonoBehaviour& effect)
{
    if (Present(effect.GetComponent<SpriteRenderer>())) return EffectTarget::Sprite;
    if (Present(effect.GetComponent<UiImage>())) return EffectTarget::Ui;
    return EffectTarget::None;
}

// A destroyed graphic counts as absent and is replaced; a live one stays even if the lookup finds
// a different image. Without an image the field is left untouched.
void CacheUiGraphic(MonoBehaviour& effect, Ref<UiGraphic>& field)
{
    Ref<UiImage> graphic = effect.GetComponent<UiImage>();
    if (Present(graphic) && !Present(field)) field = graphic;
}

// The lookup only picks the path: on the UI path the material goes to the graphic passed in, not
// to the image just found.
void Install(MonoBehaviour& effect, const Ref<UiGraphic>& graphic, const Ref<Material>& material)
{
    switch (FindTarget(effect)) {
        case EffectTarget::Sprite: effect.GetComponent<Renderer>()->set_material(material); break;
        case EffectTarget::Ui: graphic->set_material(material); break;
        case EffectTarget::None: break;
    }
}

// Dereferences the image without a test, so callers first check that FindTarget gives Ui.
bool UiGraphicHasMaterial(MonoBehaviour& effect)
{
    return Present(effect.GetComponent<UiImage>()->get_material());
}

// EffectOnDisable uses the result at once, which is why it returns earlier when there is no
// target.
Ref<Material> MaterialInUse(MonoBehaviour& effect, const Ref<UiGraphic>& graphic)
{
    switch (FindTarget(effect)) {
        case EffectTarget::Sprite: return effect.GetComponent<Renderer>()->get_sharedMaterial();
        case EffectTarget::Ui: return graphic->get_material();
        case EffectTarget::None: break;
    }
    return nullptr;
}

// EffectUpdate catches the exception and keeps the old material; EffectOnEnable lets it through.
Ref<Material> NewMaterialFor(const Ref<Managed::System::String>& shaderName)
{
    // A null name finds no shader, and the material refuses the missing shader.
    Ref<Shader> shader = zorbel::IsNull(shaderName) ? Ref<Shader>() : Shader::Find(shaderName);
    return zorbel::New<Material>(shader);
}

Ref<Texture2D> LoadEffectTexture(const char* path)
{
    Ref<Managed::OrvanEngine::Object> asset =
        Managed::OrvanEngine::Resources::Load(zorbel::InternLiteral(path, std::char_traits<char>::length(path)));
    // Classes are compared by identity, so a subclass of Texture2D is turned down as well as a
    // missing asset.
    if (!Present(asset) || zorbel::ObjectClass(asset.Object()) != &Texture2D::StaticClass()) return nullptr;
    return zorbel::As<Texture2D>(Ref<Managed::System::Object>(asset));
}

Ref<Managed::System::String> EffectShaderName(int number)
{
    std::string name = Names::kShaderPrefix;
    const std::string digits = std::to_string(number);
    // Pads to three digits: 7 becomes 007, 42 becomes 042, 138 stays. The min keeps the unsigned
    // subtraction from wrapping for longer numbers.
    name += std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
    return zorbel::InternLiteral(name.c_str(), name.size());
}

Ref<Managed::System::String> EffectNameString(const char* text)
{
    return zorbel::InternLiteral(text, std::char_traits<char>::length(text));
}

// The flag belongs to the caller, one static per effect class in EffectUpdate. Nothing resets it,
// so a later failure of the same class stays silent even after a success in between.
void LogReleaseFailureOnce(bool& logged, const char* className, const zorbel::ManagedException& error)
{
    if (logged) return;
    logged = true;
    const std::string message = std::string(className) +
        ": no new material for the removed forced one; the current material stays until the shader is found.";
    Managed::OrvanEngine::Debug::LogError(Managed::System::String::FromUtf8(message.c_str()));
    Managed::OrvanEngine::Debug::LogException(zorbel::As<Managed::System::Exception>(Ref<Managed::System::Object>(error.Get())));
}

// The target found once for the update; the renderer or graphic and its material are fetched for each write.
Ref<Material> PropertyWriter::Current()
{
    // ShadowAndBlend compares this material by identity with the own and forced ones, so it has to
    // be the installed object, not a copy. Callers rule out None first, as anything but Sprite
    // falls through to the graphic.
    if (m_Target == EffectTarget::Sprite) return m_Effect.GetComponent<Renderer>()->get_sharedMaterial();
    return m_Graphic->get_material();
}

void PropertyWriter::Float(const Names::PropertyName& name, float value)
{
    if (m_Target != EffectTarget::None) Current()->SetFloat(RememberedEffectPropertyId(name), value);
}

void PropertyWriter::Int(const Names::PropertyName& name, int32_t value)
{
    if (m_Target != EffectTarget::None) Current()->SetInt(RememberedEffectPropertyId(name), value);
}

void PropertyWriter::Colour(const Names::PropertyName& name, Color value)
{
    if (m_Target != EffectTarget::None) Current()->SetColor(RememberedEffectPropertyId(name), value);
}

void PropertyWriter::SetTexture(const Names::PropertyName& name, const Ref<Texture>& value)
{
    if (m_Target != EffectTarget::None) Current()->SetTexture(RememberedEffectPropertyId(name), value);
}

void PropertyWriter::ShadowAndBlend(bool castShadows, bool receiveShadows, int32_t blendMode, const Ref<Material>& own,
    const Ref<Material>& forced)
{
    if (m_Target != EffectTarget::Sprite) return;
    // The global switch overrides the effect's setting, and receiving requires casting: with
    // castShadows false and receiveShadows true, both are off and the queue is 3000.
    const bool casting = SpriteEffectGlobals::shadowsEnabled && castShadows;
    m_Effect.GetComponent<Renderer>()->set_shadowCastingMode(casting ? ShadowCastingMode::On : ShadowCastingMode::Off);
    m_Effect.GetComponent<Renderer>()->set_receiveShadows(casting && receiveShadows);
    const Ref<Material> target = Current();
    // A sprite without a material raises here, as every write into it does.
    if (zorbel::IsNull(target)) zorbel::RaiseNullReference();
    // Presence is tested as well as identity, so a destroyed material still referenced on both
    // sides does not count as installed.
    const bool installed =
        (Present(own) && own.Object() == target.Object()) || (Present(forced) && forced.Object() == target.Object());
    // The two renderer settings above are already applied by now; they belong to this object
    // alone, whereas the writes below would change a material other sprites may share.
    if (!installed) return;
    target->set_renderQueue(casting && receiveShadows ? kShadowReceivingQueue : kTransparentQueue);
    Int(Names::Shadow(), casting && receiveShadows ? 1 : 0);
    // Both ends are tested before the cast to an index. Mode 3 writes 4, 1, 1; mode 9 or -1
    // returns here and the material keeps its earlier blend values.
    if (blendMode < 0 || blendMode >= static_cast<int32_t>(kBlendTriples.size())) return;
    const std::array<int32_t, 3>& triple = kBlendTriples[static_cast<size_t>(blendMode)];
    Int(Names::BlendOp(), triple[0]);
    Int(Names::BlendSrc(), triple[1]);
    Int(Names::BlendDst(), triple[2]);
}

// ShadowAndBlend reads shadowsEnabled on every call, so a change reaches a sprite at its next
// property update without reinstalling its material.
ZORBEL_CLASS_BEGIN(SpriteEffectGlobals, "", "SpriteEffectGlobals", GameImage)
    ZORBEL_STATIC_FIELD(shadowsEnabled, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game::Effects
