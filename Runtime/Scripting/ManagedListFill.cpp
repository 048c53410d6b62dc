/*
 * Reads and writes a managed generic list through its raw memory instead of calling its methods.
 * The fields are reached by fixed byte offsets, so these must match the runtime's list layout
 * exactly. Filling copies the records into the backing array first and only then stores the count
 * and the new version.
 */
#include "Runtime/Scripting/ManagedListFill.h"

#include <cstring>

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
// The managed generic list: items, then the count and the version.
constexpr size_t kFilledListItemsOffset = 16;
// The offsets follow from the field sizes: an 8-byte array pointer at 16 ends at 24, and the
// 4-byte count there ends at 28, where the version starts.
constexpr size_t kFilledListSizeOffset = 24;
constexpr size_t kFilledListVersionOffset = 28;

uint8_t* ListBytes(ScriptingObjectRef list)
{
    return reinterpret_cast<uint8_t*>(list);
}

ScriptingArrayPtr ListArray(ScriptingObjectRef list)
{
    ScriptingArrayPtr items = nullptr;
    std::memcpy(&items, ListBytes(list) + kFilledListItemsOffset, sizeof(items));
    return items;
}
}

size_t ManagedListCount(ScriptingObjectRef list)
{
    if (list == nullptr)
        return 0;
    int32_t size = 0;
    std::memcpy(&size, ListBytes(list) + kFilledListSizeOffset, sizeof(size));
    // A negative count is treated as empty, since converting it to size_t would give a huge
    // number.
    return size > 0 ? size_t(size) : 0;
}

void* ManagedListItems(ScriptingObjectRef list, size_t elementSize)
{
    ScriptingArrayPtr items = list != nullptr ? ListArray(list) : nullptr;
    // An array of length zero also answers null, because it has no element 0 to point at.
    return items != nullptr && GetScriptingArrayLength(items) > 0 ? ScriptingArrayElementAddress(items, 0, elementSize) : nullptr;
}

// The list must not be null, and elementSize must be the array's real element stride, as the
// records are copied as one block. With 3 records and an array of length 10, the array stays,
// elements 3 to 9 keep their old contents and the count becomes 3.
void FillManagedList(ScriptingObjectRef list, const void* records, size_t count, size_t elementSize, const ManagedRecordClass& elementClass)
{
    ScriptingArrayPtr items = ListArray(list);
    if (items == nullptr || GetScriptingArrayLength(items) < count)
    {
        ScriptingClassPtr klass = FindClassInAssembly(elementClass.assembly, elementClass.nameSpace, elementClass.name);
        if (klass == nullptr)
            RaiseManagedException(CreateArgumentException("Cannot unmarshal. No scripting class type for element!"));
        items = NewScriptingArray(klass, count);
        std::memcpy(ListBytes(list) + kFilledListItemsOffset, &items, sizeof(items));
    }
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(items, 0, elementSize), records, count * elementSize);
    int32_t size = int32_t(count);
    std::memcpy(ListBytes(list) + kFilledListSizeOffset, &size, sizeof(size));
    int32_t version = 0;
    std::memcpy(&version, ListBytes(list) + kFilledListVersionOffset, sizeof(version));
    // The addition is done unsigned because signed overflow is undefined; 2147483647 wraps to
    // -2147483648.
    version = int32_t(uint32_t(version) + 1u);
    std::memcpy(ListBytes(list) + kFilledListVersionOffset, &version, sizeof(version));
}
