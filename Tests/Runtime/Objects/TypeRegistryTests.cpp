#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The build's class table registered into a registry of its own, as the player registers it.
class BuildClassTable : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableInto(registry, storage, parameters);
        ASSERT_TRUE(registry.BuildTypeTree());
    }

    const TypeDescriptor* Named(const char* name) { return registry.FindTypeByName(name); }

    TypeRegistry registry;
    TypeDescriptor storage[kClassRowCount];
    TypeDescriptor parameters[kParameterTypeCount];
};

TEST_F(BuildClassTable, ObjectTreeIsNumberedInByteOrderOfNames)
{
    struct Case
    {
        const char* name;
        uint32_t index;
        uint32_t descendants;
    };
    const Case cases[] = {
        {"Object", 0, 107}, {"EditorExtension", 1, 85}, {"Component", 2, 50}, {"Behaviour", 3, 30},
        // "LightProbeProxyVolume" follows "Light" among the behaviours, "Projector" "ParticleSystemForceField".
        {"Light", 26, 1}, {"LightProbeProxyVolume", 27, 1}, {"ParticleSystemForceField", 29, 1}, {"Projector", 30, 1},
        {"Collider", 34, 2}, {"SphereCollider", 35, 1}, {"Transform", 50, 2}, {"RectTransform", 51, 1},
        // "Avatar" sits among the named objects, between "AudioMixerSnapshot" and "ComputeShader".
        {"GameObject", 52, 1}, {"NamedObject", 53, 33}, {"GameManager", 86, 21}, {"GlobalGameManager", 87, 17},
        // Byte order puts "OrvanConnectSettings" between "MonoManager" and "Physics2DSettings".
        {"MonoManager", 93, 1}, {"OrvanConnectSettings", 94, 1}, {"Physics2DSettings", 95, 1},
        {"TagManager", 102, 1}, {"TimeManager", 103, 1}, {"LevelGameManager", 104, 3},
        {"LightmapSettings", 105, 1}, {"RenderSettings", 106, 1},
    };
    for (const Case& c : cases)
    {
        const TypeDescriptor* type = Named(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->typeIndex, c.index) << c.name;
        EXPECT_EQ(type->descendantCount, c.descendants) << c.name;
        EXPECT_EQ(registry.GetTypeByIndex(c.index), type) << c.name;
    }
    // The parameter types follow as trees of one.
    EXPECT_EQ(registry.GetTypeCount(), 107u + kParameterTypeCount);
    const TypeDescriptor* vector3 = registry.FindTypeByPersistentID(100005);
    ASSERT_NE(vector3, nullptr);
    EXPECT_STREQ(vector3->className, "Vector3f");
    EXPECT_STREQ(vector3->module, "undefined");
    EXPECT_GE(vector3->typeIndex, 107u);
    EXPECT_EQ(vector3->descendantCount, 1u);
}

TEST_F(BuildClassTable, DerivedTestIsARangeTest)
{
    struct Case
    {
        const char* type;
        const char* base;
        bool derived;
    };
    const Case cases[] = {
        {"SphereCollider", "Collider", true}, {"SphereCollider", "Component", true}, {"RectTransform", "Transform", true},
        {"Transform", "RectTransform", false}, {"TagManager", "GlobalGameManager", true}, {"RenderSettings", "GlobalGameManager", false},
        {"Cubemap", "Texture", true}, {"GameObject", "Component", false}, {"Object", "Object", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFrom(Named(c.type), Named(c.base)), c.derived) << c.type << " from " << c.base;
}

TEST_F(BuildClassTable, FindAllDerivedTypesIsASliceOfTheTable)
{
    std::vector<const TypeDescriptor*> all, concrete;
    registry.FindAllDerivedTypes(Named("Texture"), all, false);
    registry.FindAllDerivedTypes(Named("Texture"), concrete, true);
    std::vector<std::string> names;
    for (const TypeDescriptor* type : concrete)
        names.push_back(type->className);
    EXPECT_EQ(names, (std::vector<std::string>{"CubemapArray", "LowerResBlitTexture", "RenderTexture", "Texture2D", "Cubemap",
                         "Texture2DArray", "Texture3D"}));
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0], Named("Texture"));
}

TEST_F(BuildClassTable, NamesAndNamespacesOfTheTable)
{
    EXPECT_STREQ(Named("Component")->classNamespace, "Orvan");
    EXPECT_STREQ(Named("RectTransform")->classNamespace, "UI");
    EXPECT_STREQ(Named("Font")->classNamespace, "TextRendering");
    EXPECT_STREQ(Named("TextMesh")->classNamespace, "TextRenderingPrivate");
    EXPECT_EQ(registry.FindTypeByPersistentID(687078895), Named("SpriteAtlas"));
    EXPECT_TRUE(Named("TagManager")->isSealed);
    // Classes whose code is not part of this registry have no factory.
    EXPECT_EQ(Named("TagManager")->factory, nullptr);
}

TEST_F(BuildClassTable, CaseInsensitiveNameLookup)
{
    EXPECT_EQ(registry.FindTypeByName("tagmanager"), nullptr);
    EXPECT_EQ(registry.FindTypeByName("tagmanager", true), Named("TagManager"));
    EXPECT_EQ(registry.FindTypeByName("NoSuchClass", true), nullptr);
}

TEST_F(BuildClassTable, PlaceholdersAreSharedPerUnknownID)
{
    EXPECT_EQ(registry.FindTypeByPersistentID(4242), nullptr);
    const TypeDescriptor* first = registry.GetPlaceholderTypeForPersistentID(4242);
    const TypeDescriptor* again = registry.GetPlaceholderTypeForPersistentID(4242);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_STREQ(first->module, "undefined");
    EXPECT_EQ(first->persistentTypeID, 4242);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(first->factory, nullptr);
    EXPECT_FALSE(IsDerivedFrom(first, Named("Object")));
    EXPECT_NE(registry.GetPlaceholderTypeForPersistentID(4243), first);
}

// A registry of hand-made records.
class SmallRegistry : public testing::Test
{
protected:
    TypeDescriptor* Add(const char* name, int32_t id, TypeDescriptor* base)
    {
        storage.push_back(std::make_unique<TypeDescriptor>());
        TypeRegistrationRecord record;
        record.descriptor.className = name;
        record.descriptor.persistentTypeID = id;
        record.descriptor.base = base;
        record.storage = storage.back().get();
        registry.RegisterType(record);
        return storage.back().get();
    }

    TypeRegistry registry;
    std::vector<std::unique_ptr<TypeDescriptor>> storage;
};

TEST_F(SmallRegistry, CapitalLetterSortsFirst)
{
    TypeDescriptor* root = Add("Object", 0, nullptr);
    TypeDescriptor* lower = Add("widget", 2, root);
    TypeDescriptor* upper = Add("Widget", 3, root);
    TypeDescriptor* zed = Add("Zed", 4, root);
    ASSERT_TRUE(registry.BuildTypeTree());
    EXPECT_EQ(upper->typeIndex, 1u);
    EXPECT_EQ(zed->typeIndex, 2u);
    EXPECT_EQ(lower->typeIndex, 3u);
    EXPECT_EQ(root->descendantCount, 4u);
}

TEST_F(SmallRegistry, SecondClassUnderAUsedIDLogsTheConflictAndWins)
{
    TypeDescriptor* root = Add("Object", 0, nullptr);
    TypeDescriptor* first = Add("First", 7, root);
    orvan::test::LogCapture log;
    TypeDescriptor* second = Add("Second", 7, root);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "ClassID 7 (Second) conflicts with that of another class (First). Please resolve the conflict.");
    EXPECT_EQ(log.Entries()[0].mode, 0x8011);
    EXPECT_EQ(registry.FindTypeByPersistentID(7), second);
    EXPECT_EQ(registry.FindTypeByName("First"), first);
}

TEST_F(SmallRegistry, MoreThanTheTableHoldsFailsLoudly)
{
    TypeDescriptor* root = Add("Object", 0, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i)
        names.push_back("Class" + std::to_string(i));
    for (int i = 0; i < 1024; ++i)
        Add(names[i].c_str(), 1000 + i, root);
    orvan::test::LogCapture log;
    EXPECT_FALSE(registry.BuildTypeTree());
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_EQ(registry.GetTypeCount(), 0u);
    EXPECT_EQ(registry.GetTypeByIndex(0), nullptr);
    EXPECT_EQ(root->typeIndex, kTypeIndexUnassigned);
}

TEST_F(SmallRegistry, ExactlyTheLimitIsNumbered)
{
    TypeDescriptor* root = Add("Object", 0, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 1023; ++i)
        names.push_back("Class" + std::to_string(i));
    for (int i = 0; i < 1023; ++i)
        Add(names[i].c_str(), 1000 + i, root);
    EXPECT_TRUE(registry.BuildTypeTree());
    EXPECT_EQ(registry.GetTypeCount(), 1024u);
    EXPECT_EQ(root->descendantCount, 1024u);
}

std::vector<int>* gCallbackOrder = nullptr;
template<int N>
void RecordCallback()
{
    gCallbackOrder->push_back(N);
}

TEST(TypeRegistryCallbacks, RunInClassIDOrderAndCleanupInReverse)
{
    TypeRegistry registry;
    TypeDescriptor storage[3];
    auto add = [&](int i, int32_t id, TypeCallback init, TypeCallback cleanup) {
        TypeRegistrationRecord record;
        record.descriptor.className = i == 0 ? "A" : i == 1 ? "B" : "C";
        record.descriptor.persistentTypeID = id;
        record.storage = &storage[i];
        record.initializeClass = init;
        record.cleanupClass = cleanup;
        registry.RegisterType(record);
    };
    add(0, 30, &RecordCallback<30>, &RecordCallback<-30>);
    add(1, 10, &RecordCallback<10>, nullptr);
    add(2, 20, nullptr, &RecordCallback<-20>);
    std::vector<int> order;
    gCallbackOrder = &order;
    registry.CallInitializeClassCallbacks();
    registry.CallPostInitializeClassCallbacks();
    registry.CallCleanupClassCallbacks();
    gCallbackOrder = nullptr;
    EXPECT_EQ(order, (std::vector<int>{10, 30, -30, -20}));
}
}

namespace
{
const TypeAttributeType kTestInterfaceAttribute{"TestInterface"};
TypeAttributeRecord gTestInterfaceRecord{{}, &kTestInterfaceAttribute, nullptr, false};
int gAttributeData = 5;

TEST(TypeAttributes, BuildTypeTreeMarksEveryClassCarryingTheAttribute)
{
    RegisterTypeAttributeRecord(gTestInterfaceRecord);
    RegisterTypeAttributeRecord(gTestInterfaceRecord); // linked once
    TypeRegistry registry;
    TypeDescriptor root, plain, marked;
    const TypeAttribute attributes[] = {{&kTestInterfaceAttribute, &gAttributeData}};
    auto add = [&](TypeDescriptor* storage, const char* name, int32_t id, const TypeDescriptor* base, bool withAttribute) {
        TypeRegistrationRecord record;
        record.descriptor.className = name;
        record.descriptor.persistentTypeID = id;
        record.descriptor.base = base;
        if (withAttribute)
        {
            record.descriptor.attributes = attributes;
            record.descriptor.attributeCount = 1;
        }
        record.storage = storage;
        registry.RegisterType(record);
    };
    add(&root, "Object", 0, nullptr, false);
    add(&plain, "Plain", 1, &root, false);
    add(&marked, "Marked", 2, &root, true);
    ASSERT_TRUE(registry.BuildTypeTree());
    EXPECT_TRUE(gTestInterfaceRecord.HasTypeIndex(marked.typeIndex));
    EXPECT_FALSE(gTestInterfaceRecord.HasTypeIndex(plain.typeIndex));
    EXPECT_FALSE(gTestInterfaceRecord.HasTypeIndex(root.typeIndex));
    EXPECT_EQ(marked.FindAttribute(&kTestInterfaceAttribute), &gAttributeData);
    EXPECT_EQ(plain.FindAttribute(&kTestInterfaceAttribute), nullptr);
}
}
