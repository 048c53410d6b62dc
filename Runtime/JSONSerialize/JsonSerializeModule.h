#pragma once
// The JSON serialization module: once started it adds the JSON transfer kinds (8 and 9) whenever the script
// assemblies are loaded, and their command lists to every class's list cache.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

struct TransferCommandListCache;

// Installs the module's start and stop with the engine-module registry.
void RegisterJsonSerializeModule();
void JsonSerializeModuleInitialize();
void JsonSerializeModuleCleanup();

void RegisterJsonTransferKinds();
void RegisterJsonReadKindTable();
void RegisterJsonWriteKindTable();
void BuildJsonTransferCommandLists(ScriptingClassPtr klass, TransferCommandListCache& cache, uint8_t& depthLimitReported);
