// Script components in damaged scene files: a file holding a script asset and a script component whose class has
// a field of every stored kind (bools alone, in arrays and in a fixed buffer among them) is damaged by the input,
// then every object of it is read with a fresh persistent manager, as a scene load does, and destroyed. The input
// is the damage, not the file, so every run reaches the script-field reader: its first four bytes give where the
// damage starts (modulo the file's length), its fifth whether the file also ends after the damage, the rest is
// XORed onto the file from there.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Fuzz/FuzzEnvironment.h"
#include "Tests/Support/ScriptComponentFile.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Runtime.h"

namespace FuzzScripts {

using Managed::System::Array;
using Managed::System::String;
using Managed::System::Collections::Generic::List;
using zorbel::Ref;
namespace E = Managed::OrvanEngine;

ZORBEL_IMAGE(Image, "FuzzScripts.dll", "FuzzScripts")

class Item final : public Managed::System::Object {
    ZORBEL_CLASS(Item, Managed::System::Object)
    Ref<String> label;
    E::Vector3 position;
    bool on;
};

struct Span {
    ZORBEL_STRUCT(Span)
    int32_t first;
    bool open;
};

struct EightBools {
    ZORBEL_STRUCT(EightBools)
    bool FixedElementField;
    bool rest[7];
};

struct Buffers {
    ZORBEL_STRUCT(Buffers)
    EightBools flags;
};

class Fields final : public E::MonoBehaviour {
    ZORBEL_CLASS(Fields, E::MonoBehaviour)
    bool flag;
    int32_t count;
    Ref<String> name;
    E::Vector3 position;
    E::Color32 tint;
    E::Matrix4x4 transform;
    Ref<Array<int16_t>> shorts;
    Ref<Array<bool>> switches;
    Ref<List<float>> weights;
    double precise;
    char16_t letter;
    Ref<Item> item;
    Span span;
    Ref<Array<Ref<Item>>> items;
    Ref<Array<Span>> spans;
    Ref<Array<Ref<String>>> names;
    Buffers buffers;
    Ref<E::AnimationCurve> curve;
    Ref<E::Gradient> gradient;
    Ref<E::Object> target;
};

using zorbel::kPublic;

ZORBEL_CLASS_BEGIN(Item, "Fuzz", "Item", Image)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(label, kPublic)
    ZORBEL_FIELD(position, kPublic)
    ZORBEL_FIELD(on, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Span, "Fuzz", "Span", Image)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(first, kPublic)
    ZORBEL_FIELD(open, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(EightBools, "Fuzz", "EightBools", Image)
    ZORBEL_FIELD(FixedElementField, kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Buffers, "Fuzz", "Buffers", Image)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(flags, kPublic)
    ZORBEL_FIELD_ATTRIBUTE(Managed::System::Runtime::CompilerServices::FixedBufferAttribute)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Fields, "Fuzz", "Fields", Image)
    ZORBEL_FIELD(flag, kPublic)
    ZORBEL_FIELD(count, kPublic)
    ZORBEL_FIELD(name, kPublic)
    ZORBEL_FIELD(position, kPublic)
    ZORBEL_FIELD(tint, kPublic)
    ZORBEL_FIELD(transform, kPublic)
    ZORBEL_FIELD(shorts, kPublic)
    ZORBEL_FIELD(switches, kPublic)
    ZORBEL_FIELD(weights, kPublic)
    ZORBEL_FIELD(precise, kPublic)
    ZORBEL_FIELD(letter, kPublic)
    ZORBEL_FIELD(item, kPublic)
    ZORBEL_FIELD(span, kPublic)
    ZORBEL_FIELD(items, kPublic)
    ZORBEL_FIELD(spans, kPublic)
    ZORBEL_FIELD(names, kPublic)
    ZORBEL_FIELD(buffers, kPublic)
    ZORBEL_FIELD(curve, kPublic)
    ZORBEL_FIELD(gradient, kPublic)
    ZORBEL_FIELD(target, kPublic)
ZORBEL_CLASS_END()

namespace {
void Fill(zorbel::ImageBuilder& b) {
    b.Add<Item>();
    b.Add<Span>();
    b.Add<EightBools>();
    b.Add<Buffers>();
    b.Add<Fields>();
}
}  // namespace

}  // namespace FuzzScripts

namespace
{
using namespace FuzzScripts;

template<class T>
T* New()
{
    return static_cast<T*>(NewScriptingObjectAndConstruct(&T::StaticClass()));
}

// The script component's fields, every one holding something to read back.
Fields* MakeFields()
{
    Fields* fields = New<Fields>();
    fields->flag = true;
    fields->count = 7;
    fields->name = String::FromUtf8("named");
    fields->position = {1, 2, 3};
    fields->tint = {1, 2, 3, 4};
    fields->transform.m00 = 1;
    fields->shorts = Array<int16_t>::New(3);
    fields->switches = Array<bool>::New(5);
    for (int i = 0; i < 5; ++i)
        fields->switches->Data()[i] = i % 2 == 0;
    fields->weights = New<List<float>>();
    fields->weights->Add(0.5f);
    fields->precise = 0.25;
    fields->letter = u'Z';
    fields->item = New<Item>();
    fields->item->label = String::FromUtf8("item");
    fields->item->on = true;
    fields->span = {4, true};
    fields->items = Array<Ref<Item>>::New(2);
    fields->items->Data()[0] = New<Item>();
    fields->items->Data()[1] = New<Item>();
    fields->spans = Array<Span>::New(2);
    fields->spans->Data()[1] = {9, true};
    fields->names = Array<Ref<String>>::New(2);
    fields->names->Data()[0] = String::FromUtf8("first");
    fields->names->Data()[1] = String::FromUtf8("second");
    fields->buffers.flags.FixedElementField = true;
    fields->buffers.flags.rest[3] = true;
    fields->curve = New<E::AnimationCurve>();
    fields->gradient = New<E::Gradient>();
    return fields;
}

// The scripting layer with the fuzz scripts, and the undamaged scene file; made once per process.
const std::vector<uint8_t>& SceneFile()
{
    static const std::vector<uint8_t>* file = [] {
        orvan::fuzz::StartObjectModelOnce();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&FuzzScripts::Image, &FuzzScripts::Fill);
        const char* argv[] = {"FuzzScriptFields"};
        if (!StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv))
            std::abort();
        MonoManager* manager = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const auto& [assembly, type] : {std::pair{"OrvanEngine.dll", 0}, std::pair{"OrvanEngine.CoreModule.dll", 2},
                 std::pair{"FuzzScripts.dll", 0}})
        {
            names.emplace_back(assembly, kMemScriptManager);
            types.push_back(type);
        }
        manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        orvan::fuzz::QuietLog quiet;
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        static orvan::test::ScriptAssetHost host;
        return new std::vector<uint8_t>(orvan::test::WriteScriptComponentFile(Fields::StaticClass(), MakeFields(), "Scripted"));
    }();
    return *file;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = SceneFile();
    if (size >= 5)
    {
        uint32_t start = 0;
        std::memcpy(&start, data, sizeof(start));
        start %= static_cast<uint32_t>(file.size());
        const size_t length = std::min(size - 5, file.size() - start);
        for (size_t i = 0; i < length; ++i)
            file[start + i] ^= data[5 + i];
        if ((data[4] & 1) != 0)
            file.resize(start + length);
    }
    const std::string& path = orvan::fuzz::WriteScratchFile(file.data(), file.size());

    orvan::fuzz::QuietLog quiet;
    PathNamePersistentManager* manager = CreatePersistentManager();
    manager->LoadFileCompletely(path.c_str());
    orvan::fuzz::DestroyLoadedObjects();
    DestroyPersistentManager();
    // As a frame end does: the managed objects the scene left are collected and their native records released.
    zorbel::Collect();
    zorbel::RunPendingFinalizers();
    return 0;
}
