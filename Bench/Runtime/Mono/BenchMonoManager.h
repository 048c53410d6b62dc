#pragma once
// The scripting manager the script benchmarks run under: made after the scripting runtime has
// started, it loads the engine's two assemblies and the benchmark's own, if any.
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace orvan::bench
{
// `scriptAssembly` is the benchmark's own managed image ("BenchJson.dll"), or null.
inline MonoManager* CreateBenchMonoManager(const char* scriptAssembly = nullptr)
{
    MonoManager* manager = CreateObject<MonoManager>(kMemScriptManager);
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    names.emplace_back("OrvanEngine.dll", kMemScriptManager);
    types.push_back(0);
    names.emplace_back("OrvanEngine.CoreModule.dll", kMemScriptManager);
    types.push_back(2);
    if (scriptAssembly != nullptr)
    {
        names.emplace_back(scriptAssembly, kMemScriptManager);
        types.push_back(0);
    }
    manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return manager;
}
}  // namespace orvan::bench
