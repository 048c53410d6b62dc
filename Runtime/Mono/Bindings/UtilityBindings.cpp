/*
 * Answers small managed calls with free functions, which RegisterUtilityBindings binds to their
 * managed names. The functions keep no state between calls: an answer is a constant, a value asked
 * of another subsystem or something computed from the arguments. Structures cross the boundary as
 * untyped pointers and are copied with memcpy. Only the rectangle offset record has a lifetime to
 * manage: RectOffset_InternalCreate gives its address to the managed side as an integer, the
 * accessors reach it again through Offsets, and RectOffset_InternalDestroy frees it.
 */
#include "Runtime/Mono/Bindings/UtilityBindings.h"

#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/RectOffsetRecord.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/TagManager.h"

namespace
{
// Copied to and from managed memory as one block of four floats, so the order and size of the
// fields must stay equal to the managed rectangle's.
struct Rectangle
{
    float x;
    float y;
    float width;
    float height;
};

// The cast is unchecked, so the handle must be a record made by RectOffset_InternalCreate. The
// result refers to that record itself, which is why the setters need no copy back.
RectOffsetRecord& Offsets(ScriptingObjectRef self)
{
    return *static_cast<RectOffsetRecord*>(RequireNativeHandle(self));
}

int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount()
{
    // A fixed limit: the graphics device is not asked.
    return 1023;
}

// The player draws no gizmos.
void Gizmos_DrawLine_Injected(const void*, const void*) {}
void Gizmos_DrawWireSphere_Injected(const void*, float) {}
void Gizmos_DrawWireCube_Injected(const void*, const void*) {}
void Gizmos_set_color_Injected(const void*) {}

// The managed side owns the record from here on and must hand the same value to
// RectOffset_InternalDestroy.
intptr_t RectOffset_InternalCreate()
{
    auto* record = static_cast<RectOffsetRecord*>(
        AllocateWithLabel(sizeof(RectOffsetRecord), kMemDefault, alignof(RectOffsetRecord), __FILE__, __LINE__));
    // The allocation is raw memory, so the assignment is what gives the fields their first values.
    // A failed allocation skips it and returns 0, which RectOffset_InternalDestroy accepts.
    if (record != nullptr)
        *record = RectOffsetRecord{};
    return reinterpret_cast<intptr_t>(record);
}

void RectOffset_InternalDestroy(intptr_t pointer)
{
    // The label must be the one the record was allocated with. Zero, from a failed creation, is
    // ignored.
    if (pointer != 0)
        FreeWithLabel(reinterpret_cast<void*>(pointer), kMemDefault);
}

// These accessors read and write the field directly; a setter stores whatever it is given,
// negative values included, with no range check.
int32_t RectOffset_get_left(ScriptingObjectRef self) { return Offsets(self).left; }
void RectOffset_set_left(ScriptingObjectRef self, int32_t value) { Offsets(self).left = value; }
int32_t RectOffset_get_right(ScriptingObjectRef self) { return Offsets(self).right; }
void RectOffset_set_right(ScriptingObjectRef self, int32_t value) { Offsets(self).right = value; }
int32_t RectOffset_get_top(ScriptingObjectRef self) { return Offsets(self).top; }
void RectOffset_set_top(ScriptingObjectRef self, int32_t value) { Offsets(self).top = value; }
int32_t RectOffset_get_bottom(ScriptingObjectRef self) { return Offsets(self).bottom; }
void RectOffset_set_bottom(ScriptingObjectRef self, int32_t value) { Offsets(self).bottom = value; }

// Sums wrap as the 32-bit managed integers do.
int32_t RectOffset_get_horizontal(ScriptingObjectRef self)
{
    const RectOffsetRecord& o = Offsets(self);
    // Overflow of a signed addition is undefined in C++, so the sum is made unsigned and cast
    // back: 2147483647 and 1 give -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(o.left) + static_cast<uint32_t>(o.right));
}

int32_t RectOffset_get_vertical(ScriptingObjectRef self)
{
    const RectOffsetRecord& o = Offsets(self);
    // Negative offsets survive the unsigned detour: -5 and 3 still give -2.
    return static_cast<int32_t>(static_cast<uint32_t>(o.top) + static_cast<uint32_t>(o.bottom));
}

// Shrinks a rectangle by the offsets on its four sides. With left 5, right 15, top 2 and bottom 8,
// the rectangle (10, 20, 100, 50) becomes (15, 22, 80, 40).
void RectOffset_Remove_Injected(ScriptingObjectRef self, const void* rect, void* result)
{
    const RectOffsetRecord& o = Offsets(self);
    Rectangle r;
    // All input is read into a local before anything is written, so result may point at the same
    // memory as rect.
    std::memcpy(&r, rect, sizeof(r));
    Rectangle out;
    out.x = r.x + static_cast<float>(o.left);
    out.y = r.y + static_cast<float>(o.top);
    // The size is the far edge moved inwards, less the new near edge, so out.x and out.y must be
    // set first. Nothing clamps it: x 0 and width 10 with left 8 and right 6 give a width of -4.
    out.width = (r.x + r.width - static_cast<float>(o.right)) - out.x;
    out.height = (r.y + r.height - static_cast<float>(o.bottom)) - out.y;
    std::memcpy(result, &out, sizeof(out));
}

// The list's first field is its item array.
ScriptingArrayPtr NoAllocHelpers_ExtractArrayFromList(ScriptingObjectRef list)
{
    if (list == nullptr)
        return nullptr;
    // This is the list's own array and not a copy: writes to it show in the list, and it may be
    // longer than the number of items in use.
    return *reinterpret_cast<ScriptingArrayPtr*>(reinterpret_cast<uint8_t*>(list) + kScriptingObjectHeaderSize);
}

// The id depends only on the text, with no table behind it, so the same name gives the same id on
// each call. It goes out both through result and as the return value.
int32_t PropertyNameUtils_PropertyNameFromString_Injected(ScriptingStringPtr name, void* result)
{
    // A null name gets id 0 without touching the string. A checksum above 2147483647 becomes a
    // negative id, as the cast keeps its bits.
    const int32_t id = name == nullptr ? 0
        : static_cast<int32_t>(ComputeStringCRC(reinterpret_cast<const uint16_t*>(zorbel::StringChars(name)), zorbel::StringLength(name)));
    std::memcpy(result, &id, sizeof(id));
    return id;
}

bool GraphicsFormatUtility_IsCompressedTextureFormat(int32_t format)
{
    return IsCompressedTextureFormat(format);
}

int32_t QualitySettings_get_activeColorSpace()
{
    // Asked anew on each call, so a change of colour space is not hidden by a cached value here.
    return GetActiveColorSpace();
}

int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManager();
    // The managed side carries the unique id as a signed number; the cast keeps its bits, so -1 is
    // looked up as 4294967295. Without a tag manager the value is 0.
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
}

int32_t SortingLayer_GetLayerValueFromName(ScriptingStringPtr name)
{
    // A named local, because the lookup receives a bare pointer to its characters and they must
    // last until it returns.
    ManagedStringArg text(name);
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromName(text.Str().c_str()) : 0;
}

// The arguments left unnamed play no part: the answer is 0 for any position. Both outputs are
// written too, so the caller finds them set, and neither pointer may be null.
int32_t Display_RelativeMouseAtImpl(int32_t, int32_t, int32_t* rx, int32_t* ry)
{
    *rx = 0;
    *ry = 0;
    return 0;
}

int32_t SystemInfo_GetOperatingSystemFamily()
{
    return 0;
}

// A handheld device.
int32_t SystemInfo_GetDeviceType()
{
    return 1;
}

int32_t UnsafeUtility_SizeOf(ScriptingObjectRef type)
{
    return GetInstanceDataSize(type);
}

bool UnsafeUtility_IsBlittable(ScriptingObjectRef type)
{
    ScriptingClassPtr klass = GetClassFromSystemType(type);
    // A type that resolves to no class counts as not blittable, and the test order keeps a null
    // class out of ClassIsBlittable.
    return klass != nullptr && zorbel::ClassIsBlittable(klass);
}

// The player build has no editor connection.
bool PlayerConnectionInternal_IsConnected() { return false; }
void PlayerConnectionInternal_Initialize() {}
// The id is converted and then dropped at the end of the statement; no registration is recorded.
void PlayerConnectionInternal_RegisterInternal(ScriptingStringPtr messageId) { ManagedStringArg(messageId).Str(); }
void PlayerConnectionInternal_UnregisterInternal(ScriptingStringPtr messageId) { ManagedStringArg(messageId).Str(); }
// The data array and the number after it are ignored, and nothing is sent.
void PlayerConnectionInternal_SendMessage(ScriptingStringPtr messageId, ScriptingArrayPtr, int32_t) { ManagedStringArg(messageId).Str(); }
void PlayerConnectionInternal_PollInternal() {}
void PlayerConnectionInternal_DisconnectAll() {}
}

// Names have the form Namespace.Type::Method and must match the managed declaration. The functions
// above have internal linkage, so one that is left out of this list cannot be reached from
// scripts.
void RegisterUtilityBindings()
{
    RegisterInternalCall("OrvanEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", &Graphics_Internal_GetMaxDrawMeshInstanceCount);
    RegisterInternalCall("OrvanEngine.Gizmos::DrawLine_Injected", &Gizmos_DrawLine_Injected);
    RegisterInternalCall("OrvanEngine.Gizmos::DrawWireSphere_Injected", &Gizmos_DrawWireSphere_Injected);
    RegisterInternalCall("OrvanEngine.Gizmos::DrawWireCube_Injected", &Gizmos_DrawWireCube_Injected);
    RegisterInternalCall("OrvanEngine.Gizmos::set_color_Injected", &Gizmos_set_color_Injected);

    RegisterInternalCall("OrvanEngine.RectOffset::InternalCreate", &RectOffset_InternalCreate);
    RegisterInternalCall("OrvanEngine.RectOffset::InternalDestroy", &RectOffset_InternalDestroy);
    RegisterInternalCall("OrvanEngine.RectOffset::get_left", &RectOffset_get_left);
    RegisterInternalCall("OrvanEngine.RectOffset::set_left", &RectOffset_set_left);
    RegisterInternalCall("OrvanEngine.RectOffset::get_right", &RectOffset_get_right);
    RegisterInternalCall("OrvanEngine.RectOffset::set_right", &RectOffset_set_right);
    RegisterInternalCall("OrvanEngine.RectOffset::get_top", &RectOffset_get_top);
    RegisterInternalCall("OrvanEngine.RectOffset::set_top", &RectOffset_set_top);
    RegisterInternalCall("OrvanEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    RegisterInternalCall("OrvanEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    RegisterInternalCall("OrvanEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    RegisterInternalCall("OrvanEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
    RegisterInternalCall("OrvanEngine.RectOffset::Remove_Injected", &RectOffset_Remove_Injected);
    RegisterInternalCall("OrvanEngine.NoAllocHelpers::ExtractArrayFromList", &NoAllocHelpers_ExtractArrayFromList);

    RegisterInternalCall("OrvanEngine.PropertyNameUtils::PropertyNameFromString_Injected", &PropertyNameUtils_PropertyNameFromString_Injected);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.GraphicsFormatUtility::IsCompressedTextureFormat",
        &GraphicsFormatUtility_IsCompressedTextureFormat);
    RegisterInternalCall("OrvanEngine.QualitySettings::get_activeColorSpace", &QualitySettings_get_activeColorSpace);
    RegisterInternalCall("OrvanEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_GetLayerValueFromID);
    RegisterInternalCall("OrvanEngine.SortingLayer::GetLayerValueFromName", &SortingLayer_GetLayerValueFromName);
    RegisterInternalCall("OrvanEngine.Display::RelativeMouseAtImpl", &Display_RelativeMouseAtImpl);

    RegisterInternalCall("OrvanEngine.SystemInfo::GetOperatingSystemFamily", &SystemInfo_GetOperatingSystemFamily);
    RegisterInternalCall("OrvanEngine.SystemInfo::GetDeviceType", &SystemInfo_GetDeviceType);
    RegisterInternalCall("Orvan.Collections.LowLevel.Unsafe.UnsafeUtility::SizeOf", &UnsafeUtility_SizeOf);
    RegisterInternalCall("Orvan.Collections.LowLevel.Unsafe.UnsafeUtility::IsBlittable", &UnsafeUtility_IsBlittable);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::IsConnected", &PlayerConnectionInternal_IsConnected);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::Initialize", &PlayerConnectionInternal_Initialize);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::RegisterInternal", &PlayerConnectionInternal_RegisterInternal);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::UnregisterInternal", &PlayerConnectionInternal_UnregisterInternal);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::SendMessage", &PlayerConnectionInternal_SendMessage);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::PollInternal", &PlayerConnectionInternal_PollInternal);
    RegisterInternalCall("OrvanEngine.PlayerConnectionInternal::DisconnectAll", &PlayerConnectionInternal_DisconnectAll);
}
