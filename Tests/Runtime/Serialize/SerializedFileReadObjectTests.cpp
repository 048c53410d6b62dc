/*
 * Writes small serialized files holding two objects of a test class, opens them from disk and
 * reads the objects back through ReadObject. The stored type tree, byte order and class id of each
 * file decide whether the object is read directly in binary form or converted field by field.
 * Tests tell the two ways apart by the converted flag, the reset counter and the field values that
 * remain. Log captures check which mismatches and damage are reported. Objects made by the fixture
 * live until TearDown, while file handles end with the test body.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Serialize/SerializedFileTestFixture.h"
#include "Tests/Support/LogCapture.h"

// A class of two fields, {int x, string name}, with every transfer kind it is read by.
class SerializedTestObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(SerializedTestObject)
public:
    SerializedTestObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    // Sets values that differ from the member initialisers, so a test can tell the three outcomes
    // apart: x is 0 when nothing touched the object, -7 when it was only reset, and 10 or 11 when
    // it was read.
    void Reset() override
    {
        x = -7;
        name = "default";
        ++resets;
    }
    void TransferRead(StreamReadTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override { TransferFields(transfer); }
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override { TransferFields(transfer); }

    int32_t x = 0;
    core::string name;
    int resets = 0;

private:
    // One body serves the binary read, the type tree build and the converting read, so all three
    // agree on names and order. ObjectFile writes its nodes and bytes in this same order; a field
    // added here must be added there too, or the layouts stop being equal.
    template<class T>
    void TransferFields(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(name, "name");
    }
};
// The id must match kTestClassID below, which ObjectFile stores in the file as the type of its
// objects.
ORVAN_IMPLEMENT_EXTRA_CLASS(SerializedTestObject, "SerializedTestObject", 900401, EditorExtension::GetClassTypeStatic(), false)

namespace orvan::test
{
namespace
{
constexpr int32_t kTestClassID = 900401;

// Builds a file of one type and two objects with local ids 1 and 2. Object 1 takes 16 bytes: 4 for
// x = 10, 4 for the length 5, 5 for "first" and 3 of padding. Another first field name makes the
// stored layout differ from the class, while extraBytes lengthens the data without changing the
// type tree.
SerializedFileContents ObjectFile(const char* firstFieldName = "x", bool bigEndian = false, int extraBytes = 0)
{
    SerializedFileContents contents;
    contents.bigEndian = bigEndian;
    WrittenType type;
    type.classID = kTestClassID;
    type.tree = RootNode("SerializedTestObject");
    AddValueNode(type.tree, 1, "int", firstFieldName, 4);
    AddStringNode(type.tree, 1, "name");
    FinishTree(type.tree);
    contents.types.push_back(type);
    const char* names[2] = {"first", "second"};
    for (int i = 0; i < 2; ++i)
    {
        WrittenObject object;
        object.localID = i + 1;
        SerializedByteWriter data(bigEndian);
        data.WriteInt32(10 + i);
        data.WriteLengthString(names[i]);
        for (int b = 0; b < extraBytes; ++b)
            data.WriteUInt8(0);
        object.data = data.Bytes();
        contents.objects.push_back(object);
    }
    return contents;
}

class SerializedFileReadObjectTest : public SerializedFileFixture
{
protected:
    // The objects are deleted while the file system still exists; the base class destroys it
    // afterwards.
    void TearDown() override
    {
        for (SerializedTestObject* object : objects)
            DeleteObject(object);
        SerializedFileFixture::TearDown();
    }
    // The list holds pointers, so a returned reference stays valid when later calls make the list
    // grow. The fixture keeps ownership, and tests must not delete the object.
    SerializedTestObject& Make()
    {
        objects.push_back(CreateObject<SerializedTestObject>());
        return *objects.back();
    }
    std::vector<SerializedTestObject*> objects;
};

TEST_F(SerializedFileReadObjectTest, EqualLayoutsAreReadByBinaryRead)
{
    SerializedFileHandle file = OpenBytes(WriteSerializedFile(ObjectFile()));
    ASSERT_EQ(file.result, 0);
    for (int64_t localID : {1, 2})
    {
        SerializedTestObject& object = Make();
        const TypeTree* stored = nullptr;
        // Starts as the opposite of the expected value, so the check below proves that ReadObject
        // wrote it.
        bool converted = true;
        LogCapture log;
        ASSERT_TRUE(file->ReadObject(localID, 1, true, &stored, &converted, object));
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_FALSE(converted);
        EXPECT_EQ(stored, file->GetTypes()[0].typeTree);
        EXPECT_EQ(object.x, localID == 1 ? 10 : 11);
        EXPECT_STREQ(object.name.c_str(), localID == 1 ? "first" : "second");
        EXPECT_TRUE(object.IsPersistent());
        // The binary read fills the fields without calling Reset first.
        EXPECT_EQ(object.resets, 0);
    }
    // The outcome of comparing the stored and current layouts is kept on the type record after the
    // reads.
    EXPECT_EQ(file->GetTypes()[0].equalState, SerializedType::kEqual);
    // The file holds only local ids 1 and 2, so asking for 3 makes ReadObject return false.
    EXPECT_FALSE(file->ReadObject(3, 1, true, nullptr, nullptr, Make()));
}

TEST_F(SerializedFileReadObjectTest, ADifferentLayoutIsReadByConversion)
{
    // The stored class called its first field "y": the current "x" is absent and keeps its default.
    SerializedFileHandle file = OpenBytes(WriteSerializedFile(ObjectFile("y")));
    ASSERT_EQ(file.result, 0);
    for (int64_t localID : {1, 2})
    {
        SerializedTestObject& object = Make();
        bool converted = false;
        LogCapture log;
        ASSERT_TRUE(file->ReadObject(localID, 1, false, nullptr, &converted, object));
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_TRUE(converted);
        // The converting read resets the object once before filling it, which is where the -7 in x
        // comes from. The stored "y" value, 10 or 11, is passed over and the name after it is
        // still found.
        EXPECT_EQ(object.resets, 1);
        EXPECT_EQ(object.x, -7);
        EXPECT_STREQ(object.name.c_str(), localID == 1 ? "first" : "second");
    }
    EXPECT_EQ(file->GetTypes()[0].equalState, SerializedType::kDifferent);
}

// The stored layout has the same fields as the class, so the byte order alone forces the
// conversion here.
TEST_F(SerializedFileReadObjectTest, BigEndianDataIsAlwaysConverted)
{
    SerializedFileHandle file = OpenBytes(WriteSerializedFile(ObjectFile("x", true)));
    ASSERT_EQ(file.result, 0);
    SerializedTestObject& object = Make();
    bool converted = false;
    ASSERT_TRUE(file->ReadObject(2, 1, true, nullptr, &converted, object));
    EXPECT_TRUE(converted);
    EXPECT_EQ(object.x, 11);
    EXPECT_STREQ(object.name.c_str(), "second");

    // Without stored layouts a big-endian object cannot be read at all.
    SerializedFileContents noTrees = ObjectFile("x", true);
    // Drops the type trees from the file, leaving a converting read nothing to walk.
    noTrees.typeTreesPresent = false;
    noTrees.engineVersion = kEngineVersionText;
    SerializedFileHandle bare = OpenBytes(WriteSerializedFile(noTrees));
    ASSERT_EQ(bare.result, 0);
    SerializedTestObject& untouched = Make();
    // The call still returns true. It overwrites converted, which was left true by the read above,
    // and x keeps its initial 0 rather than the -7 that Reset would give.
    ASSERT_TRUE(bare->ReadObject(1, 1, true, nullptr, &converted, untouched));
    EXPECT_FALSE(converted);
    EXPECT_EQ(untouched.x, 0);
}

TEST_F(SerializedFileReadObjectTest, AlwaysConvertedRecordsAreConvertedEvenWhenEqual)
{
    SerializedFileContents contents = ObjectFile();
    // Only the class id stored in the file changes. The tree still equals the layout of the test
    // class, so the id is what selects the conversion.
    contents.types[0].classID = kAlwaysConvertedClassID;
    SerializedFileHandle file = OpenBytes(WriteSerializedFile(contents));
    ASSERT_EQ(file.result, 0);
    SerializedTestObject& object = Make();
    bool converted = false;
    ASSERT_TRUE(file->ReadObject(1, 1, true, nullptr, &converted, object));
    EXPECT_TRUE(converted);
    EXPECT_EQ(object.x, 10);
}

TEST_F(SerializedFileReadObjectTest, LayoutMismatchMessages)
{
    // Binary read of an object stored 4 bytes longer than the class reads.
    SerializedFileHandle file = OpenBytes(WriteSerializedFile(ObjectFile("x", false, 4)));
    ASSERT_EQ(file.result, 0);
    {
        LogCapture log;
        ASSERT_TRUE(file->ReadObject(1, 1, true, nullptr, nullptr, Make()));
        // The class consumes 4 + 4 + 5 + 3 = 16 bytes of "first", while the stored object is 20
        // bytes long with the 4 extra ones.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                      "Mismatched serialization in the builtin class 'SerializedTestObject'. (Read 16 bytes but expected 20 bytes)"});
    }
    // A converting read that consumes fewer bytes than stored says nothing.
    SerializedFileHandle renamed = OpenBytes(WriteSerializedFile(ObjectFile("y", false, 4)));
    ASSERT_EQ(renamed.result, 0);
    {
        LogCapture log;
        ASSERT_TRUE(renamed->ReadObject(1, 1, true, nullptr, nullptr, Make()));
        EXPECT_EQ(log.Count(), 0u);
    }

    struct Case
    {
        const TypeDescriptor* type;
        std::string expected;
    };
    // The type descriptor alone chooses the wording: none at all, a placeholder that knows just
    // its id, or the script component class.
    const Case cases[] = {
        {nullptr, "Mismatched serialization in an unknown class. (Read 8 bytes but expected 12 bytes)"},
        {GetTypeRegistry()->GetPlaceholderTypeForPersistentID(777001),
         "Mismatched serialization in the unknown class with type id '777001'. (Read 8 bytes but expected 12 bytes)"},
        {FindTypeByPersistentID(kScriptComponentClassID),
         "A scripted object (script unknown or not yet loaded) has a different serialization layout when loading. (Read 8 bytes but expected 12 "
         "bytes)\nDid you #ifdef ORVAN_EDITOR a section of your serialized properties in any of your scripts?"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The check is called directly with the stored size first and the bytes read second, so 12
        // and 8 give "Read 8 bytes but expected 12 bytes".
        CheckLayoutRead(c.type, 12, 8, Make());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.expected});
    }
}

TEST_F(SerializedFileReadObjectTest, BuiltinResourceObjectsAreHidden)
{
    const std::string path = WriteBytes("builtin", WriteSerializedFile(ObjectFile()));
    // The option is passed in directly, so the file's name and folder play no part in this test.
    SerializedFileHandle file = OpenPath(path, kLoadBuiltinResources);
    ASSERT_EQ(file.result, 0);
    SerializedTestObject& object = Make();
    ASSERT_TRUE(file->ReadObject(1, 1, true, nullptr, nullptr, object));
    // All six low flag bits are set by the read itself; the test never sets hide flags on the
    // object.
    EXPECT_EQ(object.GetHideFlags(), 0x3Fu);
}

TEST_F(SerializedFileReadObjectTest, DamagedObjectDataIsReadSafely)
{
    // A string length far beyond the object's bytes, by binary and by converting read: an error
    // is logged and nothing is allocated for the length.
    for (const char* stored : {"x", "y"})
    {
        SCOPED_TRACE(stored);
        SerializedFileLayout layout;
        std::vector<uint8_t> damaged = WriteSerializedFile(ObjectFile(stored), &layout);
        // The string length follows the 4 bytes of x, hence the offset of 4. Its value 5 is
        // replaced in the file's little-endian order.
        Poke32(damaged, layout.At("objectData0") + 4, 0x7FFFFFF0u, false);
        SerializedFileHandle file = OpenBytes(damaged);
        ASSERT_EQ(file.result, 0);
        SerializedTestObject& object = Make();
        LogCapture log;
        // Damaged data does not make ReadObject return false; it shows up only in the log.
        ASSERT_TRUE(file->ReadObject(1, 1, true, nullptr, nullptr, object));
        EXPECT_GE(log.CountOfType(LogType_Error), 1u);
        // The bound allows an empty, default or partly read name, but not one sized from the
        // damaged length.
        EXPECT_LT(object.name.size(), 16u);
    }
}
}
}
