// A script component and its script asset written into a serialized file with the test-support writer, then
// loaded by the persistent manager: the script's fields come back.
#include <gtest/gtest.h>

#include <cstring>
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

// Holds the temp folder, the fake platform files and the persistent manager that a test works
// with. The manager is built with the fixture, before SetUp creates the file system, so loading
// has to wait until SetUp has run.
class ScriptFileRoundTripTests : public testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(&m_Platform); }
    void TearDown() override
    {
        // Loaded objects go first, while the manager and the file system still exist. Looking each
        // one up by ID skips those that never loaded or are already deleted, so an ID may be
        // listed twice.
        for (int32_t id : m_Loaded)
            if (Object* object = FindLiveObject(id))
                DeleteObject(object);
        m_PersistentManager.reset();
        DestroyFileSystem();
    }

    // Uses one fixed name in the temp folder, so a second call in the same test replaces the first
    // file. The stream closes on return, which flushes the bytes before the caller loads from the
    // path.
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
        // The ID is recorded before the load, so TearDown still finds the object when a later
        // assertion ends the test early.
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

    // Local ID 1 is the script asset and 2 is the component that uses it.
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
    // OnAfterDeserialize adds one per call, so 1 means the load ran the callback exactly once on
    // this instance.
    EXPECT_EQ(fields->afterCalls, 1);
}

// Two components of one file that refer to each other: the first refers forward to one not read yet. The last
// stored field of both script classes is the reference: Deep's "other" (typed), References' "holder.target" (any
// engine object, as an event's stored call holds its target). The script asset is stored before the components or
// after them (then the forward reference meets a component whose script is not read yet).
struct ReferenceCase
{
    bool typed;
    bool scriptLast;
};

// Both components share one script class and one script asset; the local IDs depend on where the
// asset is stored. With the script first it is 1 and the components are 2 and 3. With the script
// last the components are 1 and 2 and it is 3.
class ScriptReferencesBetweenComponents : public ScriptFileRoundTripTests, public testing::WithParamInterface<ReferenceCase>
{
protected:
    const zorbel::Class& Klass() const { return GetParam().typed ? Deep::StaticClass() : References::StaticClass(); }
    // Local IDs of the two components and the script asset.
    int64_t FirstID() const { return GetParam().scriptLast ? 1 : 2; }
    int64_t SecondID() const { return FirstID() + 1; }
    int64_t ScriptID() const { return GetParam().scriptLast ? 3 : 1; }
    // The component's bytes with its last field pointing at a local ID of the file.
    std::vector<uint8_t> PointingAt(int64_t localID, const std::string& name) const
    {
        // The reference is not set on this instance; its slot in the bytes is filled in below by
        // local ID, so the target component need not exist as an object.
        ScriptingObjectRef fields = NewScriptingObjectAndConstruct(&Klass());
        std::vector<uint8_t> bytes = orvan::test::ScriptComponentBytes(Klass(), fields, name, ScriptID());
        // A reference is stored as the file index (int32) then the local ID (int64).
        std::memcpy(bytes.data() + bytes.size() - sizeof(int64_t), &localID, sizeof(int64_t));
        return bytes;
    }
    std::string WriteMutualFile()
    {
        // With the script first, "First" (2) points at 3 and "Second" (3) points at 2. With the
        // script last, "First" (1) points at 2 and "Second" (2) points at 1.
        return WriteFile(orvan::test::WriteScriptComponentsFile(
            Klass(), {PointingAt(SecondID(), "First"), PointingAt(FirstID(), "Second")}, GetParam().scriptLast));
    }
    static ScriptingObjectRef FieldsOf(Object* object)
    {
        auto* behaviour = dynamic_object_cast<::MonoBehaviour>(object);
        return behaviour != nullptr ? ManagedMonoBehaviourRef::GetInstance(*behaviour) : nullptr;
    }
    ScriptingObjectRef ReferenceOf(ScriptingObjectRef fields) const
    {
        if (GetParam().typed)
            return static_cast<Deep*>(fields)->other.Get();
        // A missing holder counts as a null reference, so the comparison fails instead of
        // dereferencing null.
        References* references = static_cast<References*>(fields);
        return references->holder ? references->holder->target.Get() : nullptr;
    }
    // Compares identity, not field values: each reference must lead to the very instance the other
    // component owns. A failed ASSERT leaves only this function, not the calling test, so the
    // tests call it last.
    void ExpectMutual(Object* first, Object* second)
    {
        ScriptingObjectRef firstFields = FieldsOf(first);
        ScriptingObjectRef secondFields = FieldsOf(second);
        ASSERT_NE(firstFields, nullptr);
        ASSERT_NE(secondFields, nullptr);
        EXPECT_EQ(GetObjectClass(firstFields), &Klass());
        EXPECT_EQ(GetObjectClass(secondFields), &Klass());
        EXPECT_EQ(ReferenceOf(firstFields), secondFields) << "the forward reference";
        EXPECT_EQ(ReferenceOf(secondFields), firstFields) << "the backward reference";
    }
};

TEST_P(ScriptReferencesBetweenComponents, ResolveBothWaysWhenTheObjectsLoadOneByOne)
{
    const std::string path = WriteMutualFile();
    // The test does not load the script itself. Its ID is noted so that TearDown deletes it if
    // loading a component brought it in.
    const int32_t script = m_PersistentManager->GetInstanceIDFromPathAndFileID(path.c_str(), ScriptID());
    m_Loaded.push_back(script);
    Object* first = Load(path, FirstID());
    Object* second = Load(path, SecondID());
    ExpectMutual(first, second);
}

TEST_P(ScriptReferencesBetweenComponents, ResolveBothWaysWhenTheFileLoadsOnTheLoadingPath)
{
    const std::string path = WriteMutualFile();
    int32_t ids[3];
    // Local IDs start at 1 and array slots at 0, so a FirstID() of 2 is found in ids[1].
    for (int64_t local = 1; local <= 3; ++local)
    {
        ids[local - 1] = m_PersistentManager->GetInstanceIDFromPathAndFileID(path.c_str(), local);
        m_Loaded.push_back(ids[local - 1]);
    }
    LoadProgress progress;
    m_PersistentManager->LoadObjectsThreaded(ids, 3, progress, true, kLockFlagNone);
    // The live objects are looked up only after this step has integrated what the threaded load
    // produced.
    m_PersistentManager->IntegrateAllThreadedObjects(kLockFlagNone);
    ExpectMutual(FindLiveObject(ids[FirstID() - 1]), FindLiveObject(ids[SecondID() - 1]));
}

// Four cases for two tests give eight runs. The name joins both flags, so {true, false} becomes
// TypedScriptFirst and {false, true} becomes EngineObjectScriptLast; googletest needs the names to
// be unique.
INSTANTIATE_TEST_SUITE_P(FieldKindsAndScriptPlaces, ScriptReferencesBetweenComponents,
    testing::Values(ReferenceCase{true, false}, ReferenceCase{false, false}, ReferenceCase{true, true}, ReferenceCase{false, true}),
    [](const testing::TestParamInfo<ReferenceCase>& info) {
        return std::string(info.param.typed ? "Typed" : "EngineObject") + (info.param.scriptLast ? "ScriptLast" : "ScriptFirst");
    });
}
