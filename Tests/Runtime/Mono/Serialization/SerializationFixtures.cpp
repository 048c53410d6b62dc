/*
 * Describes the fixture script types to the managed runtime and adds them to a test image. Each
 * block gives a type its managed namespace and name, its flags and its fields, listed in the order
 * the header declares them; an attribute line applies to the field listed just before it.
 * FillSerializationFixtures then hands every described type to the image builder. A new fixture
 * therefore needs its declaration in the header, a block here and an Add call.
 */
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"

#include "Tests/Runtime/Mono/TestScripts.h"

using zorbel::kPublic;
using zorbel::kPrivate;

// The two enums differ in underlying type: Suit is four bytes wide and is a field of Everything,
// while WideSuit is eight bytes wide and is a field of Filtered.
ZORBEL_ENUM_BEGIN(SerializationFixtures::Suit, "Tests", "Suit", TestScripts::ScriptsImage)
    ZORBEL_ENUM_VALUE(Hearts)
    ZORBEL_ENUM_VALUE(Spades)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(SerializationFixtures::WideSuit, "Tests", "WideSuit", TestScripts::ScriptsImage)
    ZORBEL_ENUM_VALUE(Low)
    ZORBEL_ENUM_VALUE(High)
ZORBEL_ENUM_END()

namespace SerializationFixtures {

using TestScripts::ScriptsImage;

// The serializable flag is set on plain classes and structs that scripts nest. The script classes
// themselves do not set it, nor do the element structs FourInts and FourBools.
ZORBEL_CLASS_BEGIN(Entry, "Tests", "Entry", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(label, kPublic)
    ZORBEL_FIELD(position, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Pair, "Tests", "Pair", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // Pair is held by value, so unlike an Entry it can't be null, and an array of pairs holds the
    // values themselves.
    ZORBEL_FIELD(first, kPublic)
    ZORBEL_FIELD(second, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Recorder, "Tests", "CallbackRecorder", ScriptsImage)
    ZORBEL_IMPLEMENTS(ISerializationCallbackReceiver)
    ZORBEL_FIELD(number, kPublic)
    ZORBEL_FIELD(entries, kPublic)
    ZORBEL_FIELD(beforeCalls, kPrivate)
    ZORBEL_FIELD(afterCalls, kPrivate)
    ZORBEL_FIELD(numberSeenAfter, kPrivate)
    ZORBEL_METHOD(OnBeforeSerialize, kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnAfterDeserialize, kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Everything, "Tests", "Everything", ScriptsImage)
    ZORBEL_FIELD(flag, kPublic)
    ZORBEL_FIELD(count, kPublic)
    ZORBEL_FIELD(name, kPublic)
    ZORBEL_FIELD(position, kPublic)
    ZORBEL_FIELD(tint, kPublic)
    ZORBEL_FIELD(transform, kPublic)
    ZORBEL_FIELD(shorts, kPublic)
    ZORBEL_FIELD(weights, kPublic)
    ZORBEL_FIELD(big, kPublic)
    ZORBEL_FIELD(precise, kPublic)
    ZORBEL_FIELD(letter, kPublic)
    ZORBEL_FIELD(small, kPublic)
    ZORBEL_FIELD(suit, kPublic)
    ZORBEL_FIELD(entry, kPublic)
    ZORBEL_FIELD(pair, kPublic)
    ZORBEL_FIELD(entries, kPublic)
    ZORBEL_FIELD(pairs, kPublic)
    ZORBEL_FIELD(names, kPublic)
    ZORBEL_FIELD(target, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Filtered, "Tests", "Filtered", ScriptsImage)
    ZORBEL_FIELD(kept, kPublic)
    ZORBEL_FIELD(hidden, kPrivate)
    ZORBEL_FIELD(marked, kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(E::SerializeField)
    ZORBEL_STATIC_FIELD(shared, kPublic)
    ZORBEL_FIELD(readOnly, kPublic | zorbel::kFieldInitOnly)
    ZORBEL_FIELD(skipped, kPublic | zorbel::kFieldNotSerialized)
    ZORBEL_FIELD(callback, kPublic)
    ZORBEL_FIELD(table, kPublic)
    ZORBEL_FIELD(jagged, kPublic)
    ZORBEL_FIELD(wide, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Private, "Tests", "Private", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(E::SerializePrivateVariables)
    ZORBEL_FIELD(secret, kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Base, "Tests", "Base", ScriptsImage)
    ZORBEL_FIELD(baseValue, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Derived, "Tests", "Derived", ScriptsImage)
    ZORBEL_FIELD(derivedValue, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CycleA, "Tests", "CycleA", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // CycleA names CycleB and CycleB names CycleA, so following the field types never reaches an
    // end, even when the objects themselves form a short chain.
    ZORBEL_FIELD(next, kPublic)
    ZORBEL_FIELD(depthValue, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CycleB, "Tests", "CycleB", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(next, kPublic)
    ZORBEL_FIELD(depthValue, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SelfHolder, "Tests", "SelfHolder", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // The same endless nesting in a single step, as the class has a field of its own type.
    ZORBEL_FIELD(self, kPublic)
    ZORBEL_FIELD(value, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Deep, "Tests", "Deep", ScriptsImage)
    ZORBEL_FIELD(root, kPublic)
    ZORBEL_FIELD(holder, kPublic)
    ZORBEL_FIELD(other, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FourInts, "Tests", "FourInts", ScriptsImage)
    ZORBEL_FIELD(FixedElementField, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Buffered, "Tests", "Buffered", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // Only FixedElementField of FourInts is registered, yet the struct spans 4 + 12 = 16 bytes
    // because of its unregistered rest array. The attribute marks values as a fixed buffer rather
    // than an ordinary nested struct with one int.
    ZORBEL_FIELD(values, kPublic)
    ZORBEL_FIELD_ATTRIBUTE(Managed::System::Runtime::CompilerServices::FixedBufferAttribute)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FourBools, "Tests", "FourBools", ScriptsImage)
    ZORBEL_FIELD(FixedElementField, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BoolBuffered, "Tests", "BoolBuffered", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // The same layout with one-byte elements: one registered bool plus three in rest.
    ZORBEL_FIELD(values, kPublic)
    ZORBEL_FIELD_ATTRIBUTE(Managed::System::Runtime::CompilerServices::FixedBufferAttribute)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BoolHost, "Tests", "BoolHost", ScriptsImage)
    ZORBEL_FIELD(single, kPublic)
    ZORBEL_FIELD(many, kPublic)
    ZORBEL_FIELD(list, kPublic)
    ZORBEL_FIELD(buffer, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StoredSettings, "Tests", "StoredSettings", ScriptsImage)
    ZORBEL_FIELD(level, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BufferHost, "Tests", "BufferHost", ScriptsImage)
    ZORBEL_FIELD(buffer, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Holder, "Tests", "Holder", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // References lists holder last, and this is Holder's only field, so a component of that class
    // ends with this reference. ScriptFileRoundTripTests patches those final bytes.
    ZORBEL_FIELD(target, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NumbersOnly, "Tests", "NumbersOnly", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // Has no object reference at all, in contrast to Holder; References contains one of each.
    ZORBEL_FIELD(value, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(References, "Tests", "References", ScriptsImage)
    ZORBEL_FIELD(number, kPublic)
    ZORBEL_FIELD(position, kPublic)
    ZORBEL_FIELD(target, kPublic)
    ZORBEL_FIELD(targets, kPublic)
    ZORBEL_FIELD(numbers, kPublic)
    ZORBEL_FIELD(holder, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(IntArrayHost, "Tests", "IntArrayHost", ScriptsImage)
    ZORBEL_FIELD(values, kPublic)
    ZORBEL_FIELD(list, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Records, "Tests", "Records", ScriptsImage)
    ZORBEL_FIELD(curve, kPublic)
    ZORBEL_FIELD(gradient, kPublic)
    ZORBEL_FIELD(offsets, kPublic)
    ZORBEL_FIELD(offsetArray, kPublic)
    ZORBEL_FIELD(curveList, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextNotice, "Tests", "TextNotice", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
// Registers no fields of its own, so whatever it stores comes from its event base class.
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NoticeHolder, "Tests", "NoticeHolder", ScriptsImage)
    ZORBEL_FIELD(notice, kPublic)
    ZORBEL_FIELD(after, kPublic)
ZORBEL_CLASS_END()

void FillSerializationFixtures(zorbel::ImageBuilder& b) {
    // The order can't put every type after the ones it names, since CycleA and CycleB name each
    // other.
    b.Add<Suit>();
    b.Add<WideSuit>();
    b.Add<Entry>();
    b.Add<Pair>();
    // Registered under the managed name CallbackRecorder, so a lookup by name has to use that and
    // not Recorder.
    b.Add<Recorder>();
    b.Add<Everything>();
    // hidden and marked are both private, and only marked carries SerializeField, so the pair
    // shows the effect of the attribute alone.
    b.Add<Filtered>();
    // Here the attribute that opens up private fields sits on the class, not on a field.
    b.Add<Private>();
    b.Add<Base>();
    // Its block lists derivedValue alone; baseValue is described by Base.
    b.Add<Derived>();
    b.Add<CycleA>();
    b.Add<CycleB>();
    b.Add<SelfHolder>();
    // Its field other has to stay last, for the same reason as holder in References.
    b.Add<Deep>();
    b.Add<FourInts>();
    b.Add<Buffered>();
    b.Add<BufferHost>();
    b.Add<FourBools>();
    b.Add<BoolBuffered>();
    b.Add<BoolHost>();
    b.Add<StoredSettings>();
    b.Add<Holder>();
    b.Add<NumbersOnly>();
    b.Add<Records>();
    b.Add<References>();
    b.Add<IntArrayHost>();
    b.Add<TextNotice>();
    // Its constructor creates the TextNotice before running the base constructor, so notice is
    // already set by then.
    b.Add<NoticeHolder>();
}

}  // namespace SerializationFixtures
