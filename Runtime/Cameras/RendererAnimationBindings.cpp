/*
 * Turns the attribute text of animation curves into 32-bit words and uses those words to move
 * values in and out of renderers. GenerateBinding parses the text and packs the word, BindValue
 * stores it in targetPtr beside the target object, and the getters and setters unpack it again on
 * access. Material-property words change meaning on the way: they carry a name hash until
 * BindValue replaces it with a property index. The binding objects live in file-level pointers
 * that RegisterRendererAnimationBindings fills and UnregisterRendererAnimationBindings clears, so
 * the accessors at the end return null outside that span.
 */
#include "Runtime/Cameras/RendererAnimationBindings.h"

#include <climits>
#include <cmath>
#include <string_view>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Animation/RendererSheetRelease.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/StringToNumber.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/IEnlighten.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace renderer_binding_detail
{
// These pointers own the bindings and also serve as the guard against registering twice: one
// non-null pointer is enough for RegisterRendererAnimationBindings to return early.
RendererAnimationBinding* s_MaterialSlotBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialPropertyBinding = nullptr;
RendererPropertyBinding* s_PropertyBinding = nullptr;
// Filled in by RegisterRendererAnimationBindings before the bindings are handed over, so a
// material write can already compare against it.
FastPropertyName s_EmissionColor;

constexpr std::string_view kMaterialSlotPrefix = "m_Materials.Array.data[";
constexpr std::string_view kMaterialPropertyPrefix = "material.";
// Animated booleans count as set beyond this distance from zero either way.
constexpr float kRendererBoolThreshold = 0.001f;
// Realtime lightmap indices from here up mean the renderer has none.
constexpr uint16_t kFirstInvalidRealtimeLightmapIndex = 0xFFFE;
constexpr const char* kRealtimeGIUnsupported =
    "Realtime GI is not running in this player: an animated emission colour does not update the renderer's realtime lightmap.";

Renderer& BoundRenderer(Object& target)
{
    // The cast is unchecked. It relies on the bindings being registered for the Renderer type, so
    // that the target is a Renderer.
    return static_cast<Renderer&>(target);
}

Renderer* BoundRenderer(const ResolvedBinding& bound)
{
    // A null target stays null through the cast, which lets callers test the result.
    return static_cast<Renderer*>(bound.targetObject);
}

// The slot index and the material-property word are kept in targetPtr itself.
uint32_t BoundWord(const ResolvedBinding& bound)
{
    // The pointer is only a carrier for the number and must not be dereferenced.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
}
// Word 0 gives a null pointer, and it is a valid word (material slot 0), so a null targetPtr does
// not mean unbound here. The getters and setters test targetObject instead.
void* WordToTarget(uint32_t word)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

// The 28-bit hash of a property name; the name is registered too, so binding can find it by hash.
uint32_t RegisterPropertyName(std::string_view name)
{
    // The view may end in the middle of a longer string, as "_Color" does in "material._Color.a",
    // so it is copied to get the terminating null that c_str() promises.
    const core::string text(name.data(), name.size(), kMemTempAlloc);
    // The handle itself is thrown away; initialising it is what registers the name.
    FastPropertyName handle;
    InitFastPropertyName(handle, text.c_str());
    return ComputePropertyNameHash(text.c_str());
}

// x/r, y/g, z/b, w/a as components 0-3; -1 for any other letter.
int ComponentOfLetter(char letter, bool& isColor)
{
    // The position in the string is the component number: 'b' is found at 2 in "rgba", 'z' at 2 in
    // "xyzw". The two sets share no letter, so the search order does not matter. On -1, isColor is
    // left as the caller set it.
    constexpr std::string_view kColor = "rgba";
    constexpr std::string_view kVector = "xyzw";
    if (const size_t at = kColor.find(letter); at != std::string_view::npos)
    {
        isColor = true;
        return static_cast<int>(at);
    }
    if (const size_t at = kVector.find(letter); at != std::string_view::npos)
    {
        isColor = false;
        return static_cast<int>(at);
    }
    return -1;
}

Material* MaterialInSlot(const Renderer& renderer, int32_t slot)
{
    const int32_t id = renderer.GetMaterialID(slot);
    // Id 0 marks an empty slot. The cast is checked because BindValue lets a curve put any kind of
    // object into a slot, and one that is not a material then counts as none.
    return id != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(id)) : nullptr;
}

// An animated emission colour reaches realtime GI once its blue is written (the last component a
// colour curve writes); a player without the realtime GI module says once per renderer that it
// cannot follow.
void ReportEmissionForRealtimeGI(Renderer& renderer, const ShaderPropertySheet& sheet, FastPropertyName name, int component)
{
    // Float curves carry component 0, so they stop here even when the property name matches.
    if (component != 2 || name != s_EmissionColor)
        return;
    if (renderer.GetRendererData().realtimeLightmapIndex >= kFirstInvalidRealtimeLightmapIndex)
        return;
    // Colours are looked up under the vector type, as in GetFloatValue.
    const int position = sheet.FindProperty(name, kShaderPropVector);
    if (position < 0)
        return;
    IEnlighten* gi = GetIEnlighten();
    if (gi == nullptr)
    {
        LogMessageOnce(kRealtimeGIUnsupported, kLog, renderer.GetInstanceID());
        return;
    }
    // All four components are read back from the sheet, so the red and green written earlier go
    // along with the new blue.
    const Vector4f value = sheet.GetVector(position);
    gi->SetRendererEmissiveColor(renderer, ColorRGBAf(value.x, value.y, value.z, value.w));
}

float GetReceiveShadows(Object& target)
{
    return (BoundRenderer(target).GetRendererData().flags & kRendererReceiveShadowsBit) != 0 ? 1.0f : 0.0f;
}
void SetReceiveShadows(Object& target, float value)
{
    // With the threshold, 0.0005 reads as false while 1 and -1 both read as true. NaN fails both
    // comparisons and gives false.
    BoundRenderer(target).SetReceiveShadows(value > kRendererBoolThreshold || value < -kRendererBoolThreshold);
}

float GetSortingOrder(Object& target)
{
    return static_cast<float>(BoundRenderer(target).GetSortingOrder());
}
// The nearest integer with halves rounding up (2.5 -> 3, -2.5 -> -2), narrowed to the 16 bits the
// order keeps. NaN gives 0 and values past the int range clamp to it first, so no conversion is
// undefined.
int16_t SortingOrderOfValue(float value)
{
    if (std::isnan(value))
        return 0;
    // The sum is done in double because a float would round it: 0.49999997f + 0.5f becomes exactly
    // 1 and would give order 1 instead of 0.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // Infinities pass through floor unchanged and are caught by the two range checks, so the plain
    // cast sees only values that fit.
    int32_t order;
    if (rounded <= static_cast<double>(INT32_MIN))
        order = INT32_MIN;
    else if (rounded >= static_cast<double>(INT32_MAX))
        order = INT32_MAX;
    else
        order = static_cast<int32_t>(rounded);
    return static_cast<int16_t>(order);
}
void SetSortingOrder(Object& target, float value)
{
    // The renderer refreshes its sorting key only when the order changed.
    BoundRenderer(target).SetSortingOrder(SortingOrderOfValue(value));
}
}

void RendererAnimationBinding::SetPPtrValue(const ResolvedBinding& bound, int32_t instanceID) const
{
    Renderer* renderer = renderer_binding_detail::BoundRenderer(bound);
    // Read back as signed, so a word above INT32_MAX turns negative and fails the range test. The
    // test runs on each write because BindValue does not check the slot and the material count may
    // differ by then.
    const int32_t slot = static_cast<int32_t>(renderer_binding_detail::BoundWord(bound));
    if (renderer != nullptr && slot >= 0 && slot < renderer->GetMaterialCount())
        renderer->SetMaterialID(instanceID, slot);
}

int32_t RendererAnimationBinding::GetPPtrValue(const ResolvedBinding& bound) const
{
    const Renderer* renderer = renderer_binding_detail::BoundRenderer(bound);
    const int32_t slot = static_cast<int32_t>(renderer_binding_detail::BoundWord(bound));
    // 0 is also the id of an empty slot, so a caller cannot tell a slot out of range from an empty
    // one.
    if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterialID(slot);
}

bool RendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    using renderer_binding_detail::kMaterialSlotPrefix;
    const std::string_view text = attribute.view();
    if (text.empty() || !text.starts_with(kMaterialSlotPrefix) || text.find(']') == std::string_view::npos)
        return false;
    // The prefix holds the first '[' as its last character, so for "m_Materials.Array.data[3]" the
    // text handed on is "3]" and the slot is 3.
    const int32_t slot = StringToInt(text.substr(text.find('[') + 1));
    // Slots hold object references, so a float curve with a matching name is refused.
    if (slot == -1 || !isPPtrCurve)
        return false;
    binding.attribute = static_cast<uint32_t>(slot);
    return true;
}

const TypeDescriptor* RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const
{
    bound.targetObject = &target;
    // The slot is stored without a range check; SetPPtrValue and GetPPtrValue check it against the
    // current material count.
    bound.targetPtr = renderer_binding_detail::WordToTarget(binding.attribute);
    // Any object may be put in a slot.
    return Object::GetClassTypeStatic();
}

// Parses "material.<name>" as a float and "material.<name>.<letter>" as one component.
// "material._Color.a" leaves "_Color.a" with the dot at 6 and size 8, so the letter is 'a':
// component 3, kind colour. The top four bits of the word are then 0x7 (kind 1 in bits 30-31,
// component 3 in bits 28-29) and the rest is the hash of "_Color".
bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    using namespace renderer_binding_detail;
    const std::string_view text = attribute.view();
    if (isPPtrCurve || !text.starts_with(kMaterialPropertyPrefix))
        return false;
    const std::string_view name = text.substr(kMaterialPropertyPrefix.size());
    // The first dot decides, so a name with a second dot, such as "_A.b.c", fails the length test
    // below and is refused.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos)
    {
        binding.attribute = RendererMaterialAttribute(RegisterPropertyName(name), 0, kRendererMaterialFloat);
        return true;
    }
    // One letter after the property name picks the component.
    if (name.size() != dot + 2)
        return false;
    bool isColor = false;
    const int component = ComponentOfLetter(name[dot + 1], isColor);
    if (component < 0)
        return false;
    // Registered only after the letter was accepted, so a refused attribute adds no name.
    const uint32_t hash = RegisterPropertyName(name.substr(0, dot));
    binding.attribute =
        RendererMaterialAttribute(hash, static_cast<uint32_t>(component), isColor ? kRendererMaterialColor : kRendererMaterialVector);
    return true;
}

// Swaps the name hash for the registered property index, so that later reads and writes need no
// lookup by hash. Component and kind stay in the top four bits: a word 0x7hhhhhhh whose name has
// index 0x2A becomes 0x7000002A.
const TypeDescriptor* RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const
{
    FastPropertyName name;
    FindFastPropertyNameByHash(RendererMaterialNameOf(binding.attribute), name);
    // A name no registered name hashes to, or a device built-in whose tagged handle does not fit the
    // 28 bits, would write some other property: such a curve stays unbound.
    if (name.index < 0 || static_cast<uint32_t>(name.index) > kRendererMaterialNameMask)
        return nullptr;
    bound.targetObject = &target;
    bound.targetPtr = renderer_binding_detail::WordToTarget(
        (binding.attribute & ~kRendererMaterialNameMask) | static_cast<uint32_t>(name.index));
    return GetMessageParameterType(kParameterType_float);
}

// Writes one component or float into the renderer's own sheet, creating the sheet on the first
// write. A colour curve arrives as separate calls, one per component, each with its own word.
void RendererMaterialAnimationBinding::SetFloatValue(const ResolvedBinding& bound, float value) const
{
    Renderer* renderer = renderer_binding_detail::BoundRenderer(bound);
    if (renderer == nullptr)
        return;
    ShaderPropertySheet* sheet = renderer->GetOrCreatePropertyBlock();
    if (sheet == nullptr)
        return;
    const uint32_t word = renderer_binding_detail::BoundWord(bound);
    // After BindValue the low 28 bits are a property index, so they form a handle directly. A word
    // straight from GenerateBinding would select the wrong property here.
    const FastPropertyName name{static_cast<int32_t>(RendererMaterialNameOf(word))};
    const int component = RendererMaterialComponentOf(word);
    switch (RendererMaterialKindOf(word))
    {
        case kRendererMaterialVector:
            sheet->SetVectorComponent(name, component, value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
            break;
        case kRendererMaterialColor:
            sheet->SetVectorComponent(name, component, value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), kShaderPropertyColor);
            break;
        case kRendererMaterialFloat:
            sheet->SetFloat(name, value);
            break;
        // The two kind bits can also hold 3, which has no enumerator; nothing is written for it.
        default:
            break;
    }
    // Recomputed after the value is in, so that the hash matches the new contents.
    sheet->ComputeHash();
    // Must follow the write, since it reads the finished colour back from the sheet.
    renderer_binding_detail::ReportEmissionForRealtimeGI(*renderer, *sheet, name, component);
}

float RendererMaterialAnimationBinding::GetFloatValue(const ResolvedBinding& bound) const
{
    Renderer* renderer = renderer_binding_detail::BoundRenderer(bound);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t word = renderer_binding_detail::BoundWord(bound);
    const FastPropertyName name{static_cast<int32_t>(RendererMaterialNameOf(word))};
    const int component = RendererMaterialComponentOf(word);
    const uint32_t kind = RendererMaterialKindOf(word);
    // GetCustomProperties is used instead of GetOrCreatePropertyBlock, so reading does not give
    // the renderer a sheet. A sheet without the property falls through to the materials.
    if (const ShaderPropertySheet* sheet = renderer->GetCustomProperties())
    {
        if (kind == kRendererMaterialVector || kind == kRendererMaterialColor)
        {
            const int position = sheet->FindProperty(name, kShaderPropVector);
            if (position >= 0)
                return sheet->GetVector(position)[component];
        }
        else if (kind == kRendererMaterialFloat)
        {
            const int position = sheet->FindProperty(name, kShaderPropFloat);
            if (position >= 0)
                return sheet->GetFloat(position);
        }
    }
    // Slots are searched in ascending order and the first material with the property answers, even
    // if later ones hold other values.
    const int32_t count = renderer->GetMaterialCount();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        Material* material = renderer_binding_detail::MaterialInSlot(*renderer, slot);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kRendererMaterialVector || kind == kRendererMaterialColor)
        {
            // Vectors are read as colours too: r, g, b and a stand for x, y, z and w. The
            // component comes from two bits, so it stays within the four channels.
            const ColorRGBAf color = material->GetColor(name);
            const float channels[4] = {color.r, color.g, color.b, color.a};
            return channels[component];
        }
        if (kind == kRendererMaterialFloat)
            return material->GetFloat(name);
    }
    return 0.0f;
}

RendererPropertyBinding::RendererPropertyBinding()
{
    using namespace renderer_binding_detail;
    // Both accessor pairs exchange floats whatever type is declared; the setters do the conversion
    // back to bool or integer.
    m_Properties.Register("m_ReceiveShadows", GetMessageParameterType(kParameterType_bool), &GetReceiveShadows, &SetReceiveShadows);
    m_Properties.Register("m_SortingOrder", GetMessageParameterType(kParameterType_int), &GetSortingOrder, &SetSortingOrder, true);
}

void RegisterRendererAnimationBindings()
{
    using namespace renderer_binding_detail;
    IAnimation* animation = GetAnimationInterface();
    // Without the interface nothing is created, and the call can be repeated later. Once a binding
    // exists, further calls do nothing.
    if (animation == nullptr || s_MaterialSlotBinding != nullptr || s_MaterialPropertyBinding != nullptr || s_PropertyBinding != nullptr)
        return;
    InitFastPropertyName(s_EmissionColor, "_EmissionColor");
    const TypeDescriptor* rendererType = Renderer::GetClassTypeStatic();
    s_MaterialSlotBinding = ORVAN_NEW(RendererAnimationBinding, kMemAnimation);
    // Each allocation is tested by itself, so one failure leaves the other bindings registered.
    if (s_MaterialSlotBinding != nullptr)
        animation->RegisterAnimationBinding(rendererType, kRendererMaterialSlotBindingType, s_MaterialSlotBinding);
    s_MaterialPropertyBinding = ORVAN_NEW(RendererMaterialAnimationBinding, kMemAnimation);
    if (s_MaterialPropertyBinding != nullptr)
        animation->RegisterAnimationBinding(rendererType, kRendererMaterialPropertyBindingType, s_MaterialPropertyBinding);
    s_PropertyBinding = ORVAN_NEW(RendererPropertyBinding, kMemAnimation);
    if (s_PropertyBinding != nullptr)
        animation->RegisterAnimationBinding(rendererType, kRendererPropertyBindingType, s_PropertyBinding);
    // An Animator that stops lets go of the sheets its material curves wrote.
    SetRendererSheetRelease([](Object& object) {
        // The hook receives a plain Object, so the cast is checked and anything but a renderer is
        // passed over.
        if (Renderer* renderer = dynamic_object_cast<Renderer>(&object))
            renderer->ClearCustomProperties();
    });
}

void UnregisterRendererAnimationBindings()
{
    using namespace renderer_binding_detail;
    // The hook goes first, before the bindings are freed.
    SetRendererSheetRelease(nullptr);
    RendererAnimationBinding* slots = s_MaterialSlotBinding;
    RendererMaterialAnimationBinding* properties = s_MaterialPropertyBinding;
    RendererPropertyBinding* fields = s_PropertyBinding;
    // Cleared before the deletes, so the accessors do not return an object being destroyed, and a
    // later registration passes its guard.
    s_MaterialSlotBinding = nullptr;
    s_MaterialPropertyBinding = nullptr;
    s_PropertyBinding = nullptr;
    ORVAN_DELETE(slots, kMemAnimation);
    ORVAN_DELETE(properties, kMemAnimation);
    ORVAN_DELETE(fields, kMemAnimation);
}

// The accessors lend their pointers; the objects stay owned here and are gone after
// UnregisterRendererAnimationBindings.
RendererAnimationBinding* GetRendererAnimationBinding()
{
    return renderer_binding_detail::s_MaterialSlotBinding;
}

RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding()
{
    return renderer_binding_detail::s_MaterialPropertyBinding;
}

RendererPropertyBinding* GetRendererPropertyBinding()
{
    return renderer_binding_detail::s_PropertyBinding;
}
