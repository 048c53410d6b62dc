// A script component and its script asset written into a serialized file with the test-support writer, then
// loaded by the persistent manager: the script's fields come back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptComponentFile.h"
#include "Tests/Support/Serialize/TestPathPersistentManager.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using namespace SerializationFixtures;

class ScriptFileRoundTripTests : public testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(&m_Platform); }
    void TearDown() override
    {
        for (int32_t id : m_Loaded)
            if (Object* object = FindLiveObject(id))
                DeleteObject(object);
        m_PersistentManager.reset();
        DestroyFileSystem();
    }

    std::string WriteFile(const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_Temp / "scripted.assets").string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    Object* Load(const std::string& path, int64_t localID)
    {
        const int32_t id = m_PersistentManager->GetInstanceIDFromPathAndFileID(path.c_str(), localID);
        m_Loaded.push_back(id);
        return m_PersistentManager->LoadObject(id);
    }

    ScopedMonoManager m_Manager;
    orvan::test::ScriptAssetHost m_Host;
    orvan::test::FakePlatformFileServices m_Platform;
    orvan::test::TempFolder m_Temp;
    std::unique_ptr<TestPathPersistentManager> m_PersistentManager = std::make_unique<TestPathPersistentManager>();
    std::vector<int32_t> m_Loaded;
};

TEST_F(ScriptFileRoundTripTests, ScriptFieldsSurviveAFileWrittenAndLoadedByThePersistentManager)
{
    Recorder* source = static_cast<Recorder*>(NewScriptingObjectAndConstruct(&Recorder::StaticClass()));
    source->number = 77;
    source->entries = Array<Ref<Entry>>::New(1);
    source->entries->Data()[0] = Ref<Entry>(static_cast<Entry*>(NewScriptingObjectAndConstruct(&Entry::StaticClass())));
    source->entries->Data()[0]->label = String::FromUtf8("first");
    source->entries->Data()[0]->position = {1, 2, 3};
    const std::string path = WriteFile(orvan::test::WriteScriptComponentFile(Recorder::StaticClass(), source, "Loaded"));

    auto* loadedScript = dynamic_object_cast<MonoScript>(Load(path, 1));
    ASSERT_NE(loadedScript, nullptr);
    EXPECT_EQ(GetMonoScriptClass(loadedScript), &Recorder::StaticClass());
    auto* loaded = dynamic_object_cast<::MonoBehaviour>(Load(path, 2));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "Loaded");
    auto* fields = static_cast<Recorder*>(ManagedMonoBehaviourRef::GetInstance(*loaded));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->number, 77);
    ASSERT_TRUE(fields->entries);
    ASSERT_EQ(fields->entries->Length(), 1);
    EXPECT_EQ(fields->entries->Data()[0]->label->ToUtf8(), "first");
    EXPECT_EQ(fields->entries->Data()[0]->position.z, 3.0f);
    EXPECT_EQ(fields->afterCalls, 1);
}
}
