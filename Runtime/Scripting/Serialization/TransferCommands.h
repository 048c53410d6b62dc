#pragma once
// Script fields are never reflected over while data moves. Per managed class and transfer kind a flat list of
// commands is built once; each command names the function that moves one field (or a whole array, or a nested
// object whose commands follow it) and where the field lives. Running a list is a loop of indirect calls.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct TransferCommandBody;
struct TransferCommandContext;

using TransferCommandFunction = void (*)(const TransferCommandBody& body, TransferCommandContext& context);

// The kind number (the registry index) and whether the list keeps only what can hold object references.
struct TransferKindKey
{
    int8_t kind = 0;
    uint8_t referencesOnly = 0;

    bool operator==(const TransferKindKey&) const = default;
};

enum TransferKind : int8_t
{
    kTransferKindStreamRead = 1,
    kTransferKindStreamWrite = 3,
    kTransferKindConvertingRead = 5,
    kTransferKindTypeTree = 6,
    kTransferKindReferenceRemap = 7,
    kTransferKindJsonWrite = 8,
    kTransferKindJsonRead = 9,
};

// Field meta flags the serializer adds.
enum ManagedFieldMetaFlags : uint32_t
{
    kManagedBoolByteFlag = 0x100,
    kManagedCharFlag = 0x2000000,
    kManagedFixedBufferFlag = 0x8000000,
    kTransferFlowFlag = 0x200000,
};

// Field attributes that keep a field out of every list: static, init-only, not serialized.
inline constexpr uint32_t kNonSerializedFieldMask = 0xB0;
// Class, array and list fields at this depth or deeper are not serialized.
inline constexpr int32_t kTransferDepthLimit = 8;

struct TransferCommandBody
{
    ScriptingFieldPtr Field = nullptr;
    const char* FieldName = nullptr;
    const char* TypeName = nullptr;
    ScriptingClassPtr FieldClass = nullptr;
    int32_t TypeKind = 0;
    // As the runtime reports it: counted from the start of a heap object, header included, also for struct fields.
    int32_t Offset = 0;
    uint32_t MetaFlags = 0;
    ScriptingClassPtr ElementClass = nullptr;
    int32_t ElementTypeKind = 0;
    const char* ElementTypeName = nullptr;
    TransferCommandFunction ElementFunction = nullptr;
    int32_t NestedCommandCount = 0;
    uint8_t IsValueType = 0;
    // The field carries former names (readers that look fields up by name also try those).
    uint8_t HasFormerNames = 0;
    ScriptingMethodPtr CallbackMethod = nullptr;
    uint8_t IsBeforeSerialize = 0;
    uint8_t IsAfterDeserialize = 0;
};

struct TransferCommand
{
    TransferCommandFunction Function = nullptr;
    TransferCommandBody Body;
};

struct TransferCommandList
{
    dynamic_array<TransferCommand> commands{kMemDynamicArray};
    uint8_t DepthLimitReported = 0;
};

struct BuiltinTypeEntry
{
    ScriptingClassPtr Class = nullptr;
    TransferCommandFunction SingleFunction = nullptr;
    TransferCommandFunction ArrayElementFunction = nullptr;
    TransferCommandFunction FixedBufferFunction = nullptr;
    uint32_t MetaFlags = 0;
    uint8_t HasReferences = 0;
};

struct TransferKindTable
{
    dynamic_array<BuiltinTypeEntry> Entries{kMemSerialization};
    TransferCommandFunction CallbackFunction = nullptr;
    TransferCommandFunction ArrayFunction = nullptr;
    BuiltinTypeEntry NestedEntry;
    BuiltinTypeEntry ObjectReferenceEntry;
};

struct TransferCommandCursor
{
    const TransferCommand* Begin = nullptr;
    const TransferCommand* Current = nullptr;
    const TransferCommand* End = nullptr;
    int32_t Remaining = 0;
    int32_t Total = 0;
};

struct ArraySlot
{
    ScriptingArrayPtr Array = nullptr;
    int32_t Length = -1;   // -1: nothing read, nothing to store
};

struct TransferCommandContext
{
    // 1: Data is a managed object; 0: Data holds the value inline, starting at BaseOffset.
    uint8_t ObjectMode = 1;
    void* Data = nullptr;
    ScriptingClassPtr Class = nullptr;
    int32_t BaseOffset = -1;
    TransferCommandCursor* Cursor = nullptr;
    void* Transfer = nullptr;
    ArraySlot* Slot = nullptr;
};

// Every field offset counts the 16-byte object header, which an inline value does not have.
inline void* GetFieldAddress(const TransferCommandBody& body, const TransferCommandContext& context)
{
    char* data = static_cast<char*>(context.Data);
    if (context.ObjectMode != 0)
        return data + body.Offset;
    return data + body.Offset + context.BaseOffset - kScriptingObjectHeaderSize;
}

template<class TTransfer>
TTransfer& GetTransfer(const TransferCommandContext& context)
{
    return *static_cast<TTransfer*>(context.Transfer);
}
