// Legacy curve binding: the key hash and set, the material attribute texts, what each class binds to, the
// animated-transform list, compaction, and material writes checked against the renderer's slots.
#include <cstring>
#include <string>
#include <xxhash.h>

#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Animation/Legacy/LegacyAnimationFixture.h"

namespace
{
// A component with two object-reference fields a float curve may name, and a float beside them.
class LegacyReferenceFieldTarget : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(LegacyReferenceFieldTarget)
public:
    LegacyReferenceFieldTarget(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // The names passed here are what a curve's attribute is matched against, and the type text
    // decides the binding kind: the Material and Sprite references bind, while the Texture2D one
    // stays unbound.
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override
    {
        transfer.Transfer(m_Tint, "m_Tint");
        TransferPPtr(transfer, m_Material, "m_Material", "PPtr<Material>");
        TransferPPtr(transfer, m_Sprite, "m_Sprite", "PPtr<Sprite>");
        TransferPPtr(transfer, m_Other, "m_Other", "PPtr<Texture2D>");
    }
    float m_Tint = 0.0f;
    // The references start at distinct non-zero values, so a float written into one by mistake
    // would show up as a changed number.
    int32_t m_Material = 7;
    int32_t m_Sprite = 8;
    int32_t m_Other = 9;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(LegacyReferenceFieldTarget, "LegacyReferenceFieldTarget", 901672, GetClassType(kClassRow_Component), false)

namespace
{
using orvan::test::LegacyAnimationFixture;

class LegacyBindingTest : public LegacyAnimationFixture
{
protected:
    // The hash is made from path and attribute only. Two keys that differ just in class therefore
    // share a hash, and the set has to compare the class to tell them apart.
    LegacyCurveKey Key(const char* path, ClassRow row, const char* attribute)
    {
        LegacyCurveKey key;
        key.path = path;
        key.classType = GetClassType(row);
        key.attribute = attribute;
        key.hash = LegacyCurveKeyHash(path, attribute);
        return key;
    }
};

// Renderer slots without a renderer: a material count, and no material to write into.
class CountingRendererAccess final : public ILegacyRendererAccess
{
public:
    // The count is what a write checks its slot against, so a test moves a slot in or out of range
    // by changing materials.
    int32_t GetMaterialCount(Object&) const override { return materials; }
    Material* GetInstantiatedMaterial(Object&, int32_t index) const override
    {
        lastIndex = index;
        return material;
    }
    bool IsVisible(Object&) const override { return false; }
    int32_t materials = 0;
    Material* material = nullptr;
    // Stays at -1 until a material is asked for, which lets a test tell a write refused by the
    // slot count from one that got as far as the material. It is mutable because the interface
    // method that records it is const.
    mutable int32_t lastIndex = -1;
};

// Checks the hash against one computed by hand, then checks that inserting returns the index of
// the key, whether it is new or already there.
TEST_F(LegacyBindingTest, KeysHashPathAndAttributeAndShareTheirIndex)
{
    // The numbers 3 and 15 are the lengths of the two texts without their terminators. A result of
    // 0 or 1 is expected to come back as 2, so a computed hash is never below 2.
    const uint32_t expected = XXH32("Arm", 3, 0x8F37154B) ^ 4u ^ XXH32("m_LocalPosition", 15, 0x8F37154B);
    EXPECT_EQ(LegacyCurveKeyHash("Arm", "m_LocalPosition"), expected < 2 ? 2u : expected);
    LegacyCurveKeySet set(kMemAnimation, kLegacyCurveKeyBuckets);
    EXPECT_EQ(set.GetBucketCount(), kLegacyCurveKeyBuckets);
    std::string samePath = "Arm";
    // A new key takes the next free index and a known key returns the one it has, so the four
    // inserts give 0, 1, 0 and 2.
    EXPECT_EQ(InsertLegacyCurveKey(set, Key("Arm", kClassRow_Transform, "m_LocalPosition")), 0);
    EXPECT_EQ(InsertLegacyCurveKey(set, Key("Arm", kClassRow_Transform, "m_LocalScale")), 1);
    // Equal texts at other addresses are the same key; another class is not.
    EXPECT_EQ(InsertLegacyCurveKey(set, Key(samePath.c_str(), kClassRow_Transform, "m_LocalPosition")), 0);
    // Same path, same attribute and so the same hash as index 0. Only the class differs, and that
    // alone must give a new entry.
    EXPECT_EQ(InsertLegacyCurveKey(set, Key("Arm", kClassRow_GameObject, "m_LocalPosition")), 2);
}

TEST_F(LegacyBindingTest, MaterialAttributesNameAPropertyAComponentAndASlot)
{
    struct Case
    {
        const char* attribute;
        bool bound;
        int32_t kind;
        int32_t component;
        size_t slot;
        const char* property;
    };
    // For a colour or vector the component runs 0 to 3 over r, g, b, a or x, y, z, w. For a
    // texture, scale x and y are 0 and 1 and offset x and y are 2 and 3. An attribute without a
    // slot prefix means slot 0.
    const Case cases[] = {
        {"[1]._Color.a", true, kLegacyBindMaterialVectorComponent, 3, 1, "_Color"},
        {"_MainTex.offset.y", true, kLegacyBindMaterialScaleOffset, 3, 0, "_MainTex"},
        {"_MainTex.offset.x", true, kLegacyBindMaterialScaleOffset, 2, 0, "_MainTex"},
        {"_MainTex.scale.x", true, kLegacyBindMaterialScaleOffset, 0, 0, "_MainTex"},
        {"_MainTex.scale.y", true, kLegacyBindMaterialScaleOffset, 1, 0, "_MainTex"},
        {"_Glow", true, kLegacyBindMaterialFloat, 0, 0, "_Glow"},
        {"_Color.r", true, kLegacyBindMaterialVectorComponent, 0, 0, "_Color"},
        {"_Tint.z", true, kLegacyBindMaterialVectorComponent, 2, 0, "_Tint"},
        {"[12]._Color.g", true, kLegacyBindMaterialVectorComponent, 1, 12, "_Color"},
        {"_Color.red", false, 0, 0, 0, nullptr},
        {"_Color.q", false, 0, 0, 0, nullptr},
        {"[1]_Color", false, 0, 0, 0, nullptr},
        {"[]._Color", false, 0, 0, 0, nullptr},
        // The slot number is read with a bound, never into an overflow.
        {"[99999999999999999999]._Color.a", false, 0, 0, 0, nullptr},
    };
    Object& renderer = root->GetGameObject();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // For materials this pointer carries the slot number, not an address. Starting it at 1
        // makes the cases for slot 0 prove that the bind wrote it, and starting kind at -1 does
        // the same for the 0 expected from a failed bind.
        void* targetPtr = reinterpret_cast<void*>(1);
        int32_t kind = -1;
        EXPECT_EQ(BindLegacyCurveTarget(GetClassType(kClassRow_Material), renderer, c.attribute, targetPtr, kind), c.bound);
        if (!c.bound)
        {
            EXPECT_EQ(kind, 0);
            continue;
        }
        // One integer packs the binding kind, the component and the property index, and each
        // helper takes out one of them. "[12]._Color.g" gives the vector kind, component 1 and the
        // index of "_Color", while 12 travels in the pointer.
        EXPECT_EQ(LegacyKindOf(kind), c.kind);
        EXPECT_EQ(LegacyMaterialComponentOf(kind), c.component);
        EXPECT_EQ(reinterpret_cast<size_t>(targetPtr), c.slot);
        EXPECT_EQ(LegacyMaterialPropertyOf(kind), PropertyNameToIndex(c.property));
    }
}

// Binds six keys against a small hierarchy, where two of them find no target, and then follows the
// indices through compaction.
TEST_F(LegacyBindingTest, EachClassBindsItsOwnTargetAndAnimatorsNever)
{
    Transform* arm = orvan::test::MakeTransformObject("Arm", root);
    Transform* hand = orvan::test::MakeTransformObject("Hand", arm);
    Transform* leg = orvan::test::MakeTransformObject("Leg", root);
    LegacyCurveKeySet set(kMemAnimation, kLegacyCurveKeyBuckets);
    // The insertion order fixes the indices, so curves[i] below is the binding of keys[i].
    // Reordering this list would break the checks that follow.
    const LegacyCurveKey keys[] = {
        Key("Arm", kClassRow_Transform, "m_LocalRotation"),
        Key("Arm/Hand", kClassRow_Transform, "m_LocalPosition"),
        Key("Leg", kClassRow_GameObject, "m_IsActive"),
        Key("Arm", kClassRow_Animator, "m_Speed"),
        Key("Nowhere", kClassRow_Transform, "m_LocalScale"),
        Key("Leg", kClassRow_Transform, "m_LocalEuler"),
    };
    for (const LegacyCurveKey& key : keys)
        InsertLegacyCurveKey(set, key);
    dynamic_array<LegacyBoundCurve> curves(kMemAnimation);
    dynamic_array<Transform*> animated(kMemAnimation);
    BindLegacyCurves(set, *root, curves, animated);
    // Unbound keys still get an entry at this stage, which keeps the curve indices equal to the
    // values held in the key set.
    ASSERT_EQ(curves.size(), 6u);
    EXPECT_EQ(curves[0].binding.kind, kLegacyBindRotation);
    EXPECT_EQ(curves[0].binding.targetObject, arm);
    EXPECT_EQ(curves[0].targetInstanceID, arm->GetInstanceID());
    EXPECT_EQ(curves[1].binding.kind, kLegacyBindPosition);
    EXPECT_EQ(curves[1].binding.targetObject, hand);
    EXPECT_EQ(curves[2].binding.kind, kBindGameObjectActive);
    // A GameObject curve targets the object itself, where the Transform curves target the
    // transform component.
    EXPECT_EQ(curves[2].binding.targetObject, &leg->GetGameObject());
    EXPECT_EQ(curves[3].binding.kind, kUnbound);
    EXPECT_EQ(curves[4].binding.kind, kUnbound);
    EXPECT_EQ(curves[5].binding.kind, kLegacyBindEuler);
    // Hand is below animated Arm: only the topmost animated transforms are listed, in hierarchy order.
    ASSERT_EQ(animated.size(), 2u);
    EXPECT_EQ(animated[0], arm);
    EXPECT_EQ(animated[1], leg);

    // Compaction removes the unbound entries 3 and 4 and renumbers the set to match. The Euler
    // curve moves from 5 to 3, and the dropped keys stay in the set with the value -1, so a lookup
    // still finds them but yields no curve.
    CompactLegacyBoundCurves(set, curves);
    ASSERT_EQ(curves.size(), 4u);
    const LegacyCurveKeySet::Bucket* euler = set.Find(keys[5]);
    ASSERT_NE(euler, nullptr);
    EXPECT_EQ(euler->value, 3);
    EXPECT_EQ(curves[3].binding.kind, kLegacyBindEuler);
    EXPECT_EQ(set.Find(keys[4])->value, -1);
}

// Binding accepts a slot without looking at the renderer, so the range check belongs to the write.
// This test drives that check from both sides.
TEST_F(LegacyBindingTest, AMaterialWriteNeedsTheSlotOnTheRenderer)
{
    CountingRendererAccess access;
    SetLegacyRendererAccess(&access);
    LegacyBoundCurve curve;
    ASSERT_TRUE(BindLegacyCurveTarget(GetClassType(kClassRow_Material), root->GetGameObject(), "[1]._Color.a", curve.binding.targetPtr,
        curve.binding.kind));
    // The bind call fills only the pointer and the kind. The object that owns the materials has to
    // be set by hand before a write.
    curve.binding.targetObject = &root->GetGameObject();
    // One material means that only slot 0 exists. The write to slot 1 is refused before any
    // material is requested, so lastIndex keeps its -1.
    access.materials = 1;
    EXPECT_FALSE(SetLegacyBoundValue(curve, 0.5f));
    EXPECT_EQ(access.lastIndex, -1);
    access.materials = 2;
    // The slot exists; this renderer has no material to copy there, so nothing is written.
    EXPECT_FALSE(SetLegacyBoundValue(curve, 0.5f));
    EXPECT_EQ(access.lastIndex, 1);
    // The registered pointer refers to a local object, so it is taken back before that object goes
    // out of scope.
    SetLegacyRendererAccess(nullptr);
}

TEST_F(LegacyBindingTest, MaterialWritesReachTheComponentTheAttributeNames)
{
    orvan::test::CreatedObjects<Material> materials;
    CountingRendererAccess access;
    access.materials = 1;
    access.material = materials.Create();
    SetLegacyRendererAccess(&access);
    struct Case
    {
        const char* attribute;
        float value;
    };
    // The first two writes go to different components of the same colour, and the next two to
    // different parts of one texture's scale and offset. Each write must therefore keep the
    // components it does not name, which the reads after the loop check.
    const Case cases[] = {{"_Color.a", 0.25f}, {"_Color.g", 0.5f}, {"_MainTex.offset.y", 0.75f}, {"_MainTex.scale.x", 2.0f}, {"_Glow", 3.0f}};
    for (const Case& c : cases)
    {
        LegacyBoundCurve curve;
        ASSERT_TRUE(BindLegacyCurveTarget(GetClassType(kClassRow_Material), root->GetGameObject(), c.attribute, curve.binding.targetPtr,
            curve.binding.kind));
        curve.binding.targetObject = &root->GetGameObject();
        EXPECT_TRUE(SetLegacyBoundValue(curve, c.value)) << c.attribute;
    }
    FastPropertyName color;
    InitFastPropertyName(color, "_Color");
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    FastPropertyName glow;
    InitFastPropertyName(glow, "_Glow");
    EXPECT_EQ(access.material->GetColor(color).a, 0.25f);
    EXPECT_EQ(access.material->GetColor(color).g, 0.5f);
    // Scale sits in x and y and offset in z and w, matching component numbers 0 to 3. The value
    // written to offset.y, component 3, is therefore read back from w.
    const Vector4f scaleOffset = access.material->GetTextureScaleAndOffset(mainTex);
    EXPECT_EQ(scaleOffset.x, 2.0f);
    EXPECT_EQ(scaleOffset.w, 0.75f);
    EXPECT_EQ(access.material->GetFloat(glow), 3.0f);
    SetLegacyRendererAccess(nullptr);
}
// A reference field gets a kind of its own, yet a float write to it must fail and leave the stored
// ID alone.
TEST_F(LegacyBindingTest, MaterialAndSpriteReferenceFieldsBindAsKinds12And13AndTakeNoFloat)
{
    LegacyReferenceFieldTarget* target = CreateObject<LegacyReferenceFieldTarget>();
    root->GetGameObject().AppendComponentNoAwake(*target);
    const TypeDescriptor* type = LegacyReferenceFieldTarget::GetClassTypeStatic();
    struct Case
    {
        const char* attribute;
        int32_t kind;
        const void* field;
    };
    const Case cases[] = {
        {"m_Material", kLegacyBindMaterialPPtr, &target->m_Material},
        {"m_Sprite", kLegacyBindSpritePPtr, &target->m_Sprite},
        {"m_Other", kUnbound, nullptr},           // a reference of another class
        {"m_Material.m_FileID", kUnbound, nullptr}, // a part of the reference, not a field of its own
        {"m_Missing", kUnbound, nullptr},
    };
    for (int pass = 0; pass < 2; ++pass) // the second pass reads the class's kept tree
        for (const Case& c : cases)
        {
            // Both outputs are checked for failures too: an unbound attribute must leave a null
            // pointer and turn the -1 into kUnbound.
            void* targetPtr = nullptr;
            int32_t kind = -1;
            EXPECT_EQ(BindLegacyCurveTarget(type, *target, c.attribute, targetPtr, kind), c.kind != kUnbound) << c.attribute;
            EXPECT_EQ(kind, c.kind) << c.attribute;
            EXPECT_EQ(targetPtr, c.field) << c.attribute;
            if (c.kind == kUnbound)
                continue;
            LegacyBoundCurve curve;
            // The binding is put together from the outputs of the bind, with the component as
            // target object, so the write below is refused because of the kind and not for want of
            // a target.
            curve.binding = ResolvedBinding{targetPtr, kind, nullptr, target};
            EXPECT_FALSE(SetLegacyBoundValue(curve, 3.0f)) << c.attribute;
        }
    // Still 7 and 8 after two passes that each tried to write 3.0.
    EXPECT_EQ(target->m_Material, 7);
    EXPECT_EQ(target->m_Sprite, 8);
    // The float beside them still binds by the class's property table.
    void* targetPtr = nullptr;
    int32_t kind = kUnbound;
    EXPECT_TRUE(BindLegacyCurveTarget(type, *target, "m_Tint", targetPtr, kind));
    EXPECT_EQ(kind, kBindFloat);
    EXPECT_EQ(targetPtr, &target->m_Tint);
}
}
