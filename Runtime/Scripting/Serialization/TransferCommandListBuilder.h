#pragma once
// Building the command list of one managed class for one transfer kind, and the per-class cache that holds the
// finished lists of every kind.
#include <atomic>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferCommands.h"

struct MonoScriptCache;

// One field being visited; the parent chain is what the depth message prints.
struct FieldWalkDescriptor
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr fieldType = nullptr;
    int32_t typeKind = 0;
    uint16_t attributes = 0;
    const char* name = nullptr;
    TransferKindKey key;
    uint32_t walkFlags = 0;
    int32_t depth = 0;
    const SerializationClasses* classes = nullptr;
    const FieldWalkDescriptor* parent = nullptr;
};

struct TransferCommandBuilderContext
{
    ScriptingClassPtr walkClass = nullptr;
    ScriptingClassPtr listClass = nullptr;
    const SerializationClasses* classes = nullptr;
    int32_t depth = 0;
    TransferKindKey key;
    const TransferKindTable* table = nullptr;
};

inline constexpr int kTransferCommandListCacheSlots = 9;

struct TransferCommandListCache
{
    int32_t count = 0;
    struct Slot
    {
        TransferKindKey key;
        TransferCommandList list;
    } slots[kTransferCommandListCacheSlots];
};

using TransferCommandListBuilderFunction = void (*)(ScriptingClassPtr klass, TransferCommandListCache& cache,
    uint8_t& depthLimitReported);

void BuildTransferCommandList(const TransferCommandBuilderContext& context, TransferCommandList& output,
    const FieldWalkDescriptor* parent, bool isBaseClass);
void AddFieldTransferCommands(const TransferKindTable& table, FieldWalkDescriptor& descriptor,
    TransferCommandList& output);
bool ShouldTransferField(TransferCommandList& output, ScriptingClassPtr walkClass, int32_t depth,
    FieldWalkDescriptor& descriptor, const SerializationClasses& classes);
bool IsSerializableNestedClass(ScriptingClassPtr klass);
const BuiltinTypeEntry* FindBuiltinTypeEntry(const TransferKindTable& table, ScriptingClassPtr klass,
    ScriptingFieldPtr field, const SerializationClasses& classes);
core::string GetFieldFullName(const FieldWalkDescriptor& descriptor);
void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass,
    ScriptingClassPtr klass, TransferCommandList& output, const TransferKindTable& table, bool isBefore, bool isAfter);

// Builds one list into the cache's next slot under the key. False when the cache is full.
bool BuildTransferCommandListForKind(const TransferKindTable& table, TransferKindKey key, ScriptingClassPtr klass,
    TransferCommandListCache& cache, uint8_t& depthLimitReported);
TransferCommandListCache* CreateTransferCommandListCache(ScriptingClassPtr klass, uint8_t& depthLimitReported);
void DestroyTransferCommandListCache(TransferCommandListCache* cache);
// The cached list of the key, building every list of the class on first use; null without a class record (the
// caller then builds a temporary list) or when no list has the key.
const TransferCommandList* GetTransferCommandList(MonoScriptCache* scriptCache, TransferKindKey key,
    uint8_t& depthLimitReported);

// Extra builders run, in address order, after the built-in lists of every new cache.
void RegisterTransferCommandListBuilder(TransferCommandListBuilderFunction builder);
void UnregisterTransferCommandListBuilder(TransferCommandListBuilderFunction builder);
