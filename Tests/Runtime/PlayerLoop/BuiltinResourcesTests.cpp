/*
 * Checks the table of built-in resources, which maps a class and a name to an object in the
 * default resource file. A fake persistent manager plays the part of that file: tests first store
 * objects under file IDs, then initialise the table, then ask for resources by type and name.
 * Lookups give an instance ID without loading, while loading also checks the class of the stored
 * object and logs a message when it refuses. The table is global and is destroyed after each test.
 */
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A stored object registered as a kind of Shader, so built-in shader entries can load.
class BuiltinTestShader : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(BuiltinTestShader)
public:
    BuiltinTestShader(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
// Shader is only the base in the type table; the C++ base is NamedObject. Checks on type
// descriptors therefore accept the object as a shader, but it must not be cast to the C++ shader
// class.
ORVAN_IMPLEMENT_EXTRA_CLASS(BuiltinTestShader, "BuiltinTestShader", 900101, GetClassType(kClassRow_Shader), false)

namespace
{
using orvan::test::LogCapture;

const TypeDescriptor* Type(const char* name)
{
    return FindTypeByName(name);
}

class BuiltinResourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        persistent = std::make_unique<FakePersistentManager>();
    }
    // The built-in objects go first, while the persistent manager they were loaded through still
    // exists.
    void TearDown() override
    {
        DestroyBuiltinResources();
        persistent.reset();
    }
    std::unique_ptr<FakePersistentManager> persistent;
};

TEST_F(BuiltinResourcesTest, TheSameNameResolvesByClass)
{
    InitializeBuiltinResources();
    EXPECT_STREQ(GetBuiltinResourceManager().GetResourcePath().c_str(), "Library/orvan default resources");
    EXPECT_EQ(GetBuiltinResourceManager().GetEntries().size(), 62u);
    // One name stands for three entries of different classes, so the name alone is not a key and
    // each class has to get its own ID.
    const int32_t font = GetBuiltinResourceInstanceID(Type("Font"), "Arial.ttf");
    const int32_t texture = GetBuiltinResourceInstanceID(Type("Texture2D"), "Arial.ttf");
    const int32_t material = GetBuiltinResourceInstanceID(Type("Material"), "Arial.ttf");
    EXPECT_NE(font, 0);
    EXPECT_NE(texture, 0);
    EXPECT_NE(material, 0);
    EXPECT_NE(font, texture);
    EXPECT_NE(font, material);
    // The ID is the one that the persistent manager gives for the resource path and file ID 10102.
    EXPECT_EQ(font, persistent->GetInstanceIDFromPathAndFileID("Library/orvan default resources", 10102));
    // Zero means that no entry has both this name and this class.
    EXPECT_EQ(GetBuiltinResourceInstanceID(Type("Shader"), "Arial.ttf"), 0);
    EXPECT_EQ(GetBuiltinResourceInstanceID(Type("MonoScript"), "TileBase"),
              persistent->GetInstanceIDFromPathAndFileID("Library/orvan default resources", 13313));
}

TEST_F(BuiltinResourcesTest, LoadsAnEntryOfTheRightClassAndRefusesOthers)
{
    persistent->AddStoredObject("Library/orvan default resources", 17, BuiltinTestShader::GetClassTypeStatic());
    // A shader is stored where the table expects the texture Soft.psd, which sets up the second
    // refused case below.
    persistent->AddStoredObject("Library/orvan default resources", 10001, BuiltinTestShader::GetClassTypeStatic());
    InitializeBuiltinResources();

    Object* shader = GetBuiltinResource(Type("Shader"), "Internal-ErrorShader.shader");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetTypeDescriptor(), BuiltinTestShader::GetClassTypeStatic());
    // Asking again returns the object that is already loaded, not a second copy.
    EXPECT_EQ(GetBuiltinResource(Type("Shader"), "Internal-ErrorShader.shader"), shader);

    struct Case
    {
        const char* type;
        const char* name;
    };
    const Case refused[] = {
        {"Shader", "Cube.fbx"},        // no such entry
        {"Texture2D", "Soft.psd"},     // the stored object is not a texture
        {"Mesh", "Quad.fbx"},          // an entry whose object cannot be loaded
    };
    // The three causes differ, but the caller sees the same for each: a null result and one
    // message with the name.
    for (const Case& c : refused)
    {
        LogCapture log;
        EXPECT_EQ(GetBuiltinResource(Type(c.type), c.name), nullptr) << c.name;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The resource " + std::string(c.name) + " could not be loaded from the resource file!"});
    }

    // The ID is taken before unloading, since the pointer must not be used afterwards.
    const int32_t shaderID = shader->GetInstanceID();
    UnloadBuiltinResource(Type("Shader"), "Internal-ErrorShader.shader");
    EXPECT_EQ(FindLiveObject(shaderID), nullptr);
}

TEST_F(BuiltinResourcesTest, BeforeInitialisationOnlyTwoNamesAreLookedUp)
{
    LogCapture log;
    // InitializeBuiltinResources has not been called here. Both requests give null, but the error
    // shader fails silently while Soft.psd logs a message; checking the log in between tells the
    // two apart.
    EXPECT_EQ(GetBuiltinResource(Type("Shader"), "Internal-ErrorShader.shader"), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(GetBuiltinResource(Type("Texture2D"), "Soft.psd"), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The resource Soft.psd could not be loaded from the resource file!"});
}

TEST_F(BuiltinResourcesTest, DestroyDeletesLoadedObjectsAndEmptiesTheTable)
{
    persistent->AddStoredObject("Library/orvan default resources", 68, BuiltinTestShader::GetClassTypeStatic());
    InitializeBuiltinResources();
    Object* shader = GetBuiltinResource(Type("Shader"), "Internal-Clear.shader");
    ASSERT_NE(shader, nullptr);
    const int32_t id = shader->GetInstanceID();
    // TearDown calls this a second time, so destroying an empty table has to be harmless.
    DestroyBuiltinResources();
    EXPECT_EQ(FindLiveObject(id), nullptr);
    EXPECT_TRUE(GetBuiltinResourceManager().GetEntries().empty());
    EXPECT_FALSE(GetBuiltinResourceManager().IsInitialized());
}
}
