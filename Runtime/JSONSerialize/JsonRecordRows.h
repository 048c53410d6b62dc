/*
 * Maps curves, gradients and rectangle offsets to JSON objects and back. Each Row specialisation
 * pairs a Content function, which reads into an existing record while the record's object is the
 * reader's current node, with a Write function that emits the same member names. Members absent
 * from the text generally keep what the record already held, so the caller's starting record
 * supplies the defaults. The gradient row is the one whose reading depends on the stored version,
 * so its Write must keep emitting one.
 */
#pragma once
// The JSON form of the class-wrapped built-ins (AnimationCurve, Gradient, RectOffset): the value is the native
// record, read member by member into a fresh record and written from a copy.
#include <cstdint>

#include "Runtime/JSONSerialize/JsonBuiltinRows.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/RectOffsetRecord.h"
#include "Runtime/Scripting/Serialization/TransferCommands.h"

namespace jsonrows
{
// GUI styles have no JSON form; a style field is skipped with one error.
inline void ReportStyleFieldSkipped(const TransferCommandBody&, TransferCommandContext&)
{
    // Both arguments are ignored, so neither the command nor its context changes.
    LogMessageOnce("GUIStyle fields are not supported by JSON serialization and are skipped", kError, 0);
}

// Content and Write index these three tables by key slot, so each needs an entry for every index
// below Gradient::kMaxNumKeys. Changing a name would stop existing text from being matched.
inline constexpr const char* kGradientKeyNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
inline constexpr const char* kColorTimeNames[] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
inline constexpr const char* kAlphaTimeNames[] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};

// The form of one curve key. It is not a Row: the curve row below calls it for the elements of
// m_Curve.
struct KeyframeForm
{
    static constexpr const char* kTypeName = "Keyframe";
    // Expects the key's object to be current, which JsonReadVector arranges. Text without the
    // weight members leaves them as Keyframe() set them.
    static void Content(JsonReadTransfer& reader, Keyframe& key)
    {
        JsonReadFloat(reader, key.time, "time");
        JsonReadFloat(reader, key.value, "value");
        JsonReadFloat(reader, key.inSlope, "inSlope");
        JsonReadFloat(reader, key.outSlope, "outSlope");
        JsonReadInt(reader, key.weightedMode, "weightedMode");
        JsonReadFloat(reader, key.inWeight, "inWeight");
        JsonReadFloat(reader, key.outWeight, "outWeight");
    }
    static void Write(JsonWriteTransfer& writer, const Keyframe& key, const char* name)
    {
        writer.WriteField(name, 0, [&](JsonValue&) {
            // Content above does not look at this version, so keys of any version are read alike.
            writer.SerializedVersion(3);
            JsonWriteFloatField(writer, &key.time, "time", 0);
            JsonWriteFloatField(writer, &key.value, "value", 0);
            JsonWriteFloatField(writer, &key.inSlope, "inSlope", 0);
            JsonWriteFloatField(writer, &key.outSlope, "outSlope", 0);
            JsonWriteInt32Field(writer, &key.weightedMode, "weightedMode", 0);
            JsonWriteFloatField(writer, &key.inWeight, "inWeight", 0);
            JsonWriteFloatField(writer, &key.outWeight, "outWeight", 0);
        });
    }
};

template<>
struct Row<kRowAnimationCurve>
{
    using Value = AnimationCurve;
    static constexpr const char* kTypeName = "AnimationCurve";
    // The node argument is unused because the steps read from the reader's current node. An absent
    // m_Curve keeps the existing keys, since the vector step then never reaches its clear().
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& curve)
    {
        // A member that is not an array leaves the curve without keys.
        JsonReadVector(reader, curve.GetKeys(), "m_Curve", 0, KeyframeForm::kTypeName, [] { return Keyframe(); },
            [&](const JsonValue&, Keyframe& key) { KeyframeForm::Content(reader, key); });
        // The locals start from the curve's present settings, so a member missing from the text
        // writes back the same value.
        int32_t pre = curve.GetPreInfinity();
        int32_t post = curve.GetPostInfinity();
        int32_t order = curve.GetRotationOrder();
        JsonReadInt(reader, pre, "m_PreInfinity");
        JsonReadInt(reader, post, "m_PostInfinity");
        JsonReadInt(reader, order, "m_RotationOrder");
        curve.SetPreInfinity(pre);
        curve.SetPostInfinity(post);
        curve.SetRotationOrder(order);
        // The keys were replaced directly through GetKeys(), so the cache is invalidated once keys
        // and settings are all in place.
        curve.InvalidateCache();
    }
    static void Write(JsonWriteTransfer& writer, const Value& curve, const char* name, uint32_t flags)
    {
        writer.WriteField(name, flags, [&](JsonValue&) {
            writer.SerializedVersion(2);
            writer.WriteField("m_Curve", 0, [&](JsonValue& node) {
                // Set before the loop, so a curve without keys still writes an empty array, which
                // reads back as no keys.
                node.SetArray();
                // Reading walks the array by index, so the name "data" plays no part in it.
                for (const Keyframe& key : curve.GetKeys())
                    KeyframeForm::Write(writer, key, "data");
            });
            // The field writers take addresses, so the values are first copied into locals.
            const int32_t pre = curve.GetPreInfinity();
            const int32_t post = curve.GetPostInfinity();
            const int32_t order = curve.GetRotationOrder();
            JsonWriteInt32Field(writer, &pre, "m_PreInfinity", 0);
            JsonWriteInt32Field(writer, &post, "m_PostInfinity", 0);
            JsonWriteInt32Field(writer, &order, "m_RotationOrder", 0);
        });
    }
};

template<>
struct Row<kRowGradient>
{
    using Value = Gradient;
    static constexpr const char* kTypeName = "Gradient";
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& gradient)
    {
        // The fields point into the gradient's own storage; const covers the pointers only, so the
        // steps below change the gradient directly.
        const GradientTransfer::Fields fields = GradientTransfer::StoredFields(gradient);
        // Text without a serializedVersion counts as version 1 and takes the byte branch.
        if (reader.GetStoredVersion() >= 2)
        {
            // Here a missing key or channel keeps the gradient's own value, unlike in the byte
            // branch.
            for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
                reader.Step(kColorRGBA, kGradientKeyNames[i], 0, [&](const JsonValue&) {
                    for (int c = 0; c < 4; ++c)
                        JsonReadFloat(reader, fields.keys[i].GetPtr()[c], kRGBA[c]);
                });
        }
        else
        {
            // Version 1 stored byte colours; every key reads through one scratch colour, so a key or channel
            // missing from the text repeats the one read before it.
            uint8_t scratch[4] = {0, 0, 0, 0};
            for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            {
                reader.Step(kColorRGBA, kGradientKeyNames[i], 0, [&](const JsonValue&) {
                    for (int c = 0; c < 4; ++c)
                        JsonReadUInt8(reader, scratch[c], kRGBA[c]);
                });
                // This stands outside the Step callback, so it also runs for a missing key: text
                // holding only key0 gives its colour to all later keys. A channel of 255 becomes
                // 1.0 and 51 becomes 0.2.
                for (int c = 0; c < 4; ++c)
                    fields.keys[i].GetPtr()[c] = static_cast<float>(scratch[c]) / 255.0f;
            }
        }
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            JsonReadUInt16(reader, fields.colorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            JsonReadUInt16(reader, fields.alphaTimes[i], kAlphaTimeNames[i]);
        JsonReadInt(reader, *fields.mode, "m_Mode");
        JsonReadUInt8(reader, *fields.numColorKeys, "m_NumColorKeys");
        JsonReadUInt8(reader, *fields.numAlphaKeys, "m_NumAlphaKeys");
        // Validation runs last, when colours, times and counts have all been read. The counts come
        // straight from the text and can be anything from 0 to 255.
        gradient.ValidateColorKeys();
        gradient.ValidateAlphaKeys();
    }
    static void Write(JsonWriteTransfer& writer, const Value& gradient, const char* name, uint32_t flags)
    {
        const GradientTransfer::Fields fields = GradientTransfer::StoredFields(gradient);
        writer.WriteField(name, flags, [&](JsonValue&) {
            // Needed for reading back: without it Content would assume version 1 and read the
            // float channels as bytes, turning 0.5 into 0.
            writer.SerializedVersion(2);
            // Every slot is written, used or not; the counts written at the end tell how many are
            // in use.
            for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
                JsonWriteColorRGBAField(writer, fields.keys[i].GetPtr(), kGradientKeyNames[i], 0);
            for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
                JsonWriteUInt16Field(writer, &fields.colorTimes[i], kColorTimeNames[i], 0);
            for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
                JsonWriteUInt16Field(writer, &fields.alphaTimes[i], kAlphaTimeNames[i], 0);
            JsonWriteInt32Field(writer, fields.mode, "m_Mode", 0);
            JsonWriteUInt8Field(writer, fields.numColorKeys, "m_NumColorKeys", 0);
            JsonWriteUInt8Field(writer, fields.numAlphaKeys, "m_NumAlphaKeys", 0);
        });
    }
};

template<>
struct Row<kRowRectOffset>
{
    using Value = RectOffsetRecord;
    static constexpr const char* kTypeName = "RectOffset";
    // Each side is read on its own, so text with only m_Left changes left and keeps the other
    // three.
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& offsets)
    {
        JsonReadInt(reader, offsets.left, "m_Left");
        JsonReadInt(reader, offsets.right, "m_Right");
        JsonReadInt(reader, offsets.top, "m_Top");
        JsonReadInt(reader, offsets.bottom, "m_Bottom");
    }
    static void Write(JsonWriteTransfer& writer, const Value& offsets, const char* name, uint32_t flags)
    {
        // No version is written, and Content does not ask for one. A renamed or added member
        // therefore has no version number to tell old text from new.
        writer.WriteField(name, flags, [&](JsonValue&) {
            JsonWriteInt32Field(writer, &offsets.left, "m_Left", 0);
            JsonWriteInt32Field(writer, &offsets.right, "m_Right", 0);
            JsonWriteInt32Field(writer, &offsets.top, "m_Top", 0);
            JsonWriteInt32Field(writer, &offsets.bottom, "m_Bottom", 0);
        });
    }
};
}  // namespace jsonrows
