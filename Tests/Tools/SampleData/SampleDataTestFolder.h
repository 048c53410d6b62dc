#pragma once
// Sample data written by the tool's own code into a temporary application folder, with the
// process file system over it, for tests that read it back with the engine's readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/SampleDataSession.h"

namespace orvan::test
{
// The boot data of a variation; the objects the writer made are gone when it returns.
inline sample::DataFiles BootDataOf(const sample::BootDataVariation& variation = {})
{
    sample::SampleDataSession session;
    return sample::MakeBootData(session, variation);
}

// Everything read from files goes (objects read from files have positive instance IDs);
// components leave their GameObject first.
inline void DeleteObjectsReadFromFiles()
{
    std::vector<Object*> live;
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), live, true);
    for (Object* object : live)
    {
        GameObject* gameObject = object->IsDerivedFrom(GameObject::GetClassTypeStatic()) ? static_cast<GameObject*>(object) : nullptr;
        if (gameObject == nullptr)
            continue;
        for (const ComponentPair& pair : gameObject->GetComponentContainer())
            if (pair.component != nullptr)
                ComponentAccess::SetGameObjectInternal(*pair.component, nullptr);
        gameObject->GetComponentContainerInternal().clear_dealloc();
    }
    for (Object* object : live)
        if (object->GetInstanceID() > 0)
            DeleteObject(object);
}

class SampleDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sample::EnsureSampleDataEngineStarted();
        CreateFileSystem(&platform);
    }
    void TearDown() override { DestroyFileSystem(); }

    // Writes the files into <app>/Data inside the temporary folder and returns the data folder.
    std::string WriteDataFolder(const sample::DataFiles& files, const std::string& app = "App") const
    {
        for (const auto& [name, bytes] : files)
            folder.WriteFile(app + "/Data/" + name, std::string(bytes.begin(), bytes.end()));
        return (folder / app / "Data").string();
    }

    FakePlatformFileServices platform;
    TempFolder folder;
};
}
