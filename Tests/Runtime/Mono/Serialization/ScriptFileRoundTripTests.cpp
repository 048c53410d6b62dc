// A script component and its script asset written into a serialized file with the test-support writer, then
// loaded by the persistent manager: the script's fields come back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Mono/Serialization/TransferKindRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/Serialize/TestPathPersistentManager.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using namespace SerializationFixtures;

constexpr int32_t kScriptComponentClassID = 114;
constexpr int32_t kScriptAssetClassID = 115;

// Answers the persistent manager's question for a loaded script asset with the asset's resolved class.
class ScriptAssetHost : public FakeScriptingHost
{
public:
    ScriptingClass* GetScriptClass(MonoScript& script) override
    {
        return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(GetMonoScriptClass(&script)));
    }
};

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

    std::string WriteFile(const orvan::test::SerializedFileContents& contents)
    {
        const std::string path = (m_Temp / "scripted.assets").string();
        const std::vector<uint8_t> bytes = orvan::test::WriteSerializedFile(contents);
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
    ScriptAssetHost m_Host;
    orvan::test::FakePlatformFileServices m_Platform;
    orvan::test::TempFolder m_Temp;
    std::unique_ptr<TestPathPersistentManager> m_PersistentManager = std::make_unique<TestPathPersistentManager>();
    std::vector<int32_t> m_Loaded;
};

TEST_F(ScriptFileRoundTripTests, ScriptFieldsSurviveAFileWrittenAndLoadedByThePersistentManager)
{
    // The script asset's stored form, taken from a run-time asset of the class.
    std::vector<uint8_t> scriptData;
    {
        MonoScript* runtimeScript = CreateMonoScriptForClass(&Recorder::StaticClass());
        ASSERT_NE(runtimeScript, nullptr);
        orvan::test::MemoryWriteTransfer writer;
        runtimeScript->TransferWrite(writer);
        scriptData = writer.Bytes();
    }

    // The component: its GameObject (none), enabled, m_Script naming object 2 of the same file, its name, the fields.
    Recorder* source = static_cast<Recorder*>(NewScriptingObjectAndConstruct(&Recorder::StaticClass()));
    source->number = 77;
    source->entries = Array<Ref<Entry>>::New(1);
    source->entries->Data()[0] = Ref<Entry>(static_cast<Entry*>(NewScriptingObjectAndConstruct(&Entry::StaticClass())));
    source->entries->Data()[0]->label = String::FromUtf8("first");
    source->entries->Data()[0]->position = {1, 2, 3};
    orvan::test::MemoryWriteTransfer host;
    host.WriteInt32(0);
    host.GetCachedWriter().Write(int64_t{0});
    host.GetCachedWriter().Write(uint8_t{1});
    host.Align();
    host.WriteInt32(0);
    host.GetCachedWriter().Write(int64_t{2});
    const std::string name = "Loaded";
    host.WriteInt32(static_cast<int32_t>(name.size()));
    for (char c : name)
        host.GetCachedWriter().Write(static_cast<uint8_t>(c));
    host.Align();
    TransferManagedObject(host, source, &Recorder::StaticClass(), nullptr);

    orvan::test::SerializedFileContents contents;
    contents.typeTreesPresent = false;
    contents.engineVersion = kEngineVersionText;
    orvan::test::WrittenType componentType;
    componentType.classID = kScriptComponentClassID;
    componentType.scriptTypeIndex = 0;
    orvan::test::WrittenType scriptType;
    scriptType.classID = kScriptAssetClassID;
    contents.types = {componentType, scriptType};
    orvan::test::WrittenObject component;
    component.localID = 1;
    component.typeIndex = 0;
    component.data = host.Bytes();
    orvan::test::WrittenObject script;
    script.localID = 2;
    script.typeIndex = 1;
    script.data = scriptData;
    contents.objects = {component, script};
    contents.scriptTypes.push_back({0, 2});
    const std::string path = WriteFile(contents);

    auto* loadedScript = dynamic_object_cast<MonoScript>(Load(path, 2));
    ASSERT_NE(loadedScript, nullptr);
    EXPECT_EQ(GetMonoScriptClass(loadedScript), &Recorder::StaticClass());
    auto* loaded = dynamic_object_cast<::MonoBehaviour>(Load(path, 1));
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
