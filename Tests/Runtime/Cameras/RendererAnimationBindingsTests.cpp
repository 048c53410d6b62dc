// Renderer animation: which curve paths each of the three renderer bindings claims, what the material slot,
// material property and field bindings read and write on a renderer, and a legacy clip's "material." curve
// reaching the renderer's property sheet through the real binding registry.
#include "Runtime/Cameras/RendererAnimationBindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Animation/RendererSheetRelease.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Animation/Legacy/LegacyAnimationFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/RecordingEnlighten.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace renderer_binding_tests
{
// Stands in for the animation module and records which type and binding arrive under each number.
// It does not own the bindings, and a second registration under the same number would replace the
// first.
struct RecordingRendererAnimation final : IAnimation
{
    void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) override
    {
        types[customBindingType] = type;
        bindings[customBindingType] = binding;
    }
    std::map<int, const TypeDescriptor*> types;
    std::map<int, IAnimationBinding*> bindings;
};

// Looks a property name up by its text, registering it if needed. Tests that depend on a name
// being unknown must therefore not call this for it.
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

constexpr const char* kRealtimeGIMessage =
    "Realtime GI is not running in this player: an animated emission colour does not update the renderer's realtime lightmap.";

// Registers the renderer bindings with a recording interface and drives them directly, without
// clips or an Animator. Bind runs the two steps a curve goes through: a path becomes a
// GenericBinding, then that becomes a ResolvedBinding on one renderer. Write and Read add the
// value access on top.
class RendererAnimationBindingsTest : public orvan::test::TransformObjectTest
{
protected:
    // The order matters. Earlier registrations are dropped first, then the recorder becomes the
    // interface, and only then are the bindings registered, so that they arrive in the recorder.
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        UnregisterRendererAnimationBindings();
        m_Previous = GetAnimationInterface();
        SetAnimationInterface(&animation);
        RegisterRendererAnimationBindings();
        renderer = NewRenderer("Renderer");
    }
    // Objects go first, while the bindings are still registered. The previous interface is put
    // back last, because the recorder is a member of this fixture and must not stay installed
    // after it is gone.
    void TearDown() override
    {
        TransformObjectTest::TearDown();
        UnregisterRendererAnimationBindings();
        SetAnimationInterface(m_Previous);
    }
    // Each renderer gets its own root object, so a test can use several side by side.
    TestRenderer* NewRenderer(const char* name) { return AddComponent<TestRenderer>(Root(name)->GetGameObject()); }
    // Uses at, so an unregistered number throws instead of adding a null entry to the map.
    IAnimationBinding& Binding(int number) { return *animation.bindings.at(number); }
    // Generates and binds the path on the renderer; false when either step refuses it.
    bool Bind(int number, const char* path, bool objectReference, ResolvedBinding& bound, Renderer* target = nullptr)
    {
        GenericBinding generic;
        // Set before both steps, because BindValue looks at this flag too and can refuse the
        // binding for it.
        generic.isPPtrCurve = objectReference ? 1 : 0;
        if (!Binding(number).GenerateBinding(core::string(path), objectReference, generic))
            return false;
        // BindValue returns the type of the bound value, and null means refused. Without an
        // explicit target the fixture's renderer is used.
        return Binding(number).BindValue(target != nullptr ? *target : *renderer, generic, bound) != nullptr;
    }
    // Binds afresh on each call, so no state is carried from one write to the next through the
    // ResolvedBinding. A failed ASSERT leaves this helper but not the test that called it.
    void Write(int number, const char* path, float value, Renderer* target = nullptr)
    {
        ResolvedBinding bound;
        ASSERT_TRUE(Bind(number, path, false, bound, target)) << path;
        Binding(number).SetFloatValue(bound, value);
    }
    float Read(int number, const char* path, Renderer* target = nullptr)
    {
        ResolvedBinding bound;
        // EXPECT rather than ASSERT, since the fatal form needs a function that returns void.
        EXPECT_TRUE(Bind(number, path, false, bound, target)) << path;
        return Binding(number).GetFloatValue(bound);
    }
    // The renderer's sheet value of a vector property, NaNs when the sheet lacks it.
    Vector4f SheetVector(const char* property)
    {
        // NaN compares unequal to everything, itself included, so a property missing from the
        // sheet fails whatever vector the test expects.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const ShaderPropertySheet* sheet = renderer->GetCustomProperties();
        const int position = sheet != nullptr ? sheet->FindProperty(Name(property), kShaderPropVector) : -1;
        return position >= 0 ? sheet->GetVector(position) : Vector4f(nan, nan, nan, nan);
    }

    // Names bind by hash against the registered names: a registry of the test's own.
    PropertyNameRegistryScope names;
    RecordingRendererAnimation animation;
    TestRenderer* renderer = nullptr;
    IAnimation* m_Previous = nullptr;
};

TEST_F(RendererAnimationBindingsTest, ThreeBindingsRegisterForRendererOnlyWithTheModule)
{
    ASSERT_EQ(animation.bindings.size(), 3u);
    // These numbers are the keys under which clips find the bindings: 21 for material slots, 22
    // for material properties and 26 for the renderer's own fields.
    for (int number : {21, 22, 26})
    {
        EXPECT_EQ(animation.types[number], Renderer::GetClassTypeStatic()) << number;
        EXPECT_NE(animation.bindings[number], nullptr) << number;
    }
    EXPECT_EQ(animation.bindings[21], GetRendererAnimationBinding());
    EXPECT_EQ(animation.bindings[22], GetRendererMaterialAnimationBinding());
    EXPECT_EQ(animation.bindings[26], GetRendererPropertyBinding());
    // The two properties are the sorting order and the receive shadows flag.
    EXPECT_EQ(GetRendererPropertyBinding()->GetPropertyCount(), 2u);

    // Starts over without an interface. Registration must then create nothing, and the second
    // unregistering in TearDown has to cope with that empty state.
    UnregisterRendererAnimationBindings();
    SetAnimationInterface(nullptr);
    RegisterRendererAnimationBindings();
    EXPECT_EQ(GetRendererAnimationBinding(), nullptr) << "no animation module, no binding";
    EXPECT_EQ(GetRendererMaterialAnimationBinding(), nullptr);
    EXPECT_EQ(GetRendererPropertyBinding(), nullptr);
}

TEST_F(RendererAnimationBindingsTest, EachBindingClaimsOnlyItsOwnPathsAndCurveKind)
{
    // Each row offers one path to one binding as one curve kind. The attribute is compared only
    // for claimed paths.
    struct Case
    {
        int number;
        const char* path;
        bool objectReference;
        bool claimed;
        uint32_t attribute;  // when claimed and not a material property
        bool isInt;
    };
    // A field curve is identified by the CRC32 of its name. The lengths 14 and 16 are the
    // character counts without the terminating zero.
    const uint32_t sortingOrderHash = CRC32End(CRC32Feed(CRC32Begin(), "m_SortingOrder", 14));
    const uint32_t receiveShadowsHash = CRC32End(CRC32Feed(CRC32Begin(), "m_ReceiveShadows", 16));
    // Slots need an object curve, properties and fields a float curve. A slot path needs its
    // closing bracket, and index -1 is refused. A property path needs the "material." prefix, and
    // a suffix after the dot must be exactly one known component letter, so "rg", "q" and an empty
    // suffix all fail.
    const Case cases[] = {
        {21, "m_Materials.Array.data[2]", true, true, 2u, false},
        {21, "m_Materials.Array.data[0]", true, true, 0u, false},
        {21, "m_Materials.Array.data[2]", false, false, 0u, false},
        {21, "m_Materials.Array.data[-1]", true, false, 0u, false},
        {21, "m_Materials.Array.data[2", true, false, 0u, false},
        {21, "m_Materials.Array.size", true, false, 0u, false},
        {21, "", true, false, 0u, false},
        {21, "material._Color.a", true, false, 0u, false},
        {22, "material._Color.a", true, false, 0u, false},
        {22, "m_Materials.Array.data[2]", false, false, 0u, false},
        {22, "_Color.a", false, false, 0u, false},
        {22, "material._Color.rg", false, false, 0u, false},
        {22, "material._Color.q", false, false, 0u, false},
        {22, "material._Color.", false, false, 0u, false},
        {26, "m_SortingOrder", false, true, sortingOrderHash, true},
        {26, "m_ReceiveShadows", false, true, receiveShadowsHash, false},
        {26, "m_SortingOrder", true, false, 0u, false},
        {26, "m_SortingLayerID", false, false, 0u, false},
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        // A junk value goes in first, so a claimed path has to write the attribute itself.
        // Otherwise the row for slot 0 would pass on an untouched zero.
        generic.attribute = 0xDEADu;
        const bool claimed = Binding(c.number).GenerateBinding(core::string(c.path), c.objectReference, generic);
        EXPECT_EQ(claimed, c.claimed) << c.number << " " << c.path << " " << c.objectReference;
        if (claimed)
        {
            EXPECT_EQ(generic.attribute, c.attribute) << c.path;
            EXPECT_EQ(generic.isIntCurve != 0, c.isInt) << c.path;
        }
    }
    // A field curve bound as an object reference is refused at binding too.
    GenericBinding generic;
    // The same binding is then used twice with only the object flag changed, so the refusal can
    // come from nothing else. Receive shadows binds as a bool although its curve delivers floats.
    ASSERT_TRUE(Binding(26).GenerateBinding(core::string("m_ReceiveShadows"), false, generic));
    ResolvedBinding bound;
    EXPECT_EQ(Binding(26).BindValue(*renderer, generic, bound), GetMessageParameterType(kParameterType_bool));
    generic.isPPtrCurve = 1;
    EXPECT_EQ(Binding(26).BindValue(*renderer, generic, bound), nullptr);
}

TEST_F(RendererAnimationBindingsTest, MaterialPropertyPathsCarryTheNameHashComponentAndKindThenTheNameIndex)
{
    // The suffix decides both component and kind: r, g, b, a give a colour, x, y, z, w a vector,
    // and no suffix a float with component 0. Thus "_Color.a" is component 3 of a colour and
    // "_MainTex_ST.z" component 2 of a vector.
    struct Case
    {
        const char* path;
        const char* property;
        uint32_t component;
        RendererMaterialPropertyKind kind;
    };
    const Case cases[] = {
        {"material._Color.a", "_Color", 3, kRendererMaterialColor},
        {"material._Color.r", "_Color", 0, kRendererMaterialColor},
        {"material._MainTex_ST.z", "_MainTex_ST", 2, kRendererMaterialVector},
        {"material._Offset.x", "_Offset", 0, kRendererMaterialVector},
        {"material._Glossiness", "_Glossiness", 0, kRendererMaterialFloat},
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        ASSERT_TRUE(Binding(22).GenerateBinding(core::string(c.path), false, generic)) << c.path;
        // After the first step the attribute packs the hash of the name, which does not depend on
        // the order in which names were registered.
        EXPECT_EQ(generic.attribute, RendererMaterialAttribute(ComputePropertyNameHash(c.property), c.component, c.kind)) << c.path;
        ResolvedBinding bound;
        EXPECT_EQ(Binding(22).BindValue(*renderer, generic, bound), GetMessageParameterType(kParameterType_float)) << c.path;
        // targetPtr is not an address here. It carries a packed 32-bit word of the same form, in
        // which the name's registry index has taken the place of the hash, so it must not be
        // dereferenced.
        const uint32_t word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
        // This is the loop's first call to Name for the property, after BindValue, so the binding
        // has to succeed without the test registering the name.
        EXPECT_EQ(word, RendererMaterialAttribute(static_cast<uint32_t>(Name(c.property).index), c.component, c.kind)) << c.path;
    }
    // A hash no registered name has binds nothing, rather than writing some other property.
    GenericBinding unknown;
    // The attribute is packed by hand, because hashing the text does not register it, whereas
    // going through Name would.
    unknown.attribute = RendererMaterialAttribute(ComputePropertyNameHash("_NeverRegisteredName"), 1, kRendererMaterialColor);
    ResolvedBinding bound;
    EXPECT_EQ(Binding(22).BindValue(*renderer, unknown, bound), nullptr);
}

TEST_F(RendererAnimationBindingsTest, MaterialSlotsAreReadAndWrittenOnlyBelowTheMaterialCount)
{
    // With two slots, index 2 is the first one out of range.
    renderer->SetMaterialCount(2);
    renderer->SetMaterialID(41, 0);
    renderer->SetMaterialID(42, 1);
    struct Case
    {
        const char* path;
        int32_t written;
        int32_t read;
    };
    // A slot beyond the count still binds; the range is checked when the value is accessed. Its
    // write is dropped and its read gives 0. The path with -2 gets through generation, unlike -1,
    // and is stopped by the same range check.
    const Case cases[] = {
        {"m_Materials.Array.data[1]", 77, 77},
        {"m_Materials.Array.data[0]", 78, 78},
        {"m_Materials.Array.data[2]", 79, 0},
        {"m_Materials.Array.data[-2]", 80, 0},
    };
    for (const Case& c : cases)
    {
        ResolvedBinding bound;
        ASSERT_TRUE(Bind(21, c.path, true, bound)) << c.path;
        Binding(21).SetPPtrValue(bound, c.written);
        EXPECT_EQ(Binding(21).GetPPtrValue(bound), c.read) << c.path;
        // A slot holds an object reference, so reading it as a float gives 0.
        EXPECT_EQ(Binding(21).GetFloatValue(bound), 0.0f);
    }
    // Writing past the end must not have grown the array. The two valid slots keep the values from
    // their own rows.
    EXPECT_EQ(renderer->GetMaterialCount(), 2);
    EXPECT_EQ(renderer->GetMaterialID(0), 78);
    EXPECT_EQ(renderer->GetMaterialID(1), 77);
}

TEST_F(RendererAnimationBindingsTest, PropertyWritesGoToTheRenderersSheetAndLeaveTheMaterialAlone)
{
    orvan::test::CreatedObjects<Material> materials;
    Material* shared = materials.Create();
    // All four components are nonzero, so a component taken over from the material would show in
    // the sheet values checked below.
    shared->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(shared->GetInstanceID(), 0);

    // These three writes cover the colour, vector and float kinds, and all of them end up in one
    // sheet.
    Write(22, "material._Color.a", 0.25f);
    Write(22, "material._MainTex_ST.z", 2.0f);
    Write(22, "material._Glossiness", 0.5f);
    ShaderPropertySheet* sheet = renderer->GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    // A property the sheet lacked starts from zero in its other components.
    EXPECT_EQ(SheetVector("_Color"), Vector4f(0.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_EQ(SheetVector("_MainTex_ST"), Vector4f(0.0f, 0.0f, 2.0f, 0.0f));
    // Colours and vectors are both stored as vector properties. What tells them apart is a colour
    // mark in the descriptor, which follows from the suffix used in the path.
    const int color = sheet->FindProperty(Name("_Color"), kShaderPropVector);
    const int scaleOffset = sheet->FindProperty(Name("_MainTex_ST"), kShaderPropVector);
    EXPECT_TRUE(IsShaderPropertyColor(sheet->GetDescriptor(color)));
    EXPECT_FALSE(IsShaderPropertyColor(sheet->GetDescriptor(scaleOffset)));
    const int glossiness = sheet->FindProperty(Name("_Glossiness"), kShaderPropFloat);
    ASSERT_GE(glossiness, 0);
    EXPECT_EQ(sheet->GetFloat(glossiness), 0.5f);
    // The material is shared by reference, so a write that reached it would change every renderer
    // using it.
    EXPECT_EQ(shared->GetColor(Name("_Color")), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    // The sheet's hash follows the writes, so nodes built from it see the change.
    ShaderPropertySheet copy(kMemShader, *sheet);
    // The copy computes its hash from the contents, while GetHash gives what the sheet currently
    // reports. The two would differ if a write had left an old hash behind.
    EXPECT_EQ(sheet->GetHash(), copy.ComputeHash());
    // A second write comes after the hash has been read, so the hash has to be brought up to date
    // once more. It also has to keep the alpha of 0.25 written earlier.
    Write(22, "material._Color.g", 0.75f);
    EXPECT_EQ(SheetVector("_Color"), Vector4f(0.0f, 0.75f, 0.0f, 0.25f));
    ShaderPropertySheet after(kMemShader, *renderer->GetCustomProperties());
    EXPECT_EQ(renderer->GetCustomProperties()->GetHash(), after.ComputeHash());

    // An Animator that stops lets go of the sheet through the release the bindings install.
    RendererSheetRelease release = GetRendererSheetRelease();
    ASSERT_NE(release, nullptr);
    // The release leaves the renderer without a sheet, so it shows its material's own values
    // again.
    release(*renderer);
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
    // Unregistering also removes the installed release function, not just the bindings.
    UnregisterRendererAnimationBindings();
    EXPECT_EQ(GetRendererSheetRelease(), nullptr);
}

TEST_F(RendererAnimationBindingsTest, ReadsTakeTheSheetThenTheFirstMaterialWithThePropertyElseZero)
{
    orvan::test::CreatedObjects<Material> materials;
    Material* plain = materials.Create();
    plain->SetFloat(Name("_Other"), 9.0f);
    Material* tinted = materials.Create();
    tinted->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    tinted->SetFloat(Name("_Glow"), 2.0f);
    // This material has the same properties with other values, so a search that took the last
    // match instead of the first would read 0.9 and 7.
    Material* later = materials.Create();
    later->SetColor(Name("_Color"), ColorRGBAf(0.9f, 0.9f, 0.9f, 0.9f));
    later->SetFloat(Name("_Glow"), 7.0f);
    // An empty slot and a material without the property come first.
    renderer->SetMaterialCount(4);
    // ID 0 is an empty slot. The search has to step over it instead of stopping there.
    renderer->SetMaterialID(0, 0);
    renderer->SetMaterialID(plain->GetInstanceID(), 1);
    renderer->SetMaterialID(tinted->GetInstanceID(), 2);
    renderer->SetMaterialID(later->GetInstanceID(), 3);
    TestRenderer* bare = NewRenderer("Bare");
    bare->SetMaterialCount(0);

    struct Case
    {
        const char* what;
        const char* path;
        Renderer* target;
        float read;
    };
    // These rows run before any write to the sheet, so their values come from the materials.
    // "_Color.w" gives the alpha of 0.4: a vector suffix reads the same component as the matching
    // colour suffix.
    const Case beforeWrites[] = {
        {"colour from the first material that has it", "material._Color.b", renderer, 0.3f},
        {"vector component of the same material", "material._Color.w", renderer, 0.4f},
        {"float from the first material that has it", "material._Glow", renderer, 2.0f},
        {"a property no material has", "material._Missing.x", renderer, 0.0f},
        {"a renderer without materials", "material._Color.b", bare, 0.0f},
        {"a renderer without materials, float", "material._Glow", bare, 0.0f},
    };
    for (const Case& c : beforeWrites)
        EXPECT_EQ(Read(22, c.path, c.target), c.read) << c.what;

    // This puts "_Color" into the sheet with zeros in its other components.
    Write(22, "material._Color.b", 0.6f);
    // The fallback works by whole property, not by component. Red now reads 0 from the sheet
    // although the material has 0.1, while "_Glow", which the sheet lacks, still gives the
    // material's 2.
    const Case afterWrites[] = {
        {"the sheet's value wins", "material._Color.b", renderer, 0.6f},
        {"the sheet's other components", "material._Color.r", renderer, 0.0f},
        {"a sheet without the float falls back to the material", "material._Glow", renderer, 2.0f},
    };
    for (const Case& c : afterWrites)
        EXPECT_EQ(Read(22, c.path, c.target), c.read) << c.what;
}

TEST_F(RendererAnimationBindingsTest, SortingOrderRoundsHalvesUpAndReceiveShadowsNeedsMoreThanAThousandth)
{
    struct Case
    {
        const char* path;
        float written;
        float read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rounding is the floor of the value plus one half: -2.5 gives floor(-2.0) = -2 and -2.6 gives
    // floor(-2.1) = -3. The order is kept in 16 bits, so 32768 comes back as -32768. NaN reads as
    // 0 and 1e20 as -1. Receive shadows compares the magnitude, so -0.002 switches it on while
    // -0.0005 does not.
    const Case cases[] = {
        {"m_SortingOrder", 2.5f, 3.0f},
        {"m_SortingOrder", -2.5f, -2.0f},
        {"m_SortingOrder", -2.6f, -3.0f},
        {"m_SortingOrder", 2.4f, 2.0f},
        {"m_SortingOrder", -0.5f, 0.0f},
        {"m_SortingOrder", 32768.0f, -32768.0f},
        {"m_SortingOrder", nan, 0.0f},
        {"m_SortingOrder", 1e20f, -1.0f},
        {"m_ReceiveShadows", 0.0005f, 0.0f},
        {"m_ReceiveShadows", -0.002f, 1.0f},
        {"m_ReceiveShadows", -0.0005f, 0.0f},
        {"m_ReceiveShadows", 0.002f, 1.0f},
    };
    for (const Case& c : cases)
    {
        ResolvedBinding bound;
        ASSERT_TRUE(Bind(26, c.path, false, bound)) << c.path;
        Binding(26).SetFloatValue(bound, c.written);
        EXPECT_EQ(Binding(26).GetFloatValue(bound), c.read) << c.path << " " << c.written;
    }
    // The last row wrote 0.002, so the flag must still be set in the renderer's data, not just be
    // reported by the binding.
    EXPECT_TRUE((renderer->GetRendererData().flags & kRendererReceiveShadowsBit) != 0);
    // 6.7 plus one half is 7.2, which floors to 7. The key expected below is computed for that
    // rounded order.
    Write(26, "m_SortingOrder", 6.7f);
    EXPECT_EQ(renderer->GetSortingOrder(), 7);
    // The order's change reaches the sorting key.
    EXPECT_EQ(renderer->GetRendererData().sortingKey, ComputeSortingKey(renderer->GetSortingLayerValue(), 7));
}

TEST_F(RendererAnimationBindingsTest, OnlyTheBlueOfAnEmissionColourOnARealtimeLightmappedRendererTellsRealtimeGIIsMissing)
{
    // One row combines a property path with a lightmap index and says whether a message is due.
    struct Case
    {
        const char* path;
        uint16_t realtimeLightmapIndex;
        bool tells;
    };
    // 0xFFFD still counts as a realtime lightmap, while 0xFFFE and 0xFFFF do not. The suffix z
    // triggers the message just like b, because both address component 2: the component counts,
    // not the letter.
    const Case cases[] = {
        {"material._EmissionColor.b", 3, true},
        {"material._EmissionColor.b", 0xFFFD, true},
        {"material._EmissionColor.r", 3, false},
        {"material._EmissionColor.g", 3, false},
        {"material._EmissionColor.b", 0xFFFE, false},
        {"material._EmissionColor.b", 0xFFFF, false},
        {"material._EmissionColor.z", 3, true},
        {"material._Color.b", 3, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each row uses a new renderer, so a message already given for one renderer cannot hide
        // the one expected for the next.
        TestRenderer* target = NewRenderer("Lit");
        target->GetRendererData().realtimeLightmapIndex = c.realtimeLightmapIndex;
        orvan::test::LogCapture log;
        Write(22, c.path, 0.5f, target);
        // The second write must not add another message; an animated colour would otherwise report
        // on every sample.
        Write(22, c.path, 0.75f, target);
        EXPECT_EQ(log.Count(), c.tells ? 1u : 0u) << "case " << index << " " << c.path;
        if (c.tells)
        {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].message, kRealtimeGIMessage);
            // The message names the renderer it concerns, so it can be traced back to the object
            // in the scene.
            EXPECT_EQ(log.Entries()[0].instanceID, target->GetInstanceID());
        }
        ++index;
    }
}

TEST_F(RendererAnimationBindingsTest, WithRealtimeGIRunningTheEmissionColourGoesToItInsteadOfTheMessage)
{
    // While this recorder exists, realtime GI counts as running and emission colours arrive in its
    // list.
    orvan::test::RecordingEnlighten gi;
    TestRenderer* target = NewRenderer("Lit");
    target->GetRendererData().realtimeLightmapIndex = 3;
    TestRenderer* unlit = NewRenderer("Unlit");
    unlit->GetRendererData().realtimeLightmapIndex = 0xFFFE;
    orvan::test::LogCapture log;
    // Red and green are written first and held in the sheet. Nothing is sent until blue arrives,
    // so a colour split over several curves is passed on once instead of three times.
    Write(22, "material._EmissionColor.r", 0.25f, target);
    Write(22, "material._EmissionColor.g", 0.5f, target);
    EXPECT_TRUE(gi.emissions.empty());
    Write(22, "material._EmissionColor.b", 0.75f, target);
    // A renderer without a realtime lightmap sends nothing, even for the blue component.
    Write(22, "material._EmissionColor.b", 1.0f, unlit);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(gi.emissions.size(), 1u);
    EXPECT_EQ(gi.emissions[0].renderer, target);
    // The colour sent is complete: red and green come from the two earlier writes, blue from the
    // write that triggered it.
    EXPECT_FLOAT_EQ(gi.emissions[0].color.r, 0.25f);
    EXPECT_FLOAT_EQ(gi.emissions[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(gi.emissions[0].color.b, 0.75f);
}

// A legacy clip's float curve on a renderer, bound and sampled the way the Animation component does it, with the
// animation module's real registry holding the renderer bindings.
class RendererClipCurveTest : public orvan::test::LegacyAnimationFixture
{
protected:
    // Here the module's real registry is made the interface before the bindings are dropped and
    // registered again, so that they end up in the registry clips are bound through.
    void SetUp() override
    {
        LegacyAnimationFixture::SetUp();
        m_Previous = GetAnimationInterface();
        SetAnimationInterface(GetAnimationBindingRegistry());
        UnregisterRendererAnimationBindings();
        RegisterRendererAnimationBindings();
    }
    // The base class removes its objects while the bindings still exist; they are unregistered
    // last.
    void TearDown() override
    {
        SetAnimationInterface(m_Previous);
        LegacyAnimationFixture::TearDown();
        UnregisterRendererAnimationBindings();
    }
    PropertyNameRegistryScope names;
    IAnimation* m_Previous = nullptr;
};

TEST_F(RendererClipCurveTest, AClipsMaterialAlphaCurveWritesTheRenderersSheet)
{
    ASSERT_NE(GetRendererMaterialAnimationBinding(), nullptr);
    // The child's name is the path the curve is added under below, relative to the root that
    // carries the Animation.
    Transform* child = orvan::test::MakeTransformObject("Sign", root);
    TestRenderer* renderer = AddComponent<TestRenderer>(child->GetGameObject());
    ASSERT_NE(renderer, nullptr);
    AnimationClip* clip = NewClip("Fade");
    AnimationCurve alpha;
    alpha.AddKey(Keyframe(0.0f, 0.0f));
    alpha.AddKey(Keyframe(1.0f, 1.0f));
    // Linear tangents make the curve a straight line from 0 to 1 over one second, so the value at
    // 0.25 s is 0.25. Eased tangents would give another value.
    alpha.SetLinearTangents();
    // The curve names TestRenderer although the bindings are registered for Renderer, so the
    // lookup has to accept a derived class.
    clip->AddFloatCurve(alpha, core::string("Sign"), TestRenderer::GetClassTypeStatic(), core::string("material._Color.a"), 0);
    clip->MarkModified(false);
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {clip});
    animation.Play(core::string("Fade"), Animation::kPlayStopSameLayer);
    // Setting the time directly makes the sample independent of any frame time.
    animation.GetStateAt(0)->SetTime(0.25f);
    animation.Sample();

    ASSERT_EQ(animation.GetBoundCurves().size(), 1u);
    // The curve must have been taken by the material property binding, which shows that the path
    // went through the registry.
    EXPECT_EQ(animation.GetBoundCurves()[0].binding.kind, kRendererMaterialPropertyBindingType);
    const ShaderPropertySheet* sheet = renderer->GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    const int position = sheet->FindProperty(Name("_Color"), kShaderPropVector);
    ASSERT_GE(position, 0);
    // Alpha is component 3, stored in w.
    EXPECT_FLOAT_EQ(sheet->GetVector(position).w, 0.25f);
    EXPECT_TRUE(IsShaderPropertyColor(sheet->GetDescriptor(position)));
}
}
