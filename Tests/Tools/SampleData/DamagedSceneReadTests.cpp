// First scenes damaged in one exact place, read and woken by the persistent manager as a first
// scene load reads them: each damage is reported and nothing is left for later code to trip on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/DamagedScenes.h"

namespace orvan::test
{
namespace
{
// The file size a serialized file's header gives (big-endian, after the metadata size).
uint32_t StoredSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    uint8_t header[8] = {};
    file.read(reinterpret_cast<char*>(header), sizeof(header));
    return (uint32_t(header[4]) << 24) | (uint32_t(header[5]) << 16) | (uint32_t(header[6]) << 8) | uint32_t(header[7]);
}

class DamagedSceneReadTest : public SampleDataFolderTest
{
protected:
    void TearDown() override
    {
        DeleteObjectsReadFromFiles();
        DestroyPersistentManager();
        SampleDataFolderTest::TearDown();
    }

    std::string WriteScene(sample::SceneDamage damage, const std::string& app)
    {
        std::vector<uint8_t> scene;
        {
            sample::SampleDataSession session;
            scene = sample::MakeDamagedScene(session, damage);
        }
        return WriteDataFolder({{"level0", scene}}, app) + "/level0";
    }
};

TEST_F(DamagedSceneReadTest, EachDamageIsReportedAndNoEntryIsLeftNull)
{
    // The damaged entry is the root's transform, which still names Root as its game object: it is
    // listed again before Root drops the entry.
    const std::string kTransformListed = "CheckConsistency: GameObject does not reference component Transform. Fixing.";
    const std::string kRemoved = "The game object 'Root' in '{PATH}' lists 1 component that could not be loaded. Removed the entry.";
    const struct
    {
        const char* name;
        sample::SceneDamage damage;
        std::vector<std::string> errors;
    } cases[] = {
        {"dangling", sample::SceneDamage::DanglingComponent, {kTransformListed, kRemoved}},
        {"wrong-class", sample::SceneDamage::WrongClassComponent, {kTransformListed, kRemoved}},
        {"renamed-field", sample::SceneDamage::RenamedComponentField, {kTransformListed, kRemoved}},
        {"truncated", sample::SceneDamage::Truncated, {"{TRUNCATED}", "Unknown error occurred while loading '{PATH}'."}},
        {"root-past-its-end", sample::SceneDamage::ObjectPastItsEnd,
            {"The file '{PATH}' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]"}},
        {"dangling-child", sample::SceneDamage::DanglingChild, {"CheckConsistency: Transform child can't be loaded"}},
        {"child-with-another-parent", sample::SceneDamage::ChildWithAnotherParent,
            {"CheckConsistency: Transform child has another parent"}},
        {"parent-loop", sample::SceneDamage::ParentLoop, {"A transform's parents loop back to it; it becomes a root."}},
        {"component-of-another", sample::SceneDamage::ComponentOfAnother, {kTransformListed, kRemoved}},
    };
    CreatePersistentManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteScene(c.damage, c.name);
        std::vector<std::string> expected;
        for (std::string error : c.errors)
        {
            if (error == "{TRUNCATED}")
                error = "The file '{PATH}' is truncated: its header gives " + std::to_string(StoredSize(path)) + " bytes, " +
                    std::to_string(std::filesystem::file_size(path)) + " are there.";
            if (const size_t at = error.find("{PATH}"); at != std::string::npos)
                error.replace(at, 6, path);
            expected.push_back(error);
        }
        LogCapture log;
        GetPersistentManager()->LoadFileCompletely(path.c_str());
        EXPECT_EQ(log.Messages(), expected);
        // Only a read that ran past an object's bytes marks the open file damaged; the repaired
        // damages read every byte they stored.
        const StreamNameSpace& stream = GetPersistentManager()->GetStream(GetPersistentManager()->InsertPathName(path.c_str(), 1));
        if (c.damage == sample::SceneDamage::ObjectPastItsEnd)
        {
            ASSERT_NE(stream.stream, nullptr);
        }
        if (stream.stream != nullptr)
        {
            EXPECT_EQ(stream.stream->HadReadError(), c.damage == sample::SceneDamage::ObjectPastItsEnd);
        }
        std::vector<Object*> gameObjects;
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), gameObjects, true);
        for (Object* object : gameObjects)
        {
            for (const ComponentPair& pair : static_cast<GameObject*>(object)->GetComponentContainer())
                EXPECT_NE(pair.component, nullptr);
            EXPECT_NE(static_cast<GameObject*>(object)->QueryComponentByType(GetClassType(kClassRow_Transform)), nullptr);
        }
        // Every component is listed by the game object it names.
        std::vector<Object*> components;
        CollectLiveObjectsOfType(Orvan::Component::GetClassTypeStatic(), components, true);
        for (Object* object : components)
        {
            if (GameObject* owner = static_cast<Orvan::Component*>(object)->GetGameObjectPtr())
            {
                EXPECT_NE(owner->FindComponentIndex(static_cast<Orvan::Component*>(object)), -1);
            }
        }
        // Parents and children agree, and every transform reaches a root.
        std::vector<Object*> transforms;
        CollectLiveObjectsOfType(Transform::GetClassTypeStatic(), transforms, true);
        for (Object* object : transforms)
        {
            Transform& transform = *static_cast<Transform*>(object);
            for (Transform* child : transform.GetChildren())
            {
                ASSERT_NE(child, nullptr);
                EXPECT_EQ(child->GetParent(), &transform);
            }
            if (Transform* parent = transform.GetParent())
            {
                EXPECT_EQ(std::count(parent->GetChildren().begin(), parent->GetChildren().end(), &transform), 1);
            }
            EXPECT_LE(transform.GetDepth(), 2);
        }
        // Destroyed as the player's shutdown destroys a scene: game objects first, with their
        // components and children.
        std::vector<int32_t> ids;
        for (Object* object : gameObjects)
            ids.push_back(object->GetInstanceID());
        for (int32_t id : ids)
            if (Object* object = FindLiveObject(id))
                DestroyObjectChecked(object, true);
        DeleteObjectsReadFromFiles();
    }
}
}
}
