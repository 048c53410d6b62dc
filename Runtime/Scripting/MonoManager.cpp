#include "Runtime/Scripting/MonoManager.h"

#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"

#include <algorithm>

#include <cstring>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Scripting/ManagedScriptingHost.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"

ORVAN_IMPLEMENT_CLASS(MonoManager, nullptr, nullptr, nullptr)

namespace
{
void (*s_ScriptAssembliesOpenedHook)() = nullptr;

// The last path component without its extension: "Managed/OrvanEngine.CoreModule.dll" -> "OrvanEngine.CoreModule".
std::string AssemblyStem(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    std::string stem = slash ? slash + 1 : name;
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.resize(dot);
    return stem;
}

// The folder managed stack traces are shown relative to; a player has none.
core::string ProjectFolderForStackTraces()
{
    return core::string(kMemString);
}
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Scripts(kMemScriptManager)
    , m_ClassesByNativeType(kMemScriptManager)
    , m_ClassToType(kMemScriptManager)
    , m_AssemblyNames(stl_allocator<core::string>(kMemScriptManager))
    , m_AssemblyTypes(kMemScriptManager)
    , m_AssemblyImages(kMemScriptManager)
{
    SetGlobalManager(kMonoManagerIndex, this);
}

ScriptingManager::~ScriptingManager() = default;

void ScriptingManager::AddScript(int32_t instanceID)
{
    const size_t index = static_cast<size_t>(std::lower_bound(m_Scripts.begin(), m_Scripts.end(), instanceID) - m_Scripts.begin());
    if (index < m_Scripts.size() && m_Scripts[index] == instanceID)
        return;
    if (!m_Scripts.push_back(instanceID))
        return;
    std::rotate(m_Scripts.begin() + index, m_Scripts.end() - 1, m_Scripts.end());
}

core::string ScriptingManager::GetAssemblyName(size_t index) const
{
    if (index >= m_AssemblyNames.size() || GetAssemblyImage(index) == nullptr)
        return core::string(kMemString);
    return m_AssemblyNames[index];
}

int ScriptingManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

ScriptingImagePtr ScriptingManager::GetAssemblyImage(size_t index) const
{
    return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
}

void ScriptingManager::SetStoredContent(dynamic_array<int32_t> scripts, ScriptingAssemblyNames assemblyNames,
    dynamic_array<int32_t> assemblyTypes)
{
    m_Scripts.swap(scripts);
    m_AssemblyNames.swap(assemblyNames);
    m_AssemblyTypes.swap(assemblyTypes);
}

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
    , m_ScriptingHost(std::make_unique<ManagedScriptingHost>())
{
}

MonoManager::~MonoManager()
{
    m_ScriptingHost->Uninstall();
    SetStackTraceExtractionHook(nullptr);
    CleanupScriptingClasses();
    m_AssemblyIndex.clear();
}

void MonoManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    OpenScriptAssemblies();
    GetGlobalCallbacks().scriptAssembliesOpened.Invoke();
    SetupScriptingClasses();
    RebuildClassTypeMaps();
    CreateBuiltinTransferKindTables();
    m_ScriptingHost->Install();
    SetStackTraceExtractionHook(&ExtractLogStackTrace);
    GetGlobalCallbacks().scriptingManagerLoaded.Invoke();
}

void MonoManager::AddAssemblyIndexEntry(const std::string& key, int index)
{
    m_AssemblyIndex.emplace(key, index);
}

int MonoManager::FindAssemblyIndex(const char* name) const
{
    auto it = m_AssemblyIndex.find(name);
    return it == m_AssemblyIndex.end() ? -1 : it->second;
}

void MonoManager::OpenScriptAssemblies()
{
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const core::string& name = m_AssemblyNames[i];
        if (name.empty())
            continue;
        zorbel::Assembly* assembly = zorbel::OpenAssembly(zorbel::CurrentDomain(), name.c_str());
        ScriptingImagePtr image = assembly ? zorbel::AssemblyImage(assembly) : nullptr;
        m_AssemblyImages[i] = image;
        if (image == nullptr)
        {
            // Its classes are then not found one by one; the name and the file say where the list went wrong.
            IPersistentManager* manager = GetPersistentManagerInterface();
            core::string path = manager != nullptr ? manager->GetStoredPathOfInstanceID(GetInstanceID()) : core::string();
            if (FileSystem* files = GetFileSystem(); files != nullptr && !path.empty())
                path = files->ToAbsolutePath(path.c_str());
            const core::string where = path.empty() ? core::string() : FormatString(" listed in '%s'", path.c_str());
            WarningString(FormatString("The scripting assembly '%s'%s could not be opened; its classes will not be found.", name.c_str(), where.c_str()).c_str());
            continue;
        }
        AddAssemblyIndexEntry(name.c_str(), static_cast<int>(i));
        AddAssemblyIndexEntry(AssemblyStem(name.c_str()), static_cast<int>(i));
    }

    // A missing method was reported when the core record was built; calling it would only report it again.
    if (GetCoreScriptingClasses().orvanSynchronizationContext_InitializeSynchronizationContext != nullptr)
        Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(nullptr);

    if (s_ScriptAssembliesOpenedHook != nullptr)
        s_ScriptAssembliesOpenedHook();
    // From here on the managed console writes to the log.
    ScriptingClassPtr classLibrary = FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", "ClassLibraryInitializer");
    if (ScriptingMethodPtr init = FindScriptingMethodByName(classLibrary, "Init"))
    {
        ManagedCall call;
        InitManagedCall(call, init);
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedCall(call, &exception);
    }

    ScriptingClassPtr handler = FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", "UnhandledExceptionHandler");
    if (ScriptingMethodPtr registerCatcher = FindScriptingMethodByName(handler, "RegisterUECatcher"))
    {
        ManagedCall call;
        InitManagedCall(call, registerCatcher);
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedCall(call, &exception);
    }
}

void SetScriptAssembliesOpenedHook(void (*hook)())
{
    s_ScriptAssembliesOpenedHook = hook;
}

void MonoManager::SetupScriptingClasses()
{
    BuildAllScriptingClassRecords();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    m_CommonClasses.engineImage = core.object ? zorbel::ClassImage(core.object) : nullptr;
    FillCommonScriptingClasses(m_CommonClasses);
    InitAllScriptingClassProxies();
    if (ScriptingMethodPtr setProjectFolder = core.stackTraceUtility_SetProjectFolder)
    {
        core::string folder = ProjectFolderForStackTraces();
        if (!folder.empty())
            folder += "/";
        ManagedCall call;
        InitManagedCall(call, setProjectFolder);
        ManagedCallAddString(call, folder.c_str());
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedCall(call, &exception);
    }
}

void MonoManager::CleanupScriptingClasses()
{
    CleanupAllScriptingClassProxies();
    CleanupAllScriptingClassRecords();
    m_CommonClasses = CommonScriptingClasses();
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetGlobalManagerPtr(kMonoManagerIndex));
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

ScriptingManager& GetScriptingManager()
{
    return *GetMonoManagerPtr();
}
