/*
 * Turns the registered managed images into the two parallel lists that the scripting manager
 * stores, a name and a type number at each index. FillScriptingAssemblies registers the images
 * itself before it reads their names, so its callers need no earlier call.
 */
#include "Tools/SampleData/ScriptingAssemblies.h"

#include <cstring>
#include <utility>

#include "Game/GameImage.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/Scripting/MonoManager.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kFacadeAssembly = "OrvanEngine.dll";
constexpr int32_t kEngineModuleAssemblyType = 2;

bool IsEngineModule(const char* fileName)
{
    // Both ends must match: "OrvanEngine.UIModule.dll" is a module, while "OrvanEngine.dll" has
    // the prefix but ends in "Engine.dll" and is not.
    const size_t length = std::strlen(fileName);
    return std::strncmp(fileName, "OrvanEngine.", 12) == 0 && length > 10
        && std::strcmp(fileName + length - 10, "Module.dll") == 0;
}
}

void RegisterBuildImages()
{
    Managed::OrvanEngine::RegisterManagedEngineImages();
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
}

void FillScriptingAssemblies(MonoManager& manager)
{
    RegisterBuildImages();
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    names.emplace_back(kFacadeAssembly, kMemScriptManager);
    types.push_back(0);
    for (const char* fileName : zorbel::RegisteredImageNames())
    {
        // The facade already holds index 0, so it is not listed twice.
        if (std::strcmp(fileName, kFacadeAssembly) == 0)
            continue;
        names.emplace_back(fileName, kMemScriptManager);
        types.push_back(IsEngineModule(fileName) ? kEngineModuleAssemblyType : 0);
    }
    manager.SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
}
}
