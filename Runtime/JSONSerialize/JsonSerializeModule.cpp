/*
 * Connects JSON to the script serialization system. The registry's start hook subscribes to the
 * scripting-loaded callback and adds a command list builder; the stop hook takes both away again.
 * When scripting loads, a read table and a write table are created, filled and registered, and the
 * builder then looks them up to make a class's command lists.
 */
#include "Runtime/JSONSerialize/JsonSerializeModule.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/JSONSerialize/JsonKindTables.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

namespace
{
// The table is filled before it is registered, so a lookup cannot meet a half-filled one.
void RegisterKindTable(int kind, void (*fill)(TransferKindTable&))
{
    TransferKindTable* table = ORVAN_NEW(TransferKindTable, kMemSerialization);
    fill(*table);
    RegisterTransferKindTable(kind, table);
}
}

void RegisterJsonSerializeModule()
{
    SetEngineModuleHooks(kEngineModule_JSONSerialize, EngineModuleHooks{&JsonSerializeModuleInitialize, &JsonSerializeModuleCleanup});
}

// The registry runs these once per start and stop.
void JsonSerializeModuleInitialize()
{
    GetGlobalCallbacks().scriptingManagerLoaded.Register(&RegisterJsonTransferKinds);
    RegisterTransferCommandListBuilder(&BuildJsonTransferCommandLists);
}

void JsonSerializeModuleCleanup()
{
    GetGlobalCallbacks().scriptingManagerLoaded.Unregister(&RegisterJsonTransferKinds);
    UnregisterTransferCommandListBuilder(&BuildJsonTransferCommandLists);
}

void RegisterJsonTransferKinds()
{
    RegisterJsonReadKindTable();
    RegisterJsonWriteKindTable();
}

void RegisterJsonReadKindTable()
{
    RegisterKindTable(kTransferKindJsonRead, &InitJsonReadKindTable);
}

void RegisterJsonWriteKindTable()
{
    RegisterKindTable(kTransferKindJsonWrite, &InitJsonWriteKindTable);
}

void BuildJsonTransferCommandLists(ScriptingClassPtr klass, TransferCommandListCache& cache, uint8_t& depthLimitReported)
{
    // The second key part is 0 here and in TransferManagedObjectJsonWrite, so a write finds the
    // list built here. A kind whose lookup gives null is skipped.
    for (TransferKindKey key : {TransferKindKey{kTransferKindJsonRead, 0}, TransferKindKey{kTransferKindJsonWrite, 0}})
        if (const TransferKindTable* table = GetTransferKindTable(key))
            BuildTransferCommandListForKind(*table, key, klass, cache, depthLimitReported);
}
