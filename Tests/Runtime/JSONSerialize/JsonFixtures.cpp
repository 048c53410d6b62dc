/*
 * Describes three serializable script classes for the JSON tests to the scripting runtime and adds
 * them to an image under construction. Each macro block lists a class's fields in the order in
 * which the class declares them, and FillJsonFixtures then hands the classes to the builder it is
 * given.
 */
#include "Tests/Runtime/JSONSerialize/JsonFixtures.h"

#include "Tests/Runtime/Mono/TestScripts.h"

using zorbel::kPublic;

namespace JsonFixtures {

using TestScripts::ScriptsImage;

ZORBEL_CLASS_BEGIN(Sample, "Tests", "JsonSample", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // Sample alone registers a constructor, the one that sets "other" to 9.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), kPublic)
    ZORBEL_FIELD(a, kPublic)
    ZORBEL_FIELD(b, kPublic)
    ZORBEL_FIELD(v, kPublic)
    ZORBEL_FIELD(c, kPublic)
    ZORBEL_FIELD(other, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Renamed, "Tests", "JsonRenamed", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    // Former names belong to the field listed just above them, so they have to move together with
    // it: "previous" and "older" go with current, "caption" with label.
    ZORBEL_FIELD(current, kPublic)
    FORMERLY_SERIALIZED_AS("previous")
    FORMERLY_SERIALIZED_AS("older")
    ZORBEL_FIELD(label, kPublic)
    FORMERLY_SERIALIZED_AS("caption")
    ZORBEL_FIELD(other, kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Kinds, "Tests", "JsonKinds", ScriptsImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(flag, kPublic)
    ZORBEL_FIELD(small, kPublic)
    ZORBEL_FIELD(number, kPublic)
    ZORBEL_FIELD(big, kPublic)
    ZORBEL_FIELD(wide, kPublic)
    ZORBEL_FIELD(single, kPublic)
    ZORBEL_FIELD(precise, kPublic)
    ZORBEL_FIELD(letter, kPublic)
    ZORBEL_FIELD(name, kPublic)
    ZORBEL_FIELD(position, kPublic)
    ZORBEL_FIELD(rect, kPublic)
    ZORBEL_FIELD(mask, kPublic)
    ZORBEL_FIELD(tint, kPublic)
    ZORBEL_FIELD(transform, kPublic)
    ZORBEL_FIELD(bounds, kPublic)
    ZORBEL_FIELD(flags, kPublic)
    ZORBEL_FIELD(names, kPublic)
ZORBEL_CLASS_END()

void FillJsonFixtures(zorbel::ImageBuilder& b) {
    // A further fixture class needs a line here as well as a block above.
    b.Add<Sample>();
    b.Add<Kinds>();
    b.Add<Renamed>();
}

}  // namespace JsonFixtures
