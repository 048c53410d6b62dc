// Script classes for the JSON utility tests, registered in "TestScripts.dll".
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Runtime.h"

namespace JsonFixtures {

using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;
namespace E = Managed::OrvanEngine;

void FillJsonFixtures(zorbel::ImageBuilder& b);

// A plain serializable class whose constructor gives "other" a value of its own.
class Sample final : public Managed::System::Object {
    ZORBEL_CLASS(Sample, Managed::System::Object)
    void ctor() { Managed::System::Object::ctor(); other = 9; }
    int32_t a;
    Ref<String> b;
    E::Vector2 v;
    Ref<Array<int32_t>> c;
    int32_t other;
};

// One field per conversion rule worth checking.
class Kinds final : public Managed::System::Object {
    ZORBEL_CLASS(Kinds, Managed::System::Object)
    bool flag;
    uint8_t small;
    int32_t number;
    int64_t big;
    uint64_t wide;
    float single;
    double precise;
    char16_t letter;
    Ref<String> name;
    E::Vector3 position;
    E::Rect rect;
    E::LayerMask mask;
    E::Color32 tint;
    E::Matrix4x4 transform;
    E::Bounds bounds;
    Ref<Array<bool>> flags;
    Ref<Array<Ref<String>>> names;
};

// A field renamed twice, stored before under "previous" and, earlier still, "older", beside one never renamed.
class Renamed final : public Managed::System::Object {
    ZORBEL_CLASS(Renamed, Managed::System::Object)
    int32_t current;
    Ref<String> label;
    int32_t other;
};

}  // namespace JsonFixtures
