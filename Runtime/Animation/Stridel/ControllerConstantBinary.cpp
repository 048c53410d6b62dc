// Binary write and read of the controller constant, and its measure, over the shared field lists.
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
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

namespace stridel
{
namespace controller_binary_detail
{
// Arrays whose stream bytes are their memory bytes, moved as one block.
template<class T>
constexpr bool kIsBlockElement = std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                 std::is_same_v<T, Vector2>;

// MotionNeighborList holds an OffsetPtr of its own and needs 8; the other plain elements are made
// of 32-bit values. The reader allocates by this number and ControllerMeasure places by it, so
// both must keep using it or the measured size drifts from the real one.
template<class T>
constexpr size_t PlainArrayAlignment()
{
    return std::is_same_v<T, MotionNeighborList> ? 8 : 4;
}

template<class T>
T* NewControllerRecord(RuntimeBaseAllocator& alloc)
{
    return NewStridelRecord<T>(alloc, ControllerRecordAlignment<T>());
}

// Null OffsetPtrs: all bits zero.
template<class T>
OffsetPtr<T>* NewPointerArray(uint32_t count, RuntimeBaseAllocator& alloc)
{
    // The memory is raw, so the clear below is what makes every slot null. Record allocates only
    // when a slot is null; with leftover bits it would follow a pointer to nowhere. Slots not
    // reached after a stream error also stay null.
    void* memory = alloc.Allocate(sizeof(OffsetPtr<T>) * count, 8);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(OffsetPtr<T>) * count);
    return static_cast<OffsetPtr<T>*>(memory);
}

// Visitor that writes a constant field by field. The stream has no mark for a missing record, so a
// null OffsetPtr is written as a full record of defaults. That is why it holds an allocator and
// takes records by non-const reference: writing can add records to the constant.
class ControllerStreamWriter
{
public:
    ControllerStreamWriter(StreamWriteTransfer& transfer, RuntimeBaseAllocator& alloc) : m_Transfer(transfer), m_Alloc(alloc) {}

    template<class T>
    void Value(T& value, const char* name)
    {
        m_Transfer.Transfer(value, name);
    }
    void Align() { m_Transfer.Align(); }
    // The version is not put in the binary stream, so a new version number alone changes no bytes.
    void Version(int) {}
    template<class T>
    void Inline(T& record, const char*)
    {
        VisitControllerFields(*this, record);
    }
    template<class T>
    void Record(OffsetPtr<T>& pointer, const char*)
    {
        // A missing record is created in the constant itself and then written with its default
        // fields, so the pointer is no longer null after the write.
        if (pointer.IsNull())
            pointer.Set(NewControllerRecord<T>(m_Alloc));
        if (T* record = pointer.Get())
        {
            VisitControllerFields(*this, *record);
            return;
        }
        // Reached when the allocation gave nothing. The fields must still be written, since the
        // reader expects them at this place and would otherwise take the next record's bytes for
        // this one.
        T fallback{};
        VisitControllerFields(*this, fallback);
    }
    template<class T>
    void RecordArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& items, const char*)
    {
        // A count without an array is written as 0: with a count of 3 and null items the stream
        // gets a single zero and no elements, and the count in memory stays 3.
        const uint32_t written = items.IsNull() ? 0 : count;
        m_Transfer.WriteInt32(static_cast<int32_t>(written));
        for (uint32_t i = 0; i < written; ++i)
            Record(items[i], "data");
    }
    template<class T>
    void PlainArray(uint32_t& count, OffsetPtr<T>& items, const char*)
    {
        const uint32_t written = items.IsNull() ? 0 : count;
        m_Transfer.WriteInt32(static_cast<int32_t>(written));
        if constexpr (kIsBlockElement<T>)
        {
            // One block copy after the count; five floats make 4 + 20 bytes. An empty array writes
            // only its count.
            if (written != 0)
                m_Transfer.WriteBytes(items.Get(), sizeof(T) * written);
        }
        else
        {
            // These elements are written through their field lists. For a MotionNeighborList the
            // memory bytes would not do, because they hold an offset instead of the neighbours.
            for (uint32_t i = 0; i < written; ++i)
                VisitControllerFields(*this, items[i]);
        }
    }
    void Values(OffsetPtr<ValueArray>& pointer, const char*)
    {
        if (pointer.IsNull())
            pointer.Set(NewControllerRecord<ValueArray>(m_Alloc));
        if (const ValueArray* values = pointer.Get())
        {
            TransferValueArrayBinaryWrite(*values, m_Transfer);
            return;
        }
        TransferValueArrayBinaryWrite(ValueArray{}, m_Transfer);
    }

private:
    StreamWriteTransfer& m_Transfer;
    RuntimeBaseAllocator& m_Alloc;
};

// Stops allocating once the stream failed: the reader gives zeros from there on, so every later count is 0.
class ControllerStreamReader
{
public:
    ControllerStreamReader(StreamReadTransfer& transfer, RuntimeBaseAllocator& alloc) : m_Transfer(transfer), m_Alloc(alloc) {}

    template<class T>
    void Value(T& value, const char* name)
    {
        // Bools are read as a byte and stored as byte != 0 by the reader.
        m_Transfer.Transfer(value, name);
    }
    void Align() { m_Transfer.Align(); }
    void Version(int) {}
    template<class T>
    void Inline(T& record, const char*)
    {
        VisitControllerFields(*this, record);
    }
    template<class T>
    void Record(OffsetPtr<T>& pointer, const char*)
    {
        // After an error nothing more is allocated and the pointer is left as it was.
        if (m_Transfer.HadError())
            return;
        // A record that is already there is read over in place, which happens when the caller
        // passes an existing root. Array slots come from NewPointerArray and are null, so those
        // get new records.
        if (pointer.IsNull())
            pointer.Set(NewControllerRecord<T>(m_Alloc));
        if (pointer.IsNull())
        {
            m_Transfer.MarkFailed();
            return;
        }
        VisitControllerFields(*this, *pointer.Get());
    }
    template<class T>
    void RecordArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& items, const char*)
    {
        // The count and pointer are reset before anything can fail, and set again only once the
        // new array exists. A failed allocation therefore leaves an empty array and never a count
        // with a null pointer behind it.
        const uint32_t stored = ReadCount(ControllerElementMinimumBytes<T>());
        count = 0;
        items.Set(nullptr);
        if (stored == 0)
            return;
        OffsetPtr<T>* pointers = NewPointerArray<T>(stored, m_Alloc);
        if (pointers == nullptr)
        {
            m_Transfer.MarkFailed();
            return;
        }
        items.Set(pointers);
        count = stored;
        // If the stream fails at element 2 of 5, the count stays 5 and the later slots stay null.
        // Such a constant does not reach the caller, because the read function returns null after
        // an error.
        for (uint32_t i = 0; i < stored && !m_Transfer.HadError(); ++i)
            Record(pointers[i], "data");
    }
    template<class T>
    void PlainArray(uint32_t& count, OffsetPtr<T>& items, const char*)
    {
        const uint32_t stored = ReadCount(ControllerElementMinimumBytes<T>());
        count = 0;
        items.Set(nullptr);
        if (stored == 0)
            return;
        auto* elements = static_cast<T*>(m_Alloc.Allocate(sizeof(T) * stored, PlainArrayAlignment<T>()));
        if (elements == nullptr)
        {
            m_Transfer.MarkFailed();
            return;
        }
        items.Set(elements);
        count = stored;
        if constexpr (kIsBlockElement<T>)
        {
            // The one read fills every element, so nothing is cleared first.
            m_Transfer.ReadBytes(elements, sizeof(T) * stored);
        }
        else
        {
            // All elements are constructed before the first is read. Allocate returns raw memory,
            // and an error part way through would otherwise leave the remaining elements, with
            // their OffsetPtrs, undefined.
            for (uint32_t i = 0; i < stored; ++i)
                new (&elements[i]) T();
            for (uint32_t i = 0; i < stored && !m_Transfer.HadError(); ++i)
                VisitControllerFields(*this, elements[i]);
        }
    }
    void Values(OffsetPtr<ValueArray>& pointer, const char*)
    {
        if (m_Transfer.HadError())
            return;
        if (pointer.IsNull())
            pointer.Set(NewControllerRecord<ValueArray>(m_Alloc));
        // ValueArray has its own reader, which reports failure by its result; this turns it into a
        // failed transfer so that the final HadError test sees it.
        if (pointer.IsNull() || !TransferValueArrayBinaryRead(*pointer.Get(), m_Transfer, m_Alloc))
            m_Transfer.MarkFailed();
    }

private:
    // Gives 0 both for a stored zero and for a failure, so callers simply leave the array empty.
    // The tests run in order: nothing is read after an error, and the count is checked against the
    // element's minimum size before anyone allocates by it.
    uint32_t ReadCount(size_t minimumElementBytes)
    {
        int32_t stored = 0;
        if (m_Transfer.HadError() || !m_Transfer.ReadInt32(stored) || !CheckStoredCount(m_Transfer, stored, minimumElementBytes))
            return 0;
        return static_cast<uint32_t>(stored);
    }

    StreamReadTransfer& m_Transfer;
    RuntimeBaseAllocator& m_Alloc;
};

// Places every allocation as the binary read makes it, from a 16-aligned start.
class ControllerMeasure
{
public:
    template<class T>
    void Value(T&, const char*)
    {
    }
    void Align() {}
    void Version(int) {}
    template<class T>
    void Inline(T& record, const char*)
    {
        VisitControllerFields(*this, record);
    }
    template<class T>
    void Record(OffsetPtr<T>& pointer, const char*)
    {
        // Counted even for a null pointer, since the writer stores such a record and the reader
        // then allocates it. A null m_SkeletonMask adds sizeof(SkeletonMask) and, with its empty
        // array, nothing more.
        Place(sizeof(T), alignof(T) > ControllerRecordAlignment<T>() ? alignof(T) : ControllerRecordAlignment<T>());
        if (T* record = pointer.Get())
        {
            VisitControllerFields(*this, *record);
            return;
        }
        T fallback{};
        VisitControllerFields(*this, fallback);
    }
    template<class T>
    void RecordArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& items, const char*)
    {
        // An empty or null array takes no space, just as the reader allocates nothing for a stored
        // count of 0.
        if (count == 0 || items.IsNull())
            return;
        Place(sizeof(OffsetPtr<T>) * count, 8);
        for (uint32_t i = 0; i < count; ++i)
            Record(items[i], "data");
    }
    template<class T>
    void PlainArray(uint32_t& count, OffsetPtr<T>& items, const char*)
    {
        if (count == 0 || items.IsNull())
            return;
        // The whole outer array is placed first and the neighbour arrays after it, in the order
        // the reader allocates them. Only MotionNeighborList has further arrays behind its
        // elements.
        Place(sizeof(T) * count, PlainArrayAlignment<T>());
        if constexpr (std::is_same_v<T, MotionNeighborList>)
            for (uint32_t i = 0; i < count; ++i)
                VisitControllerFields(*this, items[i]);
    }
    void Values(OffsetPtr<ValueArray>& pointer, const char*)
    {
        Place(sizeof(ValueArray), 8);
        const ValueArray* values = pointer.Get();
        if (values == nullptr)
            return;
        // Each group is an allocation of its own, and an empty group is skipped so that it does
        // not even align the cursor.
        const uint32_t vectorCounts[] = {values->m_PositionCount, values->m_QuaternionCount, values->m_ScaleCount};
        for (uint32_t n : vectorCounts)
            if (n != 0)
                Place(sizeof(float4) * n, alignof(float4));
        if (values->m_FloatCount != 0)
            Place(sizeof(float) * values->m_FloatCount, alignof(float));
        if (values->m_IntCount != 0)
            Place(sizeof(int32_t) * values->m_IntCount, alignof(int32_t));
        if (values->m_BoolCount != 0)
            Place(values->m_BoolCount, 1);
    }

    // Rounds the cursor up before adding the size: from 20, a 32-byte record aligned to 8 starts
    // at 24 and leaves the cursor at 56. Padding depends on the order of calls, so the visiting
    // order matters to the result.
    void Place(size_t size, size_t alignment)
    {
        m_Cursor = AlignSize(m_Cursor, alignment) + size;
    }
    size_t Size() const { return m_Cursor; }

private:
    size_t m_Cursor = 0;
};
}

// Upper limit for a stored constant size, given the stream bytes left: 1000 bytes allow 8000 plus
// the root and 64. It is tested before Reserve, so a damaged size cannot ask for memory out of
// proportion to the data.
size_t LargestControllerSize(size_t bytesLeft)
{
    return 8 * bytesLeft + sizeof(ControllerConstant) + 64;
}

// Takes the root by reference because a null root is created here and handed back to the caller.
// If even that fails, a default constant is written, so the stream holds a complete one either
// way.
void TransferControllerConstantBinaryWrite(ControllerConstant*& root, StreamWriteTransfer& transfer, RuntimeBaseAllocator& alloc)
{
    using namespace controller_binary_detail;
    if (root == nullptr)
        root = NewControllerRecord<ControllerConstant>(alloc);
    ControllerStreamWriter writer(transfer, alloc);
    if (root != nullptr)
    {
        VisitControllerFields(writer, *root);
        return;
    }
    ControllerConstant fallback;
    VisitControllerFields(writer, fallback);
}

// With a null root, checks the size, reserves it and allocates a new root; with a given root,
// reads over it and uses neither the size check nor Reserve. Returns null on failure, and a given
// root may then be partly overwritten.
ControllerConstant* TransferControllerConstantBinaryRead(ControllerConstant* root, StreamReadTransfer& transfer, uint32_t controllerSize,
    memory::ChainedAllocator& alloc)
{
    using namespace controller_binary_detail;
    if (transfer.HadError())
        return nullptr;
    if (root == nullptr)
    {
        if (controllerSize > LargestControllerSize(transfer.BytesLeft()))
        {
            ErrorString(FormatString("The animator controller's constant size %u cannot fit in its data: the controller is damaged.", controllerSize).c_str());
            transfer.MarkFailed();
            return nullptr;
        }
        // Must come before the first allocation, as the size covers the root and everything below
        // it.
        alloc.Reserve(controllerSize);
        root = NewControllerRecord<ControllerConstant>(alloc);
        if (root == nullptr)
        {
            ErrorString("The animator controller's constant could not be allocated.");
            return nullptr;
        }
    }
    ControllerStreamReader reader(transfer, alloc);
    VisitControllerFields(reader, *root);
    if (transfer.HadError())
    {
        ErrorString("The animator controller's constant is damaged: it reads past its data.");
        return nullptr;
    }
    return root;
}

size_t MeasureControllerConstant(ControllerConstant& root)
{
    controller_binary_detail::ControllerMeasure measure;
    // The field list of the root covers only what hangs below it, so the root's own bytes are
    // placed by hand, first, as the reader allocates it first.
    measure.Place(sizeof(ControllerConstant), 8);
    VisitControllerFields(measure, root);
    return measure.Size();
}
}
