#pragma once
// The class-wrapped built-ins: a managed AnimationCurve, Gradient, RectOffset or GUIStyle keeps its value in a native
// record whose address is the object's first field. Every transfer kind moves these values through a native copy:
// a null object reads as the record's default (what a new default instance holds), and a value is stored back
// into the field's object, which is created with its default constructor when the field is null.
#include <cstddef>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffsetRecord.h"
#include "Runtime/Math/GUIStyleRecord.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/BuiltinTypeRows.h"
#include "Runtime/Scripting/Serialization/TransferCommands.h"

template<int Row>
struct NativeRecordOf;
template<>
struct NativeRecordOf<kRowAnimationCurve>
{
    using Value = AnimationCurve;
    // The least a stored curve takes: its key count and the three modes.
    static constexpr size_t kMinStoredBytes = 16;
};
template<>
struct NativeRecordOf<kRowGradient>
{
    using Value = Gradient;
    // Eight float colours, sixteen 16-bit times, the mode and the two key counts.
    static constexpr size_t kMinStoredBytes = 8 * 16 + 16 * 2 + 4 + 2;
};
template<>
struct NativeRecordOf<kRowRectOffset>
{
    using Value = RectOffsetRecord;
    static constexpr size_t kMinStoredBytes = 16;
};

template<>
struct NativeRecordOf<kRowGUIStyle>
{
    using Value = GUIStyle;
    // An empty name, eight states, four offsets, the font, three ints, two bools, two ints, the content offset,
    // the fixed sizes and two bools, aligned.
    static constexpr size_t kMinStoredBytes = 4 + 8 * 28 + 4 * 16 + 12 + 12 + 4 + 8 + 8 + 8 + 4;
};

template<int Row>
using NativeRecordValue = typename NativeRecordOf<Row>::Value;

// The record of a managed object; null for a null object or one whose record is gone.
template<int Row>
NativeRecordValue<Row>* GetNativeRecord(ScriptingObjectRef object)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<NativeRecordValue<Row>**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize);
}

template<int Row>
void CopyFromManagedRecord(ScriptingObjectRef object, NativeRecordValue<Row>& out)
{
    if (const NativeRecordValue<Row>* record = GetNativeRecord<Row>(object))
        out = *record;
    else
        out = NativeRecordValue<Row>();
}

// Copies the value into the object's record, making the object first when it is null; returns the object.
template<int Row>
ScriptingObjectRef StoreIntoManagedRecord(ScriptingObjectRef object, ScriptingClassPtr klass, const NativeRecordValue<Row>& value)
{
    if (object == nullptr && klass != nullptr)
        object = NewScriptingObjectAndConstruct(klass);
    if (NativeRecordValue<Row>* record = GetNativeRecord<Row>(object))
        *record = value;
    return object;
}

inline ScriptingObjectRef& ObjectFieldOf(const TransferCommandBody& body, const TransferCommandContext& context)
{
    return *static_cast<ScriptingObjectRef*>(GetFieldAddress(body, context));
}

inline ScriptingObjectRef ArrayObjectAt(ScriptingArrayPtr array, size_t index)
{
    return *static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(array, index, sizeof(ScriptingObjectRef)));
}

// Fills the slot's array (already sized to the values) element by element, reusing element objects.
template<int Row, class TValues>
void StoreRecordsIntoArray(ArraySlot& slot, ScriptingClassPtr elementClass, const TValues& values)
{
    if (slot.Array == nullptr)
        return;
    for (size_t i = 0; i < values.size(); ++i)
        SetScriptingArrayElementRef(slot.Array, i, StoreIntoManagedRecord<Row>(ArrayObjectAt(slot.Array, i), elementClass, values[i]));
}

// The records of the slot's elements; null elements give default records.
template<int Row, class TValues>
void CopyRecordsFromArray(const ArraySlot& slot, TValues& values)
{
    const size_t count = slot.Array != nullptr && slot.Length > 0 ? static_cast<size_t>(slot.Length) : 0;
    values.resize(count);
    for (size_t i = 0; i < count; ++i)
        CopyFromManagedRecord<Row>(ArrayObjectAt(slot.Array, i), values[i]);
}
