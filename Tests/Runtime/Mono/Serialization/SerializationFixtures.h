// Script classes for the managed field serialization tests, registered in "TestScripts.dll".
#pragma once
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Runtime.h"

namespace SerializationFixtures {

using Managed::OrvanEngine::ISerializationCallbackReceiver;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::System::Array;
using Managed::System::String;
using Managed::System::Collections::Generic::List;
using zorbel::Ref;
namespace E = Managed::OrvanEngine;

void FillSerializationFixtures(zorbel::ImageBuilder& b);

enum class Suit : int32_t { Hearts, Spades };
enum class WideSuit : int64_t { Low, High };

// A serializable class nested in scripts.
class Entry final : public Managed::System::Object {
    ZORBEL_CLASS(Entry, Managed::System::Object)
    Ref<String> label;
    E::Vector3 position;
};

// A struct that carries its own callbacks when nested.
struct Pair {
    ZORBEL_STRUCT(Pair)
    int32_t first;
    int32_t second;
};

// The command order of a script with callbacks, an int and an array of nested objects.
class Recorder final : public MonoBehaviour, public ISerializationCallbackReceiver {
    ZORBEL_CLASS(Recorder, MonoBehaviour)
    int32_t number;
    Ref<Array<Ref<Entry>>> entries;
    int32_t beforeCalls;
    int32_t afterCalls;
    int32_t numberSeenAfter;
    void OnBeforeSerialize() override { ++beforeCalls; }
    void OnAfterDeserialize() override { ++afterCalls; numberSeenAfter = number; }
};

// Every field kind the binary forms cover, in declaration order.
class Everything final : public MonoBehaviour {
    ZORBEL_CLASS(Everything, MonoBehaviour)
    bool flag;
    int32_t count;
    Ref<String> name;
    E::Vector3 position;
    E::Color32 tint;
    E::Matrix4x4 transform;
    Ref<Array<int16_t>> shorts;
    Ref<List<float>> weights;
    int64_t big;
    double precise;
    char16_t letter;
    uint8_t small;
    Suit suit;
    Ref<Entry> entry;
    Pair pair;
    Ref<Array<Ref<Entry>>> entries;
    Ref<Array<Pair>> pairs;
    Ref<Array<Ref<String>>> names;
    Ref<E::Object> target;
};

// Which fields the filter keeps.
class Filtered final : public MonoBehaviour {
    ZORBEL_CLASS(Filtered, MonoBehaviour)
    int32_t kept;
    int32_t hidden;
    int32_t marked;
    static inline int32_t shared = 0;
    int32_t readOnly;
    int32_t skipped;
    Ref<Managed::System::Action<>> callback;
    Ref<Managed::System::Collections::Generic::Dictionary<int32_t, int32_t>> table;
    Ref<Array<Ref<Array<int32_t>>>> jagged;
    WideSuit wide;
};

// All private fields serialize.
class Private final : public MonoBehaviour {
    ZORBEL_CLASS(Private, MonoBehaviour)
    int32_t secret;
};

class Derived;
class Base : public MonoBehaviour {
    ZORBEL_CLASS(Base, MonoBehaviour)
    int32_t baseValue;
};
class Derived final : public Base {
    ZORBEL_CLASS(Derived, Base)
    int32_t derivedValue;
};

// A cycle of serializable classes and a class that holds its own type.
class CycleB;
class CycleA final : public Managed::System::Object {
    ZORBEL_CLASS(CycleA, Managed::System::Object)
    Ref<CycleB> next;
    int32_t depthValue;
};
class CycleB final : public Managed::System::Object {
    ZORBEL_CLASS(CycleB, Managed::System::Object)
    Ref<CycleA> next;
    int32_t depthValue;
};
class SelfHolder final : public Managed::System::Object {
    ZORBEL_CLASS(SelfHolder, Managed::System::Object)
    Ref<SelfHolder> self;
    int32_t value;
};
class Deep final : public MonoBehaviour {
    ZORBEL_CLASS(Deep, MonoBehaviour)
    Ref<CycleA> root;
    Ref<SelfHolder> holder;
    Ref<Deep> other;
};

// A fixed buffer of four ints inside a nested struct.
struct FourInts {
    ZORBEL_STRUCT(FourInts)
    int32_t FixedElementField;
    int32_t rest[3];
};
struct Buffered {
    ZORBEL_STRUCT(Buffered)
    FourInts values;
};
class BufferHost final : public MonoBehaviour {
    ZORBEL_CLASS(BufferHost, MonoBehaviour)
    Buffered buffer;
};

// Bools through every path: a single value, an array, a list and a fixed buffer of four.
struct FourBools {
    ZORBEL_STRUCT(FourBools)
    bool FixedElementField;
    bool rest[3];
};
struct BoolBuffered {
    ZORBEL_STRUCT(BoolBuffered)
    FourBools values;
};
class BoolHost final : public MonoBehaviour {
    ZORBEL_CLASS(BoolHost, MonoBehaviour)
    bool single;
    Ref<Array<bool>> many;
    Ref<List<bool>> list;
    BoolBuffered buffer;
};

// A scriptable object with a stored field.
class StoredSettings final : public E::ScriptableObject {
    ZORBEL_CLASS(StoredSettings, E::ScriptableObject)
    int32_t level;
};

// References only: what a remapping list keeps.
class Holder final : public Managed::System::Object {
    ZORBEL_CLASS(Holder, Managed::System::Object)
    Ref<E::Object> target;
};
class NumbersOnly final : public Managed::System::Object {
    ZORBEL_CLASS(NumbersOnly, Managed::System::Object)
    int32_t value;
};
class References final : public MonoBehaviour {
    ZORBEL_CLASS(References, MonoBehaviour)
    int32_t number;
    E::Vector3 position;
    Ref<E::Object> target;
    Ref<Array<Ref<E::Object>>> targets;
    Ref<NumbersOnly> numbers;
    Ref<Holder> holder;
};

// Plain value arrays for the block read.
class IntArrayHost final : public MonoBehaviour {
    ZORBEL_CLASS(IntArrayHost, MonoBehaviour)
    Ref<Array<int32_t>> values;
    Ref<List<int32_t>> list;
};

// Fields of the class-wrapped built-ins, whose values live in native records.
class Records final : public MonoBehaviour {
    ZORBEL_CLASS(Records, MonoBehaviour)
    Ref<E::AnimationCurve> curve;
    Ref<E::Gradient> gradient;
    Ref<E::RectOffset> offsets;
    Ref<Array<Ref<E::RectOffset>>> offsetArray;
    Ref<List<Ref<E::AnimationCurve>>> curveList;
};

// A script's own event type over the one-argument event, held by a script with a value after it.
class TextNotice final : public E::Events::OrvanEvent1<Ref<String>> {
    ZORBEL_CLASS(TextNotice, E::Events::OrvanEvent1<Ref<String>>)
};
class NoticeHolder final : public MonoBehaviour {
    ZORBEL_CLASS(NoticeHolder, MonoBehaviour)
    void ctor()
    {
        notice = zorbel::New<TextNotice>();
        MonoBehaviour::ctor();
    }
    Ref<TextNotice> notice;
    int32_t after;
};

}  // namespace SerializationFixtures

ZORBEL_ENUM_DECL(SerializationFixtures::Suit)
ZORBEL_ENUM_DECL(SerializationFixtures::WideSuit)
