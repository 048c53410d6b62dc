/*
 * Turns a type tree into a compact lookup table of the fields that animation curves can write, and
 * resolves curve bindings against it. The build walks the nodes once, hashes each dotted path,
 * keeps the nodes of a bindable kind and copies them, sorted, into a single block. That order is
 * what the binary search relies on when a binding's attribute hash is looked up. A match becomes
 * an address inside the caller's data plus the value type the curve must deliver.
 */
#include "Runtime/Animation/BindablePropertyTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

namespace
{
// Meta flags of a type-tree node that matter here.
constexpr uint32_t kNotAnimatableFlag = 0x800000;
constexpr uint32_t kTreatIntegerAsBooleanFlag = 0x100;
constexpr uint32_t kManagedOffsetBit = 0x80000000u;

int32_t KindOfNode(const char* typeName, uint32_t metaFlags, bool enumField)
{
    if (std::strcmp(typeName, "float") == 0)
        return kBindFloat;
    if (std::strcmp(typeName, "bool") == 0)
        return kBindBool;
    if (std::strcmp(typeName, "UInt8") == 0 && (metaFlags & kTreatIntegerAsBooleanFlag) != 0)
        return kBindBool;
    if (std::strcmp(typeName, "int") == 0)
        return enumField ? kBindEnum : kBindInt;
    return kUnbound;
}
}

const BindableProperty* BindablePropertyTable::Find(uint32_t attributeHash) const
{
    const BindableProperty* first = entries;
    const BindableProperty* last = entries + count;
    // Yields the first entry whose hash is not below the wanted one, so the equality test below is
    // still needed. If hashes repeat, the field that comes first in the tree wins, as the sort
    // keeps tree order.
    const BindableProperty* found =
        std::lower_bound(first, last, attributeHash, [](const BindableProperty& p, uint32_t hash) { return p.attributeHash < hash; });
    return found != last && found->attributeHash == attributeHash ? found : nullptr;
}

BindablePropertyTable* BuildBindablePropertyTable(const TypeTree& tree, const TypeDescriptor* type, const void* managedClass,
    const ScriptFieldQueries* scripts)
{
    dynamic_array<BindableProperty> found(kMemTempAlloc);
    // Running CRC state per level: a node continues its parent's state over "." and its own name.
    uint32_t states[256];
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        const char* name = tree.GetFieldName(node);
        uint32_t state = CRC32Begin();
        // A level 1 node starts a fresh hash, so the root's name is not part of the path. A child
        // x of a level 1 field pos hashes as pos.x.
        if (node.m_Level > 1)
            state = CRC32Feed(states[node.m_Level - 1], ".", 1);
        state = CRC32Feed(state, name, std::strlen(name));
        // Stored before the filters below, because a skipped node can still be the parent of a
        // bindable one.
        states[node.m_Level] = state;

        const int32_t stored = tree.GetByteOffset(i);
        // -1 has bit 31 set as well, so it has to be ruled out before that bit is read as the
        // managed mark.
        if (stored == -1 || (node.m_MetaFlag & kNotAnimatableFlag) != 0)
            continue;
        const bool managedOffset = (static_cast<uint32_t>(stored) & kManagedOffsetBit) != 0;
        if (managedOffset != (scripts != nullptr))
            continue;
        // A stored 0x80000010 becomes offset 16.
        const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(stored) & ~kManagedOffsetBit);
        const bool topLevel = node.m_Level == 1;
        const bool enumField = scripts != nullptr && topLevel && scripts->isEnum != nullptr && scripts->isEnum(scripts->context, name);
        BindableProperty property{CRC32End(state), offset, KindOfNode(tree.GetTypeName(node), node.m_MetaFlag, enumField), nullptr};
        if (property.kind == kUnbound && scripts != nullptr && topLevel && scripts->objectFieldType != nullptr)
            if (const TypeDescriptor* objectType = scripts->objectFieldType(scripts->context, name))
            {
                property.kind = kBindObjectReference;
                property.objectType = objectType;
            }
        if (property.kind != kUnbound)
            found.push_back(property);
    }
    std::stable_sort(found.begin(), found.end(), [](const BindableProperty& a, const BindableProperty& b) { return a.attributeHash < b.attributeHash; });

    const size_t count = found.size();
    // The struct already holds one entry: three fields add room for two more, and an empty table
    // adds none.
    const size_t size = sizeof(BindablePropertyTable) + (count > 0 ? count - 1 : 0) * sizeof(BindableProperty);
    auto* table = static_cast<BindablePropertyTable*>(ORVAN_MALLOC_ALIGNED(kMemAnimation, size, alignof(BindablePropertyTable)));
    if (table == nullptr)
        return nullptr;
    table->managedClass = managedClass;
    table->type = type;
    table->count = static_cast<uint32_t>(count);
    if (count != 0)
        std::memcpy(table->entries, found.data(), count * sizeof(BindableProperty));
    return table;
}

void DestroyBindablePropertyTable(BindablePropertyTable* table)
{
    if (table != nullptr)
        ORVAN_FREE(kMemAnimation, table);
}

const TypeDescriptor* BindTableProperty(const BindablePropertyTable& table, const GenericBinding& binding, Object& component, void* base,
    ResolvedBinding& out)
{
    const BindableProperty* property = table.Find(binding.attribute);
    if (property == nullptr)
    {
        // Only the kind is reset here; the other members of out stay as the caller left them.
        out.kind = kUnbound;
        return nullptr;
    }
    out.targetObject = &component;
    out.targetPtr = static_cast<char*>(base) + property->offset;
    out.kind = property->kind;
    const TypeDescriptor* type = nullptr;
    if (binding.isPPtrCurve == 0)
    {
        if (property->kind == kBindInt || property->kind == kBindEnum)
            type = GetMessageParameterType(kParameterType_int);
        else if (property->kind == kBindBool)
            type = GetMessageParameterType(kParameterType_bool);
        else if (property->kind == kBindFloat)
            type = GetMessageParameterType(kParameterType_float);
    }
    else if (property->kind == kBindObjectReference)
    {
        type = property->objectType;
    }
    // The type is null when curve and field disagree, such as a float curve on an object
    // reference. The target set above is then cleared, and only customBinding survives.
    if (type == nullptr)
        out = ResolvedBinding{nullptr, kUnbound, out.customBinding, nullptr};
    return type;
}
