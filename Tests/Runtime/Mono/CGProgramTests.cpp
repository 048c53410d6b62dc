/*
 * Checks that a CGProgram is registered under persistent ID 109, can be made by the object factory
 * as a TextAsset, and shares the serialized form of a plain text asset in both directions.
 */
#include "Runtime/Mono/CGProgram.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
std::vector<uint8_t> WriteObject(Object& object)
{
    orvan::test::MemoryWriteTransfer writer;
    object.TransferWrite(writer);
    return writer.Bytes();
}

TEST(CGProgramTest, IsAFactoryMadeTextAssetOfClass109WithAnEmptySecondString)
{
    const TypeDescriptor* type = FindTypeByPersistentID(109);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, CGProgram::GetClassTypeStatic());
    EXPECT_STREQ(type->module, "Core");

    Object* object = CreateObjectOfType(TextAsset::GetClassTypeStatic(), type, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<TextAsset>());
    CGProgram& program = static_cast<CGProgram&>(*object);
    EXPECT_TRUE(program.GetSecondString().empty());

    // Stored exactly as a text asset: the two strings of its own are not written.
    program.SetScriptText(core::string("Shader \"Test\" {}", kMemString));
    // A plain text asset with the same script text is the reference: equal bytes show that
    // CGProgram adds nothing to the stream.
    TextAsset* text = CreateObject<TextAsset>();
    text->SetScriptText(program.GetScriptText());
    EXPECT_EQ(WriteObject(program), WriteObject(*text));

    // Bytes written by the plain text asset are read into a CGProgram, so a field added to only
    // one of the two would show up here.
    orvan::test::MemoryReadTransfer reader(WriteObject(*text));
    CGProgram* copy = CreateObject<CGProgram>();
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(copy->GetScriptText(), "Shader \"Test\" {}");
    DeleteObject(copy);
    DeleteObject(text);
    DeleteObject(object);
}
}
