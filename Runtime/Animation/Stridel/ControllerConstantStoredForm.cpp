// The type tree of the controller constant and its converting read (data laid out by another stored tree),
// over the shared field lists; the conversions of older state and blend-tree node layouts.
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Animation/Stridel/ControllerConstantFields.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Animation/Stridel/ValueArrayTransfer.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace stridel
{
namespace controller_stored_detail
{
// Passed only for the Vector2f elements of a plain array; scalar and record elements pass 0 in the
// same place.
constexpr uint32_t kControllerVectorElementFlag = 0x200000;

// Decides which branch of PlainArray and ReadPlainElement an element type takes. A type added here
// also needs a name in ScalarTypeName, or its elements would be described and looked up with a
// null type name.
template<class T>
constexpr bool kIsControllerScalar = std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>;

// These names are written into the type tree and asked for again by the converting read, so both
// sides have to take them from here.
template<class T>
const char* ScalarTypeName()
{
    if constexpr (std::is_same_v<T, uint32_t>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else
        return nullptr;
}

// Describes the stored layout without touching data: VisitControllerFields calls one method per
// field, and each emits nodes from the static type and the field name. Counts and pointers are
// ignored, so an empty array or a null pointer gets the same nodes as a filled one. Each
// BeginField needs its EndField before the next sibling.
class ControllerTypeTreeVisitor
{
public:
    explicit ControllerTypeTreeVisitor(TypeTreeBuilderTransfer& transfer) : m_Transfer(transfer) {}

    template<class T>
    void Value(T& value, const char* name)
    {
        m_Transfer.Transfer(value, name);
    }
    void Align() { m_Transfer.Align(); }
    void Version(int version) { m_Transfer.SetVersion(version); }
    template<class T>
    void Inline(T& record, const char* name)
    {
        m_Transfer.BeginField(name, ControllerRecordName<T>::kName, nullptr, 0);
        VisitControllerFields(*this, record);
        m_Transfer.EndField();
    }
    // The pointer has no parameter name because only T matters: the target is described in place,
    // as a "data" child of the "OffsetPtr" node.
    template<class T>
    void Record(OffsetPtr<T>&, const char* name)
    {
        m_Transfer.BeginField(name, "OffsetPtr", nullptr, 0);
        DescribeRecord<T>("data");
        m_Transfer.EndField();
    }
    // One "data" element stands for the whole array, whatever its length. The local null pointer
    // exists only to select T for Record.
    template<class T>
    void RecordArray(uint32_t&, OffsetPtr<OffsetPtr<T>>&, const char* name)
    {
        BeginVector(name);
        OffsetPtr<T> element;
        Record(element, "data");
        EndVector();
    }
    template<class T>
    void PlainArray(uint32_t&, OffsetPtr<T>&, const char* name)
    {
        BeginVector(name);
        if constexpr (kIsControllerScalar<T>)
        {
            m_Transfer.TransferValue("data", ScalarTypeName<T>(), nullptr, 4, 0);
        }
        else if constexpr (std::is_same_v<T, Vector2>)
        {
            m_Transfer.BeginField("data", "Vector2f", nullptr, kControllerVectorElementFlag);
            m_Transfer.TransferValue("x", "float", nullptr, 4, 0);
            m_Transfer.TransferValue("y", "float", nullptr, 4, 0);
            m_Transfer.EndField();
        }
        else
        {
            DescribeRecord<T>("data");
        }
        EndVector();
    }
    void Values(OffsetPtr<ValueArray>&, const char* name)
    {
        m_Transfer.BeginField(name, "OffsetPtr", nullptr, 0);
        m_Transfer.BeginField("data", "ValueArray", nullptr, 0);
        TransferValueArrayTypeTree(ValueArray{}, m_Transfer);
        m_Transfer.EndField();
        m_Transfer.EndField();
    }

    // A default record gives the field visit something to bind its references to. The recursion
    // follows types rather than pointers, so a record type that reached itself through its fields
    // would never end.
    template<class T>
    void DescribeRecord(const char* name)
    {
        m_Transfer.BeginField(name, ControllerRecordName<T>::kName, nullptr, 0);
        T record{};
        VisitControllerFields(*this, record);
        m_Transfer.EndField();
    }

private:
    // Opens two levels, the "vector" field and the "Array" inside it. EndVector closes them in the
    // opposite order, and exactly one element description belongs between the two calls.
    void BeginVector(const char* name)
    {
        m_Transfer.BeginField(name, "vector", nullptr, 0);
        m_Transfer.BeginArray("Array", "Array", nullptr, 0);
    }
    void EndVector()
    {
        m_Transfer.EndArray();
        m_Transfer.EndField();
    }

    TypeTreeBuilderTransfer& m_Transfer;
};

// One row of the older clip table. The identifier at position l of ids stands for the clip index
// indexOffset + l; ids is null while idCount is 0.
struct LeafInfoEntry
{
    uint32_t idCount = 0;
    uint32_t* ids = nullptr;
    uint32_t indexOffset = 0;
};

// Fills the records from data laid out by another tree, finding each field by name. A field the
// stored tree lacks leaves its member as it was, which is the default for a new record. m_Failed
// is set once and never cleared; afterwards pointer and array fields return before opening
// anything, while plain values are still read, so the nesting stays balanced until the visit ends.
class ControllerConvertingVisitor
{
public:
    ControllerConvertingVisitor(ConvertingReadTransfer& transfer, RuntimeBaseAllocator& alloc) : m_Transfer(transfer), m_Alloc(alloc) {}

    bool Failed() const { return m_Failed; }

    template<class T>
    void Value(T& value, const char* name)
    {
        m_Transfer.Transfer(value, name);
    }
    // Fields are found by name in the stored tree, so the align points of the current layout need
    // no step here.
    void Align() {}
    void Version(int version) { m_Transfer.SetVersion(static_cast<int16_t>(version)); }
    template<class T>
    void Inline(T& record, const char* name)
    {
        if (m_Transfer.BeginField(name, ControllerRecordName<T>::kName, true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        VisitControllerFields(*this, record);
        m_Transfer.EndField();
    }
    // m_Failed is tested before BeginField, so an early return leaves no field open. An absent
    // field keeps the pointer as it is.
    template<class T>
    void Record(OffsetPtr<T>& pointer, const char* name)
    {
        if (m_Failed || m_Transfer.BeginField(name, "OffsetPtr", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        ReadRecordData(pointer);
        m_Transfer.EndField();
    }
    // Allocates the pointer block first, then all the records, and only then reads elements, so
    // whatever the elements point to comes later in the allocator. With 3 stored elements that is
    // 24 bytes of 8-byte pointers, three records, then their nested targets. If the field is
    // absent, neither lambda runs and the current array stays.
    template<class T>
    void RecordArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& items, const char* name)
    {
        ReadStoredControllerArray(name, [&](int32_t stored) {
            // The old array is let go before the new one is placed, so a stored count of 0 ends as
            // count 0 with a null pointer. The allocator keeps the old memory.
            count = 0;
            items.Set(nullptr);
            if (stored == 0)
                return true;
            void* memory = m_Alloc.Allocate(sizeof(OffsetPtr<T>) * static_cast<uint32_t>(stored), 8);
            if (memory == nullptr)
                return false;
            // Clears the block so that a failed record allocation part way through the loop leaves
            // zero bytes, not stray offsets, in the remaining pointers.
            std::memset(memory, 0, sizeof(OffsetPtr<T>) * static_cast<uint32_t>(stored));
            items.Set(static_cast<OffsetPtr<T>*>(memory));
            count = static_cast<uint32_t>(stored);
            for (uint32_t i = 0; i < count; ++i)
            {
                T* record = NewStridelRecord<T>(m_Alloc, ControllerRecordAlignment<T>());
                if (record == nullptr)
                    return false;
                items[i].Set(record);
            }
            return true;
        }, [&](int32_t i) {
            // An element whose stored pointer field is absent keeps the default record made above,
            // not a null pointer.
            if (m_Transfer.BeginField("data", "OffsetPtr", true) == ConvertingReadTransfer::kFieldAbsent)
                return;
            ReadRecordData(items[static_cast<uint32_t>(i)]);
            m_Transfer.EndField();
        });
    }
    template<class T>
    void PlainArray(uint32_t& count, OffsetPtr<T>& items, const char* name)
    {
        ReadStoredControllerArray(name, [&](int32_t stored) {
            count = 0;
            items.Set(nullptr);
            if (stored == 0)
                return true;
            // The alignment is listed by hand and not taken from alignof(T), so a new element type
            // that needs more than 4 has to be added here.
            const size_t alignment = std::is_same_v<T, MotionNeighborList> ? 8 : 4;
            auto* elements = static_cast<T*>(m_Alloc.Allocate(sizeof(T) * static_cast<uint32_t>(stored), alignment));
            if (elements == nullptr)
                return false;
            // Constructs every element before reading, so a member missing from the stored tree
            // holds its default instead of raw memory.
            for (int32_t i = 0; i < stored; ++i)
                new (&elements[i]) T();
            items.Set(elements);
            count = static_cast<uint32_t>(stored);
            return true;
        }, [&](int32_t i) { ReadPlainElement(items[static_cast<uint32_t>(i)]); });
    }
    // Two fields are opened, the pointer and its "data" target, and each is closed only if it was
    // found. The array is allocated only when there is none, so an existing one is read in place.
    void Values(OffsetPtr<ValueArray>& pointer, const char* name)
    {
        if (m_Failed || m_Transfer.BeginField(name, "OffsetPtr", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        if (m_Transfer.BeginField("data", "ValueArray", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            if (pointer.IsNull())
                pointer.Set(NewStridelRecord<ValueArray>(m_Alloc));
            if (ValueArray* values = pointer.Get())
                TransferValueArrayConvertingRead(*values, m_Transfer, m_Alloc);
            else
                m_Failed = true;
            m_Transfer.EndField();
        }
        m_Transfer.EndField();
    }

private:
    template<class T>
    void ReadRecordData(OffsetPtr<T>& pointer)
    {
        if (m_Transfer.BeginField("data", ControllerRecordName<T>::kName, true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        // Elements of a record array already have their record from the resize step; this
        // allocation serves single pointers that are still null.
        if (pointer.IsNull())
            pointer.Set(NewStridelRecord<T>(m_Alloc, ControllerRecordAlignment<T>()));
        if (T* record = pointer.Get())
        {
            // The conversion must follow the field visit, because it rewrites members just read,
            // and must precede EndField, because it looks up older fields and the stored version
            // inside this still open record.
            VisitControllerFields(*this, *record);
            ConvertOlderLayout(*record);
        }
        else
        {
            m_Failed = true;
        }
        m_Transfer.EndField();
    }

    // Reads one element in the shape PlainArray describes for the type tree: a named scalar, a
    // Vector2f with x and y, or a whole record. Records here skip ConvertOlderLayout, which runs
    // only for records behind a pointer.
    template<class T>
    void ReadPlainElement(T& element)
    {
        if constexpr (kIsControllerScalar<T>)
        {
            m_Transfer.TransferValue(element, "data", ScalarTypeName<T>());
        }
        else if constexpr (std::is_same_v<T, Vector2>)
        {
            if (m_Transfer.BeginField("data", "Vector2f", true) == ConvertingReadTransfer::kFieldAbsent)
                return;
            m_Transfer.Transfer(element.x, "x");
            m_Transfer.Transfer(element.y, "y");
            m_Transfer.EndField();
        }
        else
        {
            if (m_Transfer.BeginField("data", ControllerRecordName<T>::kName, true) == ConvertingReadTransfer::kFieldAbsent)
                return;
            VisitControllerFields(*this, element);
            m_Transfer.EndField();
        }
    }

    // resize(count) places the new elements (false when the allocator failed); readElement(i) reads one.
    template<class TResize, class TRead>
    void ReadStoredControllerArray(const char* name, TResize&& resize, TRead&& readElement)
    {
        if (m_Failed || m_Transfer.BeginField(name, "vector", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        int32_t count = 0;
        if (m_Transfer.BeginArray("Array", "Array", count))
        {
            // The count is checked before resize sees it, since resize allocates from it. A
            // refused count or a failed allocation still falls through to EndArray and EndField,
            // so the fields around this one close properly.
            if (!CheckStoredCount(m_Transfer, count, 1) || !resize(count))
                m_Failed = true;
            else
                for (int32_t i = 0; i < count; ++i)
                {
                    // Selects the stored element before its fields are looked up; without it every
                    // pass would not be tied to its own element.
                    m_Transfer.SetArrayElementIndex(i);
                    readElement(i);
                }
            m_Transfer.EndArray();
        }
        m_Transfer.EndField();
    }

    // Chosen at compile time: for any record type other than these two the body is empty.
    template<class T>
    void ConvertOlderLayout(T& record)
    {
        if constexpr (std::is_same_v<T, StateConstant>)
            ConvertOlderState(record);
        else if constexpr (std::is_same_v<T, BlendTreeNodeConstant>)
            ConvertOlderNode(record);
    }

    // Older states kept their cycle offset elsewhere (version 1) and named clips by identifier through a
    // leaf table (version 2 and older).
    void ConvertOlderState(StateConstant& state)
    {
        if (m_Transfer.StoredVersionAtMost(1))
            state.m_CycleOffset = 0.0f;
        // Version 1 data passes both tests, so it gets the cycle offset reset and the clip lookup
        // as well.
        if (!m_Transfer.StoredVersionAtMost(2))
            return;
        uint32_t leafCount = 0;
        OffsetPtr<LeafInfoEntry> leaves;
        ReadStoredControllerArray("m_LeafInfoArray", [&](int32_t stored) {
            if (stored == 0)
                return true;
            // The table is needed only during this call, but it comes from the constant's
            // allocator and stays there afterwards.
            auto* entries = static_cast<LeafInfoEntry*>(m_Alloc.Allocate(sizeof(LeafInfoEntry) * static_cast<uint32_t>(stored), 8));
            if (entries == nullptr)
                return false;
            for (int32_t i = 0; i < stored; ++i)
                new (&entries[i]) LeafInfoEntry();
            leaves.Set(entries);
            leafCount = static_cast<uint32_t>(stored);
            return true;
        }, [&](int32_t i) { ReadLeafInfo(leaves[static_cast<uint32_t>(i)]); });
        // Also taken when the table is absent or its read failed; the nodes then keep the clip
        // identifiers they were read with.
        if (leafCount == 0)
            return;
        for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.m_Count; ++t)
        {
            BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t];
            for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
            {
                BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
                if (node == nullptr)
                    continue;
                // Every comparison uses the identifier as read: the last match decides.
                const uint32_t clipID = node->m_ClipID;
                // With rows {ids 7, 9; offset 0} and {ids 9, 4; offset 2}, identifier 9 first
                // gives 0 + 1 = 1 and then 2 + 0 = 2, so the node ends with 2. An identifier found
                // in no row stays unchanged.
                for (uint32_t k = 0; k < leafCount; ++k)
                    for (uint32_t l = 0; l < leaves[k].idCount; ++l)
                        if (leaves[k].ids[l] == clipID)
                            node->m_ClipID = leaves[k].indexOffset + l;
            }
        }
    }

    void ReadLeafInfo(LeafInfoEntry& entry)
    {
        if (m_Transfer.BeginField("data", "LeafInfoConstant", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        OffsetPtr<uint32_t> ids;
        // PlainArray needs an OffsetPtr to fill, so a local one is used and its plain address is
        // kept in the entry, which outlives the local.
        PlainArray(entry.idCount, ids, "m_IDArray");
        entry.ids = ids.Get();
        m_Transfer.Transfer(entry.indexOffset, "m_IndexOffset");
        m_Transfer.EndField();
    }

    // Version 1 nodes held their thresholds themselves.
    void ConvertOlderNode(BlendTreeNodeConstant& node)
    {
        // The thresholds are looked up in the node's own stored field, which is still open, but
        // land in the separate 1D blend record. That record is created first if the field visit
        // left none.
        if (!m_Transfer.StoredVersionIs(1))
            return;
        if (node.m_Blend1dData.IsNull())
            node.m_Blend1dData.Set(NewStridelRecord<Blend1dDataConstant>(m_Alloc));
        if (Blend1dDataConstant* data = node.m_Blend1dData.Get())
            PlainArray(data->m_ChildCount, data->m_ChildThresholdArray, "m_ChildThresholdArray");
        else
            m_Failed = true;
    }

    ConvertingReadTransfer& m_Transfer;
    RuntimeBaseAllocator& m_Alloc;
    bool m_Failed = false;
};
}

void TransferControllerConstantTypeTree(TypeTreeBuilderTransfer& transfer)
{
    controller_stored_detail::ControllerTypeTreeVisitor visitor(transfer);
    // This default root only supplies references and types to the visit; no value of it is stored.
    ControllerConstant root;
    VisitControllerFields(visitor, root);
}

ControllerConstant* TransferControllerConstantConvertingRead(ControllerConstant* root, ConvertingReadTransfer& transfer,
    uint32_t controllerSize, memory::ChainedAllocator& alloc)
{
    // An existing root skips both the size check and the reservation and is read in place.
    if (root == nullptr)
    {
        // Tested before Reserve, so a damaged size is refused instead of being requested from the
        // allocator.
        if (controllerSize > LargestControllerSize(transfer.BytesLeft()))
        {
            ErrorString(FormatString("The animator controller's constant size %u cannot fit in its data: the controller is damaged.", controllerSize).c_str());
            return nullptr;
        }
        alloc.Reserve(controllerSize);
        root = NewStridelRecord<ControllerConstant>(alloc);
        if (root == nullptr)
        {
            ErrorString("The animator controller's constant could not be allocated.");
            return nullptr;
        }
    }
    controller_stored_detail::ControllerConvertingVisitor visitor(transfer, alloc);
    VisitControllerFields(visitor, *root);
    // Failed covers refused counts and failed allocations alike. By then a root passed in by the
    // caller has been partly overwritten, and new records remain in alloc.
    if (visitor.Failed())
    {
        ErrorString("The animator controller's constant is damaged: a stored count cannot fit in its data.");
        return nullptr;
    }
    return root;
}
}
