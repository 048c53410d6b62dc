/*
 * Matches the fields a class asks for against a stored type tree and works out where their bytes
 * lie. After SetupConvertingRead the first field opened is the root; later ones are looked up
 * among the children of the entry on top of m_Fields. A successful begin pushes an entry that
 * EndField or EndArray must pop, while an absent field pushes nothing. Entries remember their last
 * matched child, so requests in stored order only move forward, and others go through a name index
 * kept per depth. Arrays add a cursor that turns repeated requests for the element node into
 * successive elements.
 */
#include "Runtime/Serialize/ConvertingReadTransfer.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
constexpr uint32_t kNoNode = UINT32_MAX;

// Aligned nodes are excluded even when their byte size is known: the padding depends on where a
// node starts, so elements could not be located by index times size.
bool HasFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}

// The search walks node indices of the one stored tree: cheaper than iterators, which the
// compiler copies through memory.
uint32_t FirstChildOf(const TypeTree& tree, uint32_t node)
{
    // Nodes are stored parent first, so a first child can only be the very next node, one level
    // deeper.
    const size_t next = size_t(node) + 1;
    if (next < tree.m_Nodes.size() && tree.m_Nodes[next].m_Level == tree.m_Nodes[node].m_Level + 1)
        return static_cast<uint32_t>(next);
    return kNoNode;
}

uint32_t NextSiblingOf(const TypeTree& tree, uint32_t node)
{
    const uint8_t level = tree.m_Nodes[node].m_Level;
    // Deeper nodes are descendants and are passed over; a shallower one ends the parent's
    // children. With levels 0, 1, 2, 2, 1, the next sibling of node 1 is node 4.
    for (size_t i = size_t(node) + 1; i < tree.m_Nodes.size(); ++i)
    {
        const uint8_t other = tree.m_Nodes[i].m_Level;
        if (other == level)
            return static_cast<uint32_t>(i);
        if (other < level)
            break;
    }
    return kNoNode;
}
}

ConvertingReadTransfer::ConvertingReadTransfer()
    : m_Fields(kMemSerialization)
    , m_ArrayCursors(kMemSerialization)
{
    m_Fields.reserve(64);
    m_ArrayCursors.reserve(64);
}

// m_ChildIndexes keeps its old slots: new entries start with indexed false, so a slot is rebuilt
// before it is used again. The tree is held by pointer and must outlive the read.
void ConvertingReadTransfer::SetupConvertingRead(TypeTreeIterator storedRoot, CacheReaderBase& cacher, size_t start, size_t size, uint32_t options,
                                                 MemLabelId label)
{
    m_StoredRoot = storedRoot;
    m_StoredTree = storedRoot.GetTree();
    m_Options = options;
    m_Label = label;
    m_BasePosition = start;
    m_End = start + size;
    m_Fields.clear();
    m_ArrayCursors.clear();
    m_Reader.Init(cacher, start, size);
}

int32_t ConvertingReadTransfer::ReadStoredInt32(size_t position)
{
    int32_t value = 0;
    m_Reader.ReadAt(position, value);
    return value;
}

size_t ConvertingReadTransfer::SkipStoredField(TypeTreeIterator node, size_t position, bool swap)
{
    const TypeTreeNode& stored = node.GetNode();
    if (PastEnd(position))
        return position;
    if (stored.m_ByteSize == -1 || (stored.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
    {
        if (stored.m_IsArray)
        {
            int32_t count = ReadStoredInt32(position);
            if (swap)
                SwapValue(count);
            position += 4;
            if (count < 0)
                count = 0;
            // An array node's first child describes the size, the second describes each element.
            const TypeTreeIterator sizeNode = node.FirstChild();
            const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.NextSibling();
            if (!element.IsNull())
            {
                if (HasFixedSize(element.GetNode()))
                {
                    // Widened to 64 bits first: 1,073,741,824 elements of 4 bytes would wrap to 0
                    // in 32 bits.
                    position += static_cast<uint64_t>(count) * static_cast<uint32_t>(element.GetNode().m_ByteSize);
                }
                else
                {
                    for (int32_t i = 0; i < count && !PastEnd(position) && !m_Reader.HadError(); ++i)
                    {
                        const size_t next = SkipStoredField(element, position, swap);
                        // Elements that take no bytes all take none: stop rather than count them.
                        if (next == position)
                            break;
                        position = next;
                    }
                }
            }
        }
        else
        {
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && !PastEnd(position); child = child.NextSibling())
                position = SkipStoredField(child, position, swap);
        }
    }
    else
    {
        position += static_cast<uint32_t>(stored.m_ByteSize);
    }
    // Padding follows the data and is worked out on the absolute position, not the offset within
    // the object: 13 becomes 16, and 16 stays.
    if (stored.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~size_t(3);
    return position;
}

inline size_t ConvertingReadTransfer::SkipChild(uint32_t child, size_t position, bool swap)
{
    // Plain fixed-size fields (most of them) are skipped here without the full walk.
    const TypeTreeNode& node = m_StoredTree->m_Nodes[child];
    // Must agree with SkipStoredField. A position past the end goes there too and comes back
    // unchanged.
    if (node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0 && !PastEnd(position))
        return position + static_cast<uint32_t>(node.m_ByteSize);
    return SkipStoredField(TypeTreeIterator(m_StoredTree, child), position, swap);
}

// typeName is kept as a pointer, so the string must live until the field is closed. Growing
// m_Fields can move its entries, so a reference to one must not be used after this call.
inline bool ConvertingReadTransfer::PushField(uint32_t node, const char* typeName, size_t position)
{
    // Written member by member: building the entry aside and copying it stalls on the copy.
    FieldEntry* entry = m_Fields.emplace_back_uninitialized();
    if (entry == nullptr)
        return false;
    entry->node = node;
    entry->wantedType = typeName;
    entry->position = position;
    // The first child starts where its parent does, so the search begins with nothing skipped.
    entry->cachedChild = FirstChildOf(*m_StoredTree, node);
    entry->cachedPosition = position;
    entry->cachedOrdinal = 0;
    entry->expectedVersion = 1;
    entry->indexed = false;
    return true;
}

// Any result but kFieldAbsent leaves an entry open for the caller to close, even
// kFieldNeedsConversion without a converter.
int ConvertingReadTransfer::BeginFieldImpl(const char* name, const char* typeName, ConversionFunction* conversion, bool acceptAnyType,
    const FormerFieldNames* formerNames)
{
    if (conversion != nullptr)
        *conversion = nullptr;

    if (m_Fields.empty())
    {
        // A different root name is only reported; the read goes on with the stored root.
        if (std::strcmp(name, m_StoredRoot.Name()) != 0)
            ErrorString("name != m_OldBaseType.Name()");
        return PushField(static_cast<uint32_t>(m_StoredRoot.GetIndex()), typeName, m_BasePosition) ? kFieldMatches : kFieldAbsent;
    }

    const TypeTree& tree = *m_StoredTree;
    FieldEntry& parent = m_Fields.back();
    const bool swap = NeedsSwap();
    uint32_t match = kNoNode;
    size_t position = parent.cachedPosition;
    if (!parent.indexed)
    {
        // First search: onward from the last match, so fields asked for in stored order are found
        // without going back.
        uint32_t ordinal = parent.cachedOrdinal;
        // The walk starts at the last match itself, so asking for the same name again finds the
        // same child, which array elements rely on. With 4-byte a, b and c stored from 100, asking
        // for a and then c skips a and b and gives 108.
        for (uint32_t child = parent.cachedChild; child != kNoNode; child = NextSiblingOf(tree, child), ++ordinal)
        {
            const TypeTreeNode& node = tree.m_Nodes[child];
            if (TypeTreeNamesEqual(tree.GetFieldName(node), name))
            {
                match = child;
                parent.cachedChild = match;
                parent.cachedPosition = position;
                parent.cachedOrdinal = ordinal;
                break;
            }
            position = SkipChild(child, position, swap);
        }
    }
    if (match == kNoNode && !FindIndexedChild(name, swap, match, position, formerNames))
        return kFieldAbsent;

    // An element of an array: locate element number counter.
    if (tree.m_Nodes[parent.node].m_IsArray && match != FirstChildOf(tree, parent.node) && !m_ArrayCursors.empty())
    {
        // The position is that of element 0 here, and the parent's cached position stays there:
        // the element's offset goes into the local copy only.
        ArrayCursor& cursor = m_ArrayCursors.back();
        const int32_t index = cursor.counter;
        const TypeTreeNode& element = tree.m_Nodes[match];
        if (HasFixedSize(element))
        {
            // With 12-byte elements from 104, element 3 lies at 104 + 36 = 140.
            position += static_cast<uint64_t>(index) * static_cast<uint32_t>(element.m_ByteSize);
        }
        else
        {
            int32_t from = 0;
            // Going forward resumes at the last element located; an earlier index is walked again
            // from element 0.
            if (cursor.cachedPosition >= 0 && index >= cursor.cachedIndex)
            {
                from = cursor.cachedIndex;
                position = static_cast<size_t>(cursor.cachedPosition);
            }
            for (int32_t i = from; i < index && !PastEnd(position); ++i)
                position = SkipStoredField(TypeTreeIterator(&tree, match), position, swap);
            cursor.cachedIndex = index;
            cursor.cachedPosition = static_cast<int64_t>(position);
        }
        // Elements read in order therefore need no SetArrayElementIndex.
        ++cursor.counter;
    }

    if (!PushField(match, typeName, position))
        return kFieldAbsent;

    const TypeTreeNode& stored = tree.m_Nodes[match];
    if (acceptAnyType || TypeTreeNamesEqual(tree.GetTypeName(stored), typeName))
    {
        if (stored.m_ByteSize == -1)
            return kFieldMatches;
        return HasFixedSize(stored) ? kFieldMatchesFixedSize : kFieldMatches;
    }
    // This can stay null; TransferValue then leaves the value as it was but still closes the
    // entry.
    if (conversion != nullptr)
        *conversion = FindConverter(tree.GetTypeName(stored), typeName);
    return kFieldNeedsConversion;
}


// With a, b and c as above, asking for b after c builds the index, finds ordinal 1 before the
// cached ordinal 2, and falls back to it at 104. A failed search leaves the cached match alone.
bool ConvertingReadTransfer::FindIndexedChild(const char* name, bool swap, uint32_t& match, size_t& position,
    const FormerFieldNames* formerNames)
{
    FieldEntry& parent = m_Fields.back();
    // One slot per depth is enough: a single field is open at each depth, and deeper fields use
    // other slots.
    const size_t depth = m_Fields.size() - 1;
    if (!parent.indexed)
    {
        // Asked for out of stored order: from here on this parent's children are found by name.
        if (m_ChildIndexes.size() <= depth)
            m_ChildIndexes.resize(depth + 1);
        m_ChildIndexes[depth].Build(*m_StoredTree, parent.node, parent.position);
        parent.indexed = true;
    }

    StoredChildIndex& index = m_ChildIndexes[depth];
    const uint32_t first = index.FindFirst(name);
    uint32_t found = first;
    // Among children of the same name, one at or after the last match is preferred; the first is
    // the fallback.
    while (found != StoredChildIndex::kNone && found < parent.cachedOrdinal)
        found = index.NextSameName(found);
    // Second search: from the first child, also under the field's former names. The current name
    // is looked for among all children first, so it wins over a former one stored beside it.
    if (found == StoredChildIndex::kNone)
    {
        // Registered renames are looked up by the parent's wanted type, so SetCurrentTypeName on
        // the parent changes which ones apply.
        const RenamedFieldSet* registered = FindRenamedFields(parent.wantedType, name);
        const bool ownNames = formerNames != nullptr && formerNames->isFormerName != nullptr;
        found = first;
        for (uint32_t i = 0; i < index.Count() && found == StoredChildIndex::kNone && (registered != nullptr || ownNames); ++i)
        {
            const char* storedName = index.Name(i);
            if ((registered != nullptr && IsRenamedFieldIn(*registered, storedName))
                || (ownNames && formerNames->Matches(storedName)))
                found = i;
        }
        if (found == StoredChildIndex::kNone)
            return false;
    }
    match = index.Child(found);
    position = IndexedChildPosition(index, found, swap);
    parent.cachedChild = match;
    parent.cachedPosition = position;
    parent.cachedOrdinal = found;
    return true;
}

// Positions are filled in on demand and kept, so later requests need not skip the same children
// again. The list must already hold the first child's start; reaching ordinal 3 from there skips
// children 0, 1 and 2.
size_t ConvertingReadTransfer::IndexedChildPosition(StoredChildIndex& index, uint32_t ordinal, bool swap)
{
    while (index.positions.size() <= ordinal)
    {
        const size_t last = index.positions.size() - 1;
        index.positions.push_back(SkipChild(index.Child(static_cast<uint32_t>(last)), index.positions[last], swap));
    }
    return index.positions[ordinal];
}

bool ConvertingReadTransfer::BeginArray(const char* name, const char* typeName, int32_t& count)
{
    if (BeginFieldImpl(name, typeName, nullptr, true) == kFieldAbsent)
        return false;
    // Stays 0, an empty array, when the size is absent or has no converter.
    int32_t stored = 0;
    TransferValue(stored, "size", "int");
    count = stored;
    // The size field is closed again by now, so the top entry is the array's own. Position -1
    // means no element has been located yet.
    m_ArrayCursors.push_back(ArrayCursor{0, -1, INT32_MAX, m_Fields.size() - 1});
    return true;
}

void ConvertingReadTransfer::SetArrayElementIndex(int32_t index)
{
    if (!m_ArrayCursors.empty())
        m_ArrayCursors.back().counter = index;
}

// Call only after BeginArray returned true and with the elements closed: the innermost cursor and
// the top field must belong to the same array.
void ConvertingReadTransfer::EndArray()
{
    if (!m_ArrayCursors.empty())
        m_ArrayCursors.resize_uninitialized(m_ArrayCursors.size() - 1);
    EndField();
}

// Applies to the open field alone, so it must come after the field is opened and before
// StoredVersionIsCurrent is asked.
void ConvertingReadTransfer::SetVersion(int16_t version)
{
    if (!m_Fields.empty())
        m_Fields.back().expectedVersion = version;
}

void ConvertingReadTransfer::SetCurrentTypeName(const char* typeName)
{
    if (!m_Fields.empty())
        m_Fields.back().wantedType = typeName;
}

bool ConvertingReadTransfer::StoredVersionIs(int version) const
{
    return !m_Fields.empty() && StoredNode(m_Fields.back()).m_Version == version;
}

bool ConvertingReadTransfer::StoredVersionAtMost(int version) const
{
    return !m_Fields.empty() && StoredNode(m_Fields.back()).m_Version <= version;
}

// A class that never calls SetVersion is compared against version 1.
bool ConvertingReadTransfer::StoredVersionIsCurrent() const
{
    return !m_Fields.empty() && StoredNode(m_Fields.back()).m_Version == m_Fields.back().expectedVersion;
}

TypeTreeIterator ConvertingReadTransfer::CurrentNode() const
{
    return m_Fields.empty() ? TypeTreeIterator() : TypeTreeIterator(m_StoredTree, m_Fields.back().node);
}

// -1 means a variable size, but also that no field is open.
int32_t ConvertingReadTransfer::CurrentNodeByteSize() const
{
    return m_Fields.empty() ? -1 : StoredNode(m_Fields.back()).m_ByteSize;
}

size_t ConvertingReadTransfer::ArrayDataStart() const
{
    // Elements follow the array's 4-byte "size".
    if (m_ArrayCursors.empty())
        return CurrentFieldPosition();
    // Uses the array's own entry, not the top one, so the answer holds while an element is open.
    // An array at 200 has its elements from 204.
    return m_Fields[m_ArrayCursors.back().fieldIndex].position + 4;
}

// Runs to the end of the object, not of the array, so it is an upper bound: with the end at 300
// and elements from 204, 96 bytes leave room for at most 24 four-byte elements.
size_t ConvertingReadTransfer::BytesLeft() const
{
    const size_t start = ArrayDataStart();
    return start < m_End ? m_End - start : 0;
}

// Bytes arrive in stored order; swapping them is left to the caller.
bool ConvertingReadTransfer::ReadAt(size_t position, void* destination, size_t byteCount)
{
    m_Reader.SetPosition(position);
    m_Reader.ReadBlock(destination, byteCount);
    return !m_Reader.HadError();
}

// An absent reference keeps its old ID.
void TransferPPtr(ConvertingReadTransfer& transfer, int32_t& instanceID, const char* name, const char* typeName, uint32_t)
{
    if (transfer.BeginField(name, typeName, true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    LocalSerializedObjectIdentifier stored;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    transfer.EndField();
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        // Set first, so without a manager the ID is 0 and not the old one.
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
    else
    {
        // m_PathID was read as well but has no use here; the whole ID is in m_FileID.
        instanceID = stored.localSerializedFileIndex;
    }
}
