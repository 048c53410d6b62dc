/*
 * Resolves legacy curve keys (path, class, attribute and script) to targets and writes float
 * values to them. InsertLegacyCurveKey gives a key its index, BindLegacyCurves fills the record at
 * that index, CompactLegacyBoundCurves drops the unbound records and renumbers the keys, and
 * SetLegacyBoundValue writes through one record. BindLegacyCurveTarget picks the kind of target:
 * special attributes of a class first, then its serialized fields, then material and sprite
 * references. The type trees used for the last step are cached per class and shared by all
 * bindings.
 */
#include "Runtime/Animation/LegacyCurveBinding.h"

#include <cstring>
#include <xxhash.h>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/BindablePropertyTable.h"
#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kLegacyKeySeed = 0x8F37154B;
// The longest material index text read: more digits cannot name a material slot.
constexpr int kMaxMaterialIndexDigits = 6;

// Null and empty text count as equal. LegacyCurveKeyHash treats them alike too, as it must for
// equal keys to hash equally.
bool SameLegacyKeyText(const char* a, const char* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

bool IsTransformAttribute(const char* attribute)
{
    return SameLegacyKeyText(attribute, "m_LocalRotation") || SameLegacyKeyText(attribute, "m_LocalEuler") || SameLegacyKeyText(attribute, "m_LocalPosition") ||
           SameLegacyKeyText(attribute, "m_LocalScale");
}

// Packs a material binding into one word: kind in bits 0 to 4, property ID in bits 5 to 28,
// component from bit 29. Property 3 with component 2 gives 0x40000060 plus the kind. Components
// stop at 3, so bit 31 stays clear and the word is not negative.
int32_t MaterialKindWord(int32_t kind, int32_t propertyID, int32_t component)
{
    return static_cast<int32_t>((static_cast<uint32_t>(kind) & 0x1Fu) | ((static_cast<uint32_t>(propertyID) & 0xFFFFFFu) << 5) |
                                (static_cast<uint32_t>(component) << 29));
}

// "[index]." (optional), a property name, and optionally "." and a component word.
bool BindMaterialAttribute(const char* text, void*& targetPtr, int32_t& kind)
{
    // Stays 0 without a prefix: "_Color.g" means slot 0, "[2]._Color.g" slot 2, both with property
    // "_Color" and component 1.
    size_t materialIndex = 0;
    const char* rest = text;
    if (*rest == '[')
    {
        ++rest;
        int digits = 0;
        while (*rest >= '0' && *rest <= '9')
        {
            if (++digits > kMaxMaterialIndexDigits)
                return false;
            materialIndex = materialIndex * 10 + static_cast<size_t>(*rest - '0');
            ++rest;
        }
        // Tested left to right, so rest[1] is read only after a ']' and not beyond the end of the
        // text.
        if (digits == 0 || rest[0] != ']' || rest[1] != '.')
            return false;
        rest += 2;
    }
    const char* dot = std::strchr(rest, '.');
    // The name ends at the first dot, and everything after it is the component word.
    const std::string property(rest, dot != nullptr ? static_cast<size_t>(dot - rest) : std::strlen(rest));
    if (property.empty())
        return false;
    // Without a component word the curve drives the property as a single float.
    int32_t legacyKind = kLegacyBindMaterialFloat;
    int32_t component = 0;
    if (dot != nullptr)
    {
        const char* word = dot + 1;
        const size_t length = std::strlen(word);
        if (length == 0)
            return false;
        const char last = word[length - 1];
        legacyKind = kLegacyBindMaterialVectorComponent;
        // The first letter decides, so "green" counts as g; only r must stand alone. For s and o
        // the last letter picks the axis: "sx" gives component 0, "sy" 1, "ox" 2 and "oy" 3.
        switch (word[0])
        {
        case 'x': component = 0; break;
        case 'r':
            // "r" alone: a longer word starting with r ("red") is not a component.
            if (length != 1)
                return false;
            component = 0;
            break;
        case 'g': case 'y': component = 1; break;
        case 'b': case 'z': component = 2; break;
        case 'a': case 'w': component = 3; break;
        case 's': legacyKind = kLegacyBindMaterialScaleOffset; component = last == 'x' ? 0 : 1; break;
        case 'o': legacyKind = kLegacyBindMaterialScaleOffset; component = last == 'x' ? 2 : 3; break;
        default: return false;
        }
    }
    const int32_t propertyID = PropertyNameToIndex(property.c_str());
    // Built-in names carry tags above the 24 bits the kind word keeps.
    if (propertyID < 0 || propertyID > 0xFFFFFF)
        return false;
    // The pointer carries the material slot number here, not an address; SetLegacyBoundValue turns
    // it back with BindingTargetToIndex.
    targetPtr = BindingIndexToTarget(materialIndex);
    kind = MaterialKindWord(legacyKind, propertyID, component);
    return true;
}

// A serialized field of the target's class, found by its dotted path in the class's type tree.
bool BindSerializedField(Object& target, const TypeDescriptor* classType, const char* attribute, void*& targetPtr, int32_t& kind)
{
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return false;
    // A class without a property table is no error: the caller goes on to the object-reference
    // fields.
    const BindablePropertyTable* table = registry->GetComponentTable(target);
    if (table == nullptr)
        return false;
    GenericBinding binding;
    // The target is already known, so the binding carries no path or script and only class and
    // attribute count.
    registry->CreateGenericBinding(core::string("", kMemTempAlloc), classType, 0, core::string(attribute, kMemTempAlloc), false, binding);
    ResolvedBinding resolved;
    if (BindTableProperty(*table, binding, target, &target, resolved) == nullptr || resolved.kind == kUnbound)
        return false;
    targetPtr = resolved.targetPtr;
    kind = resolved.kind;
    return true;
}

// The binder's generated type trees by class, each made on first use and kept for the run.
struct LegacyCurveBinderTrees
{
    explicit LegacyCurveBinderTrees(MemLabelId label) : trees(label) {}
    ~LegacyCurveBinderTrees()
    {
        // The cache owns its trees; they are freed under the label LegacyBinderTreeOf allocates
        // them with.
        for (TypeTree* tree : trees)
            if (tree != nullptr)
                ORVAN_DELETE(tree, kMemAnimation);
    }
    // Indexed by the class's typeIndex; null where no tree has been kept yet.
    dynamic_array<TypeTree*> trees;
};
RuntimeStatic<LegacyCurveBinderTrees> s_LegacyCurveBinder(kMemAnimation, "Animation", "LegacyCurveBinder");

dynamic_array<TypeTree*>& LegacyBinderTrees()
{
    return s_LegacyCurveBinder->trees;
}

// An offset with this bit set is not a plain distance from the object's start. The value -1 has
// the bit set as well, so it has to be ruled out separately.
constexpr uint32_t kLegacyManagedOffsetBit = 0x80000000u;

bool LegacyTreeHasManagedOffsets(const TypeTree& tree)
{
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const int32_t offset = tree.GetByteOffset(i);
        if (offset != -1 && (static_cast<uint32_t>(offset) & kLegacyManagedOffsetBit) != 0)
            return true;
    }
    return false;
}

// The class's tree from the cache; a tree with script fields differs per behaviour, so it is made into
// temporary for this binding only.
const TypeTree* LegacyBinderTreeOf(Object& target, TypeTree& temporary)
{
    // The result points either into the cache or at temporary, so the caller must keep temporary
    // alive as long as it uses the tree.
    const TypeDescriptor* type = target.GetTypeDescriptor();
    dynamic_array<TypeTree*>& trees = LegacyBinderTrees();
    // Without an assigned type index there is no cache slot, and the tree is generated anew for
    // each binding.
    const bool cacheable = type != nullptr && type->typeIndex < Object::kTypeIndexUnassignedBits;
    if (cacheable && type->typeIndex < trees.size() && trees[type->typeIndex] != nullptr)
        return trees[type->typeIndex];
    if (cacheable)
    {
        TypeTree* kept = ORVAN_NEW(TypeTree, kMemAnimation, kMemAnimation);
        GenerateTypeTree(target, *kept, 0);
        // Whether a tree can be shared shows only once it is generated. One with managed offsets
        // is thrown away and generated again into temporary, so such classes pay twice on each
        // call.
        if (!LegacyTreeHasManagedOffsets(*kept))
        {
            // Grows with null entries: index 40 in a cache of 10 makes it 41 long, and the gaps
            // read as not made yet.
            if (trees.size() <= type->typeIndex)
                trees.resize_initialized(type->typeIndex + 1);
            trees[type->typeIndex] = kept;
            return kept;
        }
        ORVAN_DELETE(kept, kMemAnimation);
    }
    GenerateTypeTree(target, temporary, 0);
    return &temporary;
}

// The node whose field names from the root's children down, joined by ".", are path; -1 when none is.
int32_t FindLegacyFieldNode(const TypeTree& tree, const char* path)
{
    // matched[level]: the length of path that the current node at that level and its ancestors spell.
    size_t matched[256];
    // The root spells nothing, so level 1 names are compared from the start of the path.
    matched[0] = 0;
    const size_t length = std::strlen(path);
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        const size_t level = node.m_Level;
        if (level == 0 || level >= 256)
            continue;
        // Relies on the nodes being stored depth first, parents before children, so that the level
        // above still describes this node's parent.
        size_t at = matched[level - 1];
        // Marked as failed before the tests, so each early continue leaves it so, the node's
        // children are skipped, and no match of an earlier sibling remains.
        matched[level] = SIZE_MAX;
        if (at == SIZE_MAX)
            continue;
        if (level > 1)
        {
            if (at >= length || path[at] != '.')
                continue;
            ++at;
        }
        const char* name = tree.GetFieldName(node);
        const size_t nameLength = std::strlen(name);
        // Only a prefix is compared, so a field "m_A" passes for the path "m_AB"; its children
        // then fail because the next character is not a dot.
        if (length - at < nameLength || std::strncmp(path + at, name, nameLength) != 0)
            continue;
        // For the path "m_A.b", "m_A" at level 1 sets 3; its child "b" skips the dot, compares
        // from 4 and reaches 5, the full length, which is the match.
        matched[level] = at + nameLength;
        if (matched[level] == length)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The object-reference fields a float curve may name: "PPtr<Material>" and "PPtr<Sprite>" fields of the
// target itself (a script's managed fields are not reached this way).
bool BindLegacyObjectReferenceField(Object& target, const char* attribute, void*& targetPtr, int32_t& kind)
{
    TypeTree temporary(kMemTempAlloc);
    const TypeTree* tree = LegacyBinderTreeOf(target, temporary);
    const int32_t node = FindLegacyFieldNode(*tree, attribute);
    if (node < 0)
        return false;
    const int32_t offset = tree->GetByteOffset(static_cast<size_t>(node));
    // Such an offset cannot be added to the object's address below, so the field stays unbound.
    if (offset == -1 || (static_cast<uint32_t>(offset) & kLegacyManagedOffsetBit) != 0)
        return false;
    const char* typeName = tree->GetTypeName(tree->m_Nodes[static_cast<size_t>(node)]);
    if (std::strcmp(typeName, "PPtr<Material>") == 0)
        kind = kLegacyBindMaterialPPtr;
    else if (std::strcmp(typeName, "PPtr<Sprite>") == 0)
        kind = kLegacyBindSpritePPtr;
    else
        return false;
    // An address inside the target, valid only as long as that object lives.
    targetPtr = reinterpret_cast<char*>(&target) + offset;
    return true;
}

bool IsFlagged(const dynamic_array<Transform*>& flagged, const Transform* transform)
{
    for (const Transform* t : flagged)
        if (t == transform)
            return true;
    return false;
}

void CollectAnimatedTransforms(Transform& transform, const dynamic_array<Transform*>& flagged, dynamic_array<Transform*>& out)
{
    // Each branch stops at its first flagged transform: if A and its child B are both flagged,
    // only A is listed.
    if (IsFlagged(flagged, &transform))
    {
        out.push_back(&transform);
        return;
    }
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            CollectAnimatedTransforms(*child, flagged, out);
}
}

namespace
{
// Only borrowed: whoever sets it keeps it alive and resets it. While it is null, material values
// are not written.
ILegacyRendererAccess* s_LegacyRendererAccessInstance = nullptr;
}

void SetLegacyRendererAccess(ILegacyRendererAccess* access)
{
    s_LegacyRendererAccessInstance = access;
}

ILegacyRendererAccess* GetLegacyRendererAccess()
{
    return s_LegacyRendererAccessInstance;
}

uint32_t LegacyCurveKeyHash(const char* path, const char* attribute)
{
    const char* p = path != nullptr ? path : "";
    const char* a = attribute != nullptr ? attribute : "";
    // Every key mixes in the Transform class ID, whatever its own class.
    uint32_t hash = XXH32(p, std::strlen(p), kLegacyKeySeed) ^ static_cast<uint32_t>(GetClassType(kClassRow_Transform)->persistentTypeID) ^
                    XXH32(a, std::strlen(a), kLegacyKeySeed);
    // 0 and 1 are the set's own markers.
    return hash < 2 ? 2 : hash;
}

// The class ID in the hash is the same for all keys and the script is not hashed, so keys that
// differ only there share a hash and are told apart here.
bool LegacyCurveKeyEqual::operator()(const LegacyCurveKey& a, const LegacyCurveKey& b) const
{
    return a.hash == b.hash && a.classType == b.classType && SameLegacyKeyText(a.path, b.path) && SameLegacyKeyText(a.attribute, b.attribute) &&
           a.script == b.script;
}

int32_t InsertLegacyCurveKey(LegacyCurveKeySet& set, const LegacyCurveKey& key)
{
    bool inserted = false;
    // The size before the insertion is the index offered for a new key, so keys added to an empty
    // set count 0, 1, 2. The answer is read back from the bucket, which holds the index that
    // counts.
    const int32_t next = static_cast<int32_t>(set.size());
    LegacyCurveKeySet::Bucket* bucket = set.Insert(key, next, &inserted);
    return bucket != nullptr ? bucket->value : -1;
}

bool BindLegacyCurveTarget(const TypeDescriptor* classType, Object& target, const char* attribute, void*& targetPtr, int32_t& kind)
{
    // Cleared first, so a failed binding leaves no stale target behind.
    targetPtr = nullptr;
    kind = kUnbound;
    const char* text = attribute != nullptr ? attribute : "";
    if (classType == GetClassType(kClassRow_Transform))
    {
        Transform& transform = static_cast<Transform&>(target);
        struct TransformAttribute
        {
            const char* name;
            int32_t kind;
        };
        static const TransformAttribute kAttributes[] = {{"m_LocalPosition", kLegacyBindPosition}, {"m_LocalScale", kLegacyBindScale},
            {"m_LocalRotation", kLegacyBindRotation}, {"m_LocalEuler", kLegacyBindEuler}};
        for (const TransformAttribute& entry : kAttributes)
            if (std::strcmp(text, entry.name) == 0)
            {
                // The local values live in the hierarchy's slots: the record names the transform itself.
                targetPtr = &transform;
                kind = entry.kind;
                return true;
            }
    }
    else if (classType == GetClassType(kClassRow_Material))
    {
        // Material text is parsed and not looked up as a field; if parsing fails, the later steps
        // are not tried.
        if (BindMaterialAttribute(text, targetPtr, kind))
            return true;
        targetPtr = nullptr;
        kind = kUnbound;
        return false;
    }
    else if (classType == GetClassType(kClassRow_GameObject) && std::strcmp(text, "m_IsActive") == 0)
    {
        // The pointer stays null, since the active state is reached through the object itself,
        // which BindLegacyCurves stores in the record. Other attributes of a GameObject go on to
        // the field lookups.
        kind = kBindGameObjectActive;
        return true;
    }
    // The property table has priority; a reference field is considered only when the table offers
    // nothing.
    if (BindSerializedField(target, classType, text, targetPtr, kind))
        return true;
    if (BindLegacyObjectReferenceField(target, text, targetPtr, kind))
        return true;
    targetPtr = nullptr;
    kind = kUnbound;
    return false;
}

void BindLegacyCurves(const LegacyCurveKeySet& set, Transform& root, dynamic_array<LegacyBoundCurve>& curves,
    dynamic_array<Transform*>& animatedTransforms)
{
    curves.clear();
    // One default record per key. Each early return in the loop below leaves the key's record in
    // that state, for CompactLegacyBoundCurves to remove.
    curves.resize(set.size(), LegacyBoundCurve{});
    animatedTransforms.clear();
    // The transforms marked as animated by this binding (kept beside the hierarchy, not in its flag words).
    dynamic_array<Transform*> flagged(kMemTempAlloc);
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    const TypeDescriptor* transformType = GetClassType(kClassRow_Transform);
    set.ForEach([&](const LegacyCurveKeySet::Bucket& entry) {
        const LegacyCurveKey& key = entry.key;
        // Keys dropped by an earlier compaction hold -1 and are passed over.
        if (entry.value < 0 || static_cast<size_t>(entry.value) >= curves.size())
            return;
        LegacyBoundCurve& record = curves[static_cast<size_t>(entry.value)];
        // An empty path names the root itself, any other is searched from the root.
        Transform* transform = (key.path == nullptr || key.path[0] == '\0') ? &root : root.Find(key.path);
        if (transform == nullptr)
            return;
        ResolvedBinding bound;
        GameObject* gameObject = transform->GetGameObjectPtr();
        // Stays null for classes other than the built-in ones below; those are left to the
        // registry.
        Object* target = nullptr;
        if (key.classType == GetClassType(kClassRow_GameObject))
            target = gameObject;
        else if (key.classType == GetClassType(kClassRow_Animator))
            return;  // legacy curves never drive animators
        else if (key.classType == transformType)
            target = transform;
        else if (key.classType == GetClassType(kClassRow_Material))
            target = gameObject != nullptr ? gameObject->QueryComponentByType(GetClassType(kClassRow_Renderer)) : nullptr;
        if (target != nullptr)
        {
            if (!BindLegacyCurveTarget(key.classType, *target, key.attribute, bound.targetPtr, bound.kind))
                return;
            bound.targetObject = target;
        }
        else
        {
            // For the three built-in classes a null target means that the object is missing, such
            // as a material curve on an object without a renderer. The key then stays unbound and
            // does not go to the registry.
            const bool generic = key.classType != GetClassType(kClassRow_GameObject) && key.classType != transformType &&
                                 key.classType != GetClassType(kClassRow_Material);
            if (!generic || registry == nullptr)
                return;
            GenericBinding binding;
            registry->CreateGenericBinding(core::string(key.path != nullptr ? key.path : "", kMemTempAlloc), key.classType,
                key.script != nullptr ? key.script->GetInstanceID() : 0, core::string(key.attribute != nullptr ? key.attribute : "", kMemTempAlloc),
                false, binding);
            // A binding without an object is refused too, because the steps below need one.
            if (registry->ResolveFloatBinding(binding, *transform, bound) == nullptr || bound.kind == kUnbound || bound.targetObject == nullptr)
                return;
        }
        // Only the local position, rotation, Euler and scale attributes mark a transform, and the
        // search keeps each one in the list once, even when several curves drive it.
        if (bound.targetObject != nullptr && bound.targetObject->GetTypeDescriptor()->IsDerivedFrom(transformType) &&
            IsTransformAttribute(key.attribute) && !IsFlagged(flagged, static_cast<Transform*>(bound.targetObject)))
            flagged.push_back(static_cast<Transform*>(bound.targetObject));
        record.binding = bound;
        record.targetInstanceID = bound.targetObject != nullptr ? bound.targetObject->GetInstanceID() : 0;
    });
    // Must follow the loop, since it needs the complete list of marks. The result comes in
    // hierarchy order, whatever the order of the keys.
    CollectAnimatedTransforms(root, flagged, animatedTransforms);
}

void CompactLegacyBoundCurves(LegacyCurveKeySet& set, dynamic_array<LegacyBoundCurve>& curves)
{
    // Without keys no index can refer to a record, so all of them go.
    if (set.size() == 0)
    {
        curves.clear();
        return;
    }
    dynamic_array<int32_t> remap(kMemTempAlloc);
    // Old index to new, -1 for dropped records: bound, unbound, bound gives 0, -1, 1, so the key
    // that held 2 now holds 1.
    remap.resize(curves.size(), -1);
    size_t kept = 0;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        if (curves[i].binding.kind == kUnbound)
            continue;
        remap[i] = static_cast<int32_t>(kept);
        // Moves records within the same array; kept does not pass i, so no record is overwritten
        // before it is read.
        curves[kept++] = curves[i];
    }
    curves.resize_uninitialized(kept);
    // The set hands out its buckets read-only; the index is the only part changed, the key (and so the
    // bucket's place) stays.
    set.ForEach([&](const LegacyCurveKeySet::Bucket& entry) {
        int32_t& index = const_cast<int32_t&>(entry.value);
        // An index that is already -1 stays -1, so compacting again does no harm to dropped keys.
        index = (index >= 0 && static_cast<size_t>(index) < remap.size()) ? remap[static_cast<size_t>(index)] : -1;
    });
}

// Answers whether the value was handed on; false means that the binding cannot take a float or its
// material is not available now.
bool SetLegacyBoundValue(const LegacyBoundCurve& curve, float value)
{
    const ResolvedBinding& bound = curve.binding;
    // For material curves bound.kind is the whole packed word, so the range test further down
    // needs the kind taken out of it.
    const int32_t kind = LegacyKindOf(bound.kind);
    // An object-reference field takes no float.
    if (bound.customBinding == nullptr && (bound.kind == kLegacyBindMaterialPPtr || bound.kind == kLegacyBindSpritePPtr))
        return false;
    // A custom binding takes the value whatever its kind. A packed material word is at least as
    // large as the kind in its low bits, so it does not slip in here as a plain kind.
    if (bound.customBinding != nullptr || (bound.kind < kLegacyBindMaterialFloat && bound.kind >= 0))
    {
        SetBoundFloatValue(bound, value);
        return true;
    }
    if (kind < kLegacyBindMaterialFloat || kind > kLegacyBindMaterialScaleOffset)
        return false;
    ILegacyRendererAccess* renderers = GetLegacyRendererAccess();
    const size_t index = BindingTargetToIndex(bound);
    // The slot was not checked when the curve was bound, so the count is compared on each write:
    // slot 2 needs at least three materials.
    if (renderers == nullptr || bound.targetObject == nullptr ||
        static_cast<size_t>(renderers->GetMaterialCount(*bound.targetObject)) < index + 1)
        return false;
    Material* material = renderers->GetInstantiatedMaterial(*bound.targetObject, static_cast<int32_t>(index));
    if (material == nullptr)
        return false;
    FastPropertyName name;
    // The property name was turned into its ID at binding time, so no text is looked up on each
    // write.
    name.index = LegacyMaterialPropertyOf(bound.kind);
    const int32_t component = LegacyMaterialComponentOf(bound.kind);
    switch (kind)
    {
    case kLegacyBindMaterialFloat: material->SetFloat(name, value); break;
    case kLegacyBindMaterialVectorComponent: material->SetColorComponent(name, component, value); break;
    // Components 0 and 1 are the scale's x and y, 2 and 3 the offset's, as BindMaterialAttribute
    // numbered them.
    default: material->SetTextureScaleOffsetComponent(name, component, value); break;
    }
    return true;
}
