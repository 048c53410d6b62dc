/*
 * Fills native records from managed GUIContent objects by reading their fields straight from
 * memory at looked-up offsets. ConvertGUIContent takes a ring slot, gets the offsets for the
 * object's class and copies out text views and the image's instance ID. The ring, its index and
 * the offset cache are static state shared by all callers, so a returned reference is overwritten
 * four conversions later.
 */
#include "Modules/IMGUI/GUIContentRing.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Zorbel/Api.h"

namespace
{
NativeGUIContent s_Ring[kGUIContentRingSize];
int s_RingIndex = 0;

struct ContentFieldOffsets
{
    ScriptingClassPtr klass = nullptr;
    int32_t text = -1;
    int32_t tooltip = -1;
    int32_t image = -1;
};

int32_t OffsetOf(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = FindFieldByName(klass, name);
    return field != nullptr ? zorbel::FieldOffset(field) : -1;
}

const ContentFieldOffsets& OffsetsFor(ScriptingClassPtr klass)
{
    // Holds one class at a time; the lookups by name run again when a different class comes in.
    static ContentFieldOffsets cached;
    if (cached.klass != klass)
    {
        cached.klass = klass;
        cached.text = OffsetOf(klass, "m_Text");
        cached.tooltip = OffsetOf(klass, "m_Tooltip");
        cached.image = OffsetOf(klass, "m_Image");
    }
    return cached;
}

template<class T>
T FieldAt(ScriptingObjectRef object, int32_t offset)
{
    // A field that was not found has offset -1 and reads as null, which View turns into length 0.
    if (offset < 0)
        return nullptr;
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}

void View(ScriptingStringPtr string, const uint16_t*& text, int32_t& length)
{
    text = string != nullptr ? reinterpret_cast<const uint16_t*>(zorbel::StringChars(string)) : nullptr;
    length = string != nullptr ? zorbel::StringLength(string) : 0;
}
}  // namespace

const NativeGUIContent& ConvertGUIContent(ScriptingObjectRef content)
{
    NativeGUIContent& record = s_Ring[s_RingIndex];
    s_RingIndex = (s_RingIndex + 1) % kGUIContentRingSize;
    // Reset before the null check, so a null content does not return what the slot held before.
    record = NativeGUIContent();
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return record;
    }
    const ContentFieldOffsets& offsets = OffsetsFor(GetObjectClass(content));
    View(FieldAt<ScriptingStringPtr>(content, offsets.text), record.text, record.textLength);
    View(FieldAt<ScriptingStringPtr>(content, offsets.tooltip), record.tooltip, record.tooltipLength);
    record.image = GetInstanceIDFromScriptingWrapper(FieldAt<ScriptingObjectRef>(content, offsets.image));
    return record;
}

int GetGUIContentRingIndex()
{
    return s_RingIndex;
}
