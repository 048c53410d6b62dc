#pragma once
// The player services a scene load needs, over a temporary data folder: the file system, the
// persistent manager, the runtime scene manager and build settings listing the given scenes (woken,
// so level file names exist). Player data files are written into the folder under their own
// names. Used by the scene tests and the scene-loading benchmark.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
// A little-endian file of count objects of one class (local IDs 1..count), each stored as the
// same bytes, without type trees.
inline std::vector<uint8_t> UniformObjectsFile(int32_t classID, const std::vector<uint8_t>& objectBytes, int count)
{
    SerializedFileContents contents;
    contents.typeTreesPresent = false;
    contents.engineVersion = kEngineVersionText;
    WrittenType type;
    type.classID = classID;
    contents.types.push_back(type);
    for (int i = 1; i <= count; ++i)
    {
        WrittenObject object;
        object.localID = i;
        object.data = objectBytes;
        contents.objects.push_back(object);
    }
    return WriteSerializedFile(contents);
}

class SceneLoadingEnvironment
{
public:
    explicit SceneLoadingEnvironment(const std::vector<std::string>& scenePaths)
    {
        CreateFileSystem(&m_Platform);
        m_BuildSettings = CreateObject<BuildSettings>();
        SceneList scenes(kMemDynamicArray);
        for (const std::string& path : scenePaths)
            scenes.push_back(core::string(path.c_str()));
        m_BuildSettings->SetScenes(scenes);
        m_BuildSettings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGlobalManager(kBuildSettingsIndex, m_BuildSettings);
        StartLoading();
    }
    ~SceneLoadingEnvironment()
    {
        StopLoading();
        SetGlobalManager(kBuildSettingsIndex, nullptr);
        DeleteObject(m_BuildSettings);
        DestroyFileSystem();
    }
    SceneLoadingEnvironment(const SceneLoadingEnvironment&) = delete;
    SceneLoadingEnvironment& operator=(const SceneLoadingEnvironment&) = delete;

    // Writes a player data file and names it to the persistent manager.
    void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_Folder.WriteFile(name, std::string(bytes.begin(), bytes.end())).string();
        m_Files.emplace_back(name, path);
        GetPersistentManager()->SetPathRemap(name.c_str(), path.c_str());
    }
    // Fresh loading services over the same files: a persistent manager does not read objects it
    // saw destroyed again.
    void RestartLoading()
    {
        StopLoading();
        StartLoading();
    }
    // The preload queue, the scene manager and the persistent manager go (in that order).
    void StopLoading()
    {
        DeletePreloadManager();
        DestroyRuntimeSceneManager();
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
        m_OwnsPersistentManager = false;
    }
    BuildSettings& GetBuildSettings() { return *m_BuildSettings; }

private:
    void StartLoading()
    {
        m_OwnsPersistentManager = GetPersistentManager() == nullptr;
        if (m_OwnsPersistentManager)
            CreatePersistentManager();
        CreateRuntimeSceneManager();
        for (const auto& [name, path] : m_Files)
            GetPersistentManager()->SetPathRemap(name.c_str(), path.c_str());
    }

    FakePlatformFileServices m_Platform;
    TempFolder m_Folder;
    BuildSettings* m_BuildSettings = nullptr;
    bool m_OwnsPersistentManager = false;
    std::vector<std::pair<std::string, std::string>> m_Files;
};
}
