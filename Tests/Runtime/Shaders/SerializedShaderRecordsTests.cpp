/*
 * Pins the stored form of the shader records by running them through the transfer classes in
 * memory. A write transfer gives the bytes and a type tree builder gives the shape; the binary
 * read needs only the bytes, while the converting read gets both, paired in a StoredObject.
 * Hand-computed byte and node tables fix the layout, so a changed field order, size or padding
 * fails even when reading and writing still agree with each other. Further tests build partial,
 * older, duplicated or big-endian data by hand. Tests that use tag IDs or property names open the
 * module or registry scope first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/SerializedProgram.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/SerializedProperty.h"
#include "Runtime/Shaders/SerializedShaderDependency.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/SerializedTagMap.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
// Takes a non-const reference because writing can change the record: a SerializedPass gets its
// name table and indices filled in on the way out. The bytes are returned by value, so they
// outlive the writer.
template<class T>
std::vector<uint8_t> WrittenRecord(T& record)
{
    MemoryWriteTransfer writer;
    writer.Transfer(record, "record");
    return writer.Bytes();
}

// The tree describes the shape of T, not the contents of this object: an empty
// SerializedProperties still yields all nodes of its element type. A converting read pairs this
// tree with the bytes from WrittenRecord, so both must come from the same transfer code.
template<class T>
TypeTree RecordTypeTree(T& record)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    builder.Transfer(record, "record");
    return tree;
}

// The written bytes read back through the binary read and through the converting read under the
// record's own type tree; both copies must equal the source as written (writing a pass fills in
// its name table) and write the same bytes again.
template<class T>
void ExpectRecordRoundTrips(const T& unwritten)
{
    T original = unwritten;
    // Written before anything is compared, so that source is the record as the write left it, name
    // table and indices included.
    const std::vector<uint8_t> bytes = WrittenRecord(original);
    const T& source = original;

    T binary;
    {
        MemoryReadTransfer reader(bytes);
        reader.Transfer(binary, "record");
        EXPECT_FALSE(reader.HadError());
        // A field that the read skips would leave bytes over. This catches it even when the lost
        // value equals the default and the comparison below still passes.
        EXPECT_EQ(reader.Position(), bytes.size());
    }
    EXPECT_TRUE(binary == source);
    // Writing the copy again also covers values that reach the bytes but that operator== might not
    // look at.
    EXPECT_EQ(WrittenRecord(binary), bytes);

    T converted;
    // The stored shape is the record's own, so this read meets no missing field, older version or
    // foreign byte order. Those cases have their own tests further down.
    StoredObject stored(RecordTypeTree(original), bytes);
    stored.transfer.Transfer(converted, "record");
    EXPECT_TRUE(stored.transfer.Balanced());
    EXPECT_TRUE(converted == source);
}

SerializedProperty MakeProperty(const char* name, int32_t type)
{
    SerializedProperty property;
    property.name = name;
    property.description = "Main Color";
    property.attributes.push_back(core::string("HDR"));
    property.attributes.push_back(core::string("Gamma"));
    property.type = type;
    property.flags = 0x14;
    // Four different values, one of them negative, so that swapped or repeated components do not
    // compare equal.
    property.defValue[0] = 1.0f;
    property.defValue[1] = 0.5f;
    property.defValue[2] = -2.0f;
    property.defValue[3] = 0.25f;
    property.defTexture.defaultName = "white";
    // Differs from the dimension 1 of a fresh texture default, so a field that was not read back
    // shows up.
    property.defTexture.texDim = 3;
    return property;
}

// The name stays empty on purpose. A stored element carries nameIndex and not the text; only the
// enclosing pass translates between the two. The fixed arraySize 2, type 1 and dim 4 reappear in
// the hand-computed constant buffer bytes.
SerializedVectorParameter MakeVector(int32_t nameIndex, int32_t index)
{
    SerializedVectorParameter vector;
    vector.nameIndex = nameIndex;
    vector.index = index;
    vector.arraySize = 2;
    vector.type = 1;
    vector.dim = 4;
    return vector;
}

SerializedMatrixParameter MakeMatrix(int32_t nameIndex, int32_t index)
{
    SerializedMatrixParameter matrix;
    matrix.nameIndex = nameIndex;
    matrix.index = index;
    matrix.type = 2;
    matrix.rowCount = 4;
    return matrix;
}

// Fills each parameter list with at least one element. The name indices are set by hand because a
// sub-program written outside a pass has no name table, so they must come back exactly as given.
SerializedSubProgram MakeSubProgram()
{
    SerializedSubProgram sub;
    sub.blobIndex = 7;
    sub.channels.channels.push_back(ShaderBindChannel{0, 0});
    sub.channels.channels.push_back(ShaderBindChannel{3, 9});
    // A source of -1 is stored as the single byte 0xFF and has to come back as a signed value.
    sub.channels.channels.push_back(ShaderBindChannel{-1, 12});
    sub.channels.sourceMap = 0x9;
    sub.keywordIndices.push_back(3);
    // Needs both bytes of its 16-bit element, unlike the 3 before it, so a read that keeps only
    // the low byte is noticed.
    sub.keywordIndices.push_back(0x1234);
    // Differs from the tier 3 that a fresh sub-program starts with, so a dropped tier fails the
    // comparison.
    sub.shaderHardwareTier = 1;
    sub.gpuProgramType = 9;
    sub.vectorParams.push_back(MakeVector(0, 16));
    sub.matrixParams.push_back(MakeMatrix(1, 0));
    SerializedTextureParameter texture;
    texture.nameIndex = 2;
    texture.index = 0;
    texture.samplerIndex = 0;
    texture.multiSampled = true;
    texture.dim = 2;
    sub.textureParams.push_back(texture);
    sub.bufferParams.push_back(SerializedBufferBinding{core::string(), 4, 1});
    SerializedConstantBuffer buffer;
    buffer.nameIndex = 5;
    buffer.matrixParams.push_back(MakeMatrix(1, 64));
    buffer.vectorParams.push_back(MakeVector(0, 0));
    SerializedStructParameter structParam;
    structParam.nameIndex = 6;
    structParam.index = 128;
    structParam.arraySize = 3;
    structParam.structSize = 32;
    structParam.vectorMembers.push_back(MakeVector(0, 0));
    structParam.matrixMembers.push_back(MakeMatrix(1, 16));
    buffer.structParams.push_back(structParam);
    // Ends exactly behind the struct array: it starts at 128 and has 3 elements of 32 bytes, so
    // 128 + 96 = 224.
    buffer.size = 224;
    sub.constantBuffers.push_back(buffer);
    sub.constantBufferBindings.push_back(SerializedBufferBinding{core::string(), 5, 0});
    sub.uavParams.push_back(SerializedUAVParameter{core::string(), 8, 1, 3});
    // The top bit is set, so the sampler value has to survive as a full unsigned 32-bit number.
    sub.samplers.push_back(SerializedSamplerParameter{0x80000001u, 2});
    sub.shaderRequirements = 0x21;
    return sub;
}

// Hides the record type behind a plain callable, so that records of different types can share one
// table although the check they run is a template.
struct RoundTripCase
{
    const char* label;
    // Runs only when the loop calls it, not when the table is built, so the scopes opened by the
    // test must still be alive then.
    std::function<void()> check;
};

// The name is held as an index obtained from the property name registry, so the caller needs a
// PropertyNameRegistryScope. An empty name gives index 0, which is not the same as the -1 of a
// handle that was never set.
SerializedShaderFloatValue NamedValue(float val, const char* name)
{
    SerializedShaderFloatValue value;
    value.val = val;
    InitFastPropertyName(value.name, name);
    return value;
}

// Needs both the shader module, for the tag IDs, and the property name registry, for the named
// values. Fields that are not set here keep their defaults, so the round trip mixes changed and
// untouched values.
SerializedShaderState MakeState()
{
    SerializedShaderState state;
    state.name = "ForwardBase";
    state.rtBlend[0].srcBlend = NamedValue(5.0f, "_SrcBlend");
    // An empty name, index 0, on a target other than the first. Together with the unnamed culling
    // value below, index -1, it makes the round trip tell the two kinds of missing name apart.
    state.rtBlend[3].colMask = NamedValue(7.0f, "");
    state.rtSeparateBlend = true;
    state.zTest = NamedValue(4.0f, "_ZTest");
    // Only the number is set. The name handle stays at -1 and is written as "<noninit>".
    state.culling.val = 2.0f;
    state.stencilOpFront.comp = NamedValue(8.0f, "_StencilComp");
    state.fogColor.y.val = 0.5f;
    InitFastPropertyName(state.fogColor.name, "_FogColor");
    state.fogMode = 1;
    state.gpuProgramID = 42;
    // Key and value are both IDs in memory; the stored form holds their texts.
    state.tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardBase");
    state.lod = 300;
    state.lighting = true;
    return state;
}

// Vertex and fragment programs that share "_MainTex" and each use keywords.
SerializedPass MakePass()
{
    SerializedPass pass;
    pass.type = SerializedPass::kPassNormal;
    pass.state = MakeState();
    // Bits 1 and 2 select slots 1 and 2, which are filled below. A slot outside the mask is still
    // stored, but its names are neither indexed nor resolved.
    pass.programMask = (1u << 1) | (1u << 2);
    SerializedSubProgram vertex = MakeSubProgram();
    vertex.vectorParams[0].name = "_Color";
    vertex.matrixParams[0].name = "orvan_ObjectToWorld";
    vertex.textureParams[0].name = "_MainTex";
    vertex.keywords.Enable(6);
    vertex.keywords.Enable(17);
    // MakeSubProgram put in placeholder numbers that belong to no name table. In a pass the
    // indices follow from the enabled keywords, here 6 and 17, when the pass is written.
    vertex.keywordIndices.clear();
    pass.programs[1].subPrograms.push_back(vertex);
    SerializedSubProgram fragment;
    SerializedTextureParameter texture;
    texture.name = "_MainTex";
    // Given a name but no index, so the index found after a write must have come from the pass's
    // table.
    fragment.textureParams.push_back(texture);
    // Shares keyword 17 with the vertex program, so both must end up pointing at the same table
    // entry.
    fragment.keywords.Enable(17);
    pass.programs[2].subPrograms.push_back(fragment);
    pass.hasProceduralInstancingVariant = true;
    pass.name = "FORWARD";
    pass.tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardBase");
    return pass;
}

TEST(SerializedShaderRecords, EveryRecordRoundTripsThroughTheBinaryAndTheConvertingRead)
{
    // Both scopes are opened before the table and live until the test ends, because the lambdas
    // call GetShaderTagID and InitFastPropertyName from inside the loop.
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    const RoundTripCase cases[] = {
        {"dependency", [] { ExpectRecordRoundTrips(SerializedShaderDependency{core::string("BaseMap"), core::string("Hidden/Base")}); }},
        {"empty dependency", [] { ExpectRecordRoundTrips(SerializedShaderDependency{}); }},
        {"texture property", [] {
             SerializedTextureProperty texture;
             texture.defaultName = "bump";
             texture.texDim = 4;
             ExpectRecordRoundTrips(texture);
         }},
        {"fresh property", [] { ExpectRecordRoundTrips(SerializedProperty{}); }},
        {"filled property", [] { ExpectRecordRoundTrips(MakeProperty("_Color", 0)); }},
        {"properties", [] {
             SerializedProperties properties;
             properties.props.push_back(MakeProperty("_Color", 0));
             properties.props.push_back(MakeProperty("_MainTex", 4));
             // A fresh element behind two filled ones: its empty strings and empty attribute list
             // must not disturb the padding or pick up values from its neighbours.
             properties.props.push_back(SerializedProperty{});
             ExpectRecordRoundTrips(properties);
         }},
        {"no properties", [] { ExpectRecordRoundTrips(SerializedProperties{}); }},
        {"tag map", [] {
             SerializedTagMap tagMap;
             tagMap.tags[GetShaderTagID("RenderType")] = GetShaderTagID("Opaque");
             tagMap.tags[GetShaderTagID("Queue")] = GetShaderTagID("Geometry");
             ExpectRecordRoundTrips(tagMap);
         }},
        {"empty tag map", [] { ExpectRecordRoundTrips(SerializedTagMap{}); }},
        {"fresh sub-program", [] { ExpectRecordRoundTrips(SerializedSubProgram{}); }},
        {"filled sub-program", [] { ExpectRecordRoundTrips(MakeSubProgram()); }},
        {"fresh state", [] { ExpectRecordRoundTrips(SerializedShaderState{}); }},
        {"filled state", [] { ExpectRecordRoundTrips(MakeState()); }},
        {"pass", [] { ExpectRecordRoundTrips(MakePass()); }},
        {"grab pass", [] {
             SerializedPass pass;
             // Covers the two strings that the normal pass above leaves empty, textureName and
             // useName.
             pass.type = SerializedPass::kPassGrab;
             pass.textureName = "_GrabTexture";
             pass.useName = "Other/PASS";
             ExpectRecordRoundTrips(pass);
         }},
        {"shader", [] {
             SerializedShader shader;
             shader.propInfo.props.push_back(MakeProperty("_Color", 0));
             SerializedSubShader sub;
             sub.passes.push_back(MakePass());
             // Each pass stores a name table of its own, so a fresh pass behind a full one must
             // not inherit the names of the first.
             sub.passes.push_back(SerializedPass{});
             sub.tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID("Opaque");
             sub.lod = 200;
             shader.subShaders.push_back(sub);
             shader.name = "Custom/Lit";
             shader.customEditorName = "LitEditor";
             shader.fallbackName = "Diffuse";
             shader.dependencies.push_back(SerializedShaderDependency{core::string("BaseMap"), core::string("Hidden/Base")});
             shader.disableNoSubshadersMessage = true;
             ExpectRecordRoundTrips(shader);
         }},
        {"fresh shader", [] { ExpectRecordRoundTrips(SerializedShader{}); }},
        {"program", [] {
             SerializedProgram program;
             program.subPrograms.push_back(MakeSubProgram());
             // A fresh sub-program after a filled one checks that the second element starts at the
             // right offset once all the lists of the first have been padded.
             program.subPrograms.push_back(SerializedSubProgram{});
             ExpectRecordRoundTrips(program);
         }},
    };
    for (const RoundTripCase& testCase : cases)
    {
        // The checks sit in a shared template, so without the trace a failure would not tell which
        // record caused it.
        SCOPED_TRACE(testCase.label);
        testCase.check();
    }
}

// Hand-computed: each string is its int32 length, its bytes, then zeros up to a multiple of 4.
TEST(SerializedShaderRecords, DependencyBytesAreTwoPaddedStrings)
{
    SerializedShaderDependency dependency{core::string("ab"), core::string("xyzwv")};
    // "ab" takes 4 + 2 + 2 bytes and "xyzwv" takes 4 + 5 + 3, so the record is 20 bytes long.
    // Neither field names nor a record header are stored.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 'a', 'b', 0, 0, 5, 0, 0, 0, 'x', 'y', 'z', 'w', 'v', 0, 0, 0};
    EXPECT_EQ(WrittenRecord(dependency), expected);
}

// Hand-computed: strings pad to 4, the attribute vector aligns after itself, the four defaults
// are four plain floats, and the texture default ends the record.
TEST(SerializedShaderRecords, PropertyBytesFollowTheFieldTable)
{
    SerializedProperty property;
    property.name = "_C";
    property.description = "";
    property.attributes.push_back(core::string("A"));
    property.type = 2;
    // Four different bytes make the order visible: 0x01020304 is written as 4, 3, 2, 1, lowest
    // byte first.
    property.flags = 0x01020304;
    property.defValue[0] = 1.0f;  // 0x3F800000
    property.defValue[3] = -2.0f; // 0xC0000000
    property.defTexture.defaultName = "w";
    property.defTexture.texDim = 2;
    // The attribute list is 4 bytes of count, 4 of length, 'A' and 3 zeros. That is already a
    // multiple of 4, so the vector's own alignment adds nothing. Defaults 1 and 2 were not set
    // above and are expected as zeros.
    const std::vector<uint8_t> expected = {
        2, 0, 0, 0, '_', 'C', 0, 0,         // m_Name
        0, 0, 0, 0,                         // m_Description
        1, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0, 0, // m_Attributes: one string
        2, 0, 0, 0,                         // m_Type
        4, 3, 2, 1,                         // m_Flags
        0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, // m_DefValue[0..3]
        1, 0, 0, 0, 'w', 0, 0, 0,           // m_DefaultName
        2, 0, 0, 0,                         // m_TexDim
    };
    EXPECT_EQ(WrittenRecord(property), expected);
}

// One type tree node as the tests expect it. Level is the depth, with the root at 0; size is -1
// for anything whose length depends on the data; alignsAfter stands for kAlignBytesFlag alone, not
// for the other meta flags.
struct ExpectedNode
{
    int level;
    const char* type;
    const char* name;
    int32_t size;
    bool alignsAfter;
};

void ExpectTreeNodes(const TypeTree& tree, const std::vector<ExpectedNode>& expected)
{
    // Stops before the loop indexes past either list. A failed ASSERT only leaves this helper, and
    // the calling test runs on.
    ASSERT_EQ(tree.NodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Nodes are stored parent first, followed by the children in transfer order, so a flat
        // index together with the level is enough to compare the whole tree.
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        EXPECT_EQ(node.m_Level, expected[i].level);
        EXPECT_STREQ(it.Type(), expected[i].type);
        EXPECT_STREQ(it.Name(), expected[i].name);
        EXPECT_EQ(node.m_ByteSize, expected[i].size);
        EXPECT_EQ((node.m_MetaFlag & kAlignBytesFlag) != 0, expected[i].alignsAfter);
        // Every node must have version 1, so this helper does not suit trees holding a sub-program
        // or a state, which are version 2. Those are checked field by field in their own tests.
        EXPECT_EQ(node.m_Version, 1);
    }
}

TEST(SerializedShaderRecords, PropertiesTypeTreeNamesEveryFieldWithItsSizeAndAlignment)
{
    SerializedProperties properties;
    // A string node is not aligned itself, but the Array below it is; a vector carries the flag on
    // both. The four defaults appear as four separate floats and not as an array, so they have no
    // size node.
    const std::vector<ExpectedNode> expected = {
        {0, "SerializedProperties", "record", -1, false},
        {1, "vector", "m_Props", -1, true},
        {2, "Array", "Array", -1, true},
        {3, "int", "size", 4, false},
        {3, "SerializedProperty", "data", -1, false},
        {4, "string", "m_Name", -1, false},
        {5, "Array", "Array", -1, true},
        {6, "int", "size", 4, false},
        {6, "char", "data", 1, false},
        {4, "string", "m_Description", -1, false},
        {5, "Array", "Array", -1, true},
        {6, "int", "size", 4, false},
        {6, "char", "data", 1, false},
        {4, "vector", "m_Attributes", -1, true},
        {5, "Array", "Array", -1, true},
        {6, "int", "size", 4, false},
        {6, "string", "data", -1, false},
        {7, "Array", "Array", -1, true},
        {8, "int", "size", 4, false},
        {8, "char", "data", 1, false},
        {4, "int", "m_Type", 4, false},
        {4, "unsigned int", "m_Flags", 4, false},
        {4, "float", "m_DefValue[0]", 4, false},
        {4, "float", "m_DefValue[1]", 4, false},
        {4, "float", "m_DefValue[2]", 4, false},
        {4, "float", "m_DefValue[3]", 4, false},
        {4, "SerializedTextureProperty", "m_DefTexture", -1, false},
        {5, "string", "m_DefaultName", -1, false},
        {6, "Array", "Array", -1, true},
        {7, "int", "size", 4, false},
        {7, "char", "data", 1, false},
        {5, "int", "m_TexDim", 4, false},
    };
    const TypeTree tree = RecordTypeTree(properties);
    ExpectTreeNodes(tree, expected);
    // Records holding an aligned field say so; the string's hidden array carries meta flag 1.
    EXPECT_NE(tree.m_Nodes[0].m_MetaFlag & kAnyChildUsesAlignBytesFlag, 0u);
    // Counting from the root, 0 is the record, 1 m_Props, 2 its Array, 3 the size and 4 the
    // SerializedProperty element. Node 5 is m_Name and node 6, checked next, is the Array inside
    // that string. A field added in front would shift these indices.
    EXPECT_NE(tree.m_Nodes[4].m_MetaFlag & kAnyChildUsesAlignBytesFlag, 0u);
    EXPECT_NE(tree.m_Nodes[6].m_MetaFlag & kHiddenFieldFlag, 0u);
}

TEST(SerializedShaderRecords, DependencyTypeTreeIsTwoStrings)
{
    SerializedShaderDependency dependency;
    // The field names here have no "m_" prefix. They are part of the stored shape, so they are
    // compared exactly as spelled.
    const std::vector<ExpectedNode> expected = {
        {0, "SerializedShaderDependency", "record", -1, false},
        {1, "string", "from", -1, false},
        {2, "Array", "Array", -1, true},
        {3, "int", "size", 4, false},
        {3, "char", "data", 1, false},
        {1, "string", "to", -1, false},
        {2, "Array", "Array", -1, true},
        {3, "int", "size", 4, false},
        {3, "char", "data", 1, false},
    };
    ExpectTreeNodes(RecordTypeTree(dependency), expected);
}

// Stored data without a field leaves it at its current value: a fresh texture default keeps
// dimension 1, and "m_Description" keeps what the record held.
TEST(SerializedShaderRecords, ConvertingReadKeepsFieldsTheDataLacks)
{
    SerializedProperty stored;
    stored.name = "_Other";
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    // Builds by hand a record node with a single child, as if the data came from a
    // SerializedProperty that knew only its name.
    builder.BeginField("record", "SerializedProperty", nullptr, 0);
    builder.Transfer(stored.name, "m_Name");
    builder.EndField();
    MemoryWriteTransfer writer;
    // Writes the field without a surrounding record, which works because a record adds no bytes of
    // its own. The writes must follow the fields of the tree in the same order, here just "_Other"
    // as 4 + 6 + 2 bytes.
    writer.Transfer(stored.name, "m_Name");

    SerializedProperty target;
    // A value that is not the default tells a field left alone from one reset to empty.
    target.description = "kept";
    StoredObject object(std::move(tree), writer.Bytes());
    object.transfer.Transfer(target, "record");
    EXPECT_TRUE(object.transfer.Balanced());
    EXPECT_EQ(target.name, "_Other");
    EXPECT_EQ(target.description, "kept");
    EXPECT_EQ(target.defTexture.texDim, 1);
}

// A stored array with count 0 empties the in-memory one.
TEST(SerializedShaderRecords, EmptyStoredPropertiesEmptyTheRecord)
{
    SerializedProperties empty;
    // Only the count is stored, so this is four zero bytes.
    const std::vector<uint8_t> bytes = WrittenRecord(empty);
    SerializedProperties target;
    // Starts with one element, so a read that does nothing on count 0 would leave it behind and
    // fail.
    target.props.push_back(MakeProperty("_Color", 0));
    MemoryReadTransfer reader(bytes);
    reader.Transfer(target, "record");
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(target.props.empty());
}

// A count larger than the bytes left fails the read instead of allocating.
TEST(SerializedShaderRecords, ShortDataFailsTheBinaryRead)
{
    // Read lowest byte first this is the count 0x0FFFFFFF, or 268435455 elements, with no bytes
    // following it.
    const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x0F};
    SerializedProperties target;
    // Must exist before the read, since the message checked below is logged while the reader is in
    // use.
    LogCapture log;
    {
        MemoryReadTransfer reader(bytes);
        reader.Transfer(target, "record");
        EXPECT_TRUE(reader.HadError());
    }
    EXPECT_TRUE(target.props.empty());
    // Access through at() throws when nothing was logged, so a missing message fails the test
    // instead of reading past the end.
    EXPECT_EQ(log.FirstLines().at(0), "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!");
}

// Hand-computed: the pair count, then each pair as two padded strings.
TEST(SerializedShaderRecords, TagMapBytesAreCountedStringPairs)
{
    KestrandModuleScope module;
    SerializedTagMap tagMap;
    // The map holds IDs, yet the expected bytes hold text. The stored form therefore does not
    // depend on which numbers the tags happened to receive.
    tagMap.tags[GetShaderTagID("Qa")] = GetShaderTagID("Vbc");
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 'Q', 'a', 0, 0, 3, 0, 0, 0, 'V', 'b', 'c', 0};
    EXPECT_EQ(WrittenRecord(tagMap), expected);

    // Unlike a vector, the map node itself is not aligned; only its Array is. The element is a
    // pair with the fixed child names "first" and "second".
    const std::vector<ExpectedNode> tree = {
        {0, "SerializedTagMap", "record", -1, false},
        {1, "map", "tags", -1, false},
        {2, "Array", "Array", -1, true},
        {3, "int", "size", 4, false},
        {3, "pair", "data", -1, false},
        {4, "string", "first", -1, false},
        {5, "Array", "Array", -1, true},
        {6, "int", "size", 4, false},
        {6, "char", "data", 1, false},
        {4, "string", "second", -1, false},
        {5, "Array", "Array", -1, true},
        {6, "int", "size", 4, false},
        {6, "char", "data", 1, false},
    };
    ExpectTreeNodes(RecordTypeTree(tagMap), tree);
}

// Reading merges: a stored key takes the stored value, other keys stay, and a name stored twice
// keeps its first value. Data without "tags" leaves the map as it was.
TEST(SerializedShaderRecords, TagMapReadsMergeIntoTheMap)
{
    KestrandModuleScope module;
    SerializedTagMap stored;
    // A tag map cannot hold one key twice, so the duplicate is written from a plain list of pairs
    // under the field name "tags". The lambda returns the bytes by value, after which the writer
    // and the temporary array are gone.
    const std::vector<uint8_t> bytes = [] {
        MemoryWriteTransfer writer;
        dynamic_array<SerializedStringPair> pairs(kMemTempAlloc);
        pairs.push_back(SerializedStringPair{core::string("RenderType"), core::string("Transparent")});
        pairs.push_back(SerializedStringPair{core::string("RenderType"), core::string("Opaque")});
        TransferSerializedMap(writer, pairs, "tags");
        return writer.Bytes();
    }();
    const ShaderTagID renderType = GetShaderTagID("RenderType");
    const ShaderTagID queue = GetShaderTagID("Queue");
    SerializedTagMap before;
    before.tags[renderType] = GetShaderTagID("Opaque");
    before.tags[queue] = GetShaderTagID("Geometry");
    SerializedTagMap expected = before;
    // "Transparent" is the first of the two stored values, so it beats both the later "Opaque" and
    // the "Opaque" already in memory. Queue is not stored and keeps "Geometry".
    expected.tags[renderType] = GetShaderTagID("Transparent");

    SerializedTagMap binary = before;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(binary, "record");
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(binary == expected);

    SerializedTagMap converted = before;
    // The empty stored map serves only as a source for the type tree; its shape is the same as
    // that of the two handwritten pairs.
    StoredObject object(RecordTypeTree(stored), bytes);
    object.transfer.Transfer(converted, "record");
    EXPECT_TRUE(converted == expected);

    // A record stored without its "tags" field.
    TypeTree bare;
    bare.Reset();
    TypeTreeBuilderTransfer builder(bare, 0);
    builder.BeginField("record", "SerializedTagMap", nullptr, 0);
    builder.EndField();
    SerializedTagMap untouched = before;
    // A record node without children matches a stored object of zero bytes.
    StoredObject empty(std::move(bare), {});
    empty.transfer.Transfer(untouched, "record");
    EXPECT_TRUE(untouched == before);
}

// Hand-computed: three one-byte pairs, two bytes of padding, then the source map.
TEST(SerializedShaderRecords, BindChannelBytesPadAfterTheArray)
{
    ParserBindChannels channels;
    channels.channels.push_back(ShaderBindChannel{0, 1});
    channels.channels.push_back(ShaderBindChannel{2, 3});
    channels.channels.push_back(ShaderBindChannel{-1, 5});
    channels.sourceMap = 0x0105;
    // The count takes 4 bytes and the three pairs 6, so 2 zeros bring the array to 12. Source -1
    // becomes 0xFF, and 0x0105 is stored as 5, 1, 0, 0.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 0, 1, 2, 3, 0xFF, 5, 0, 0, 5, 1, 0, 0};
    EXPECT_EQ(WrittenRecord(channels), expected);
}

// Hand-computed: 12 bytes of integers, the two bytes, two bytes of padding.
TEST(SerializedShaderRecords, VectorParameterElementsTakeSixteenBytes)
{
    SerializedConstantBuffer buffer;
    buffer.nameIndex = 1;
    buffer.vectorParams.push_back(MakeVector(2, 0x10));
    buffer.vectorParams.push_back(MakeVector(-1, 0x20));
    buffer.size = 0x40;
    // Each vector element holds three ints, index of the name, index and array size, then type and
    // dim as single bytes: 4 + 4 + 4 + 1 + 1 = 14, padded to 16. The empty lists before and after
    // still store their zero count.
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,                                                   // m_NameIndex
        0, 0, 0, 0,                                                   // m_MatrixParams: none
        2, 0, 0, 0,                                                   // m_VectorParams: two
        2, 0, 0, 0, 0x10, 0, 0, 0, 2, 0, 0, 0, 1, 4, 0, 0,            //   first
        0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0, 2, 0, 0, 0, 1, 4, 0, 0, //   second
        0, 0, 0, 0,                                                   // m_StructParams: none
        0x40, 0, 0, 0,                                                // m_Size
    };
    EXPECT_EQ(WrittenRecord(buffer), expected);
}

// Fixed-size records carry the sum of their fields' sizes (padding not counted); the
// sub-program is version 2 and its tier and program type are one byte each.
TEST(SerializedShaderRecords, ProgramTypeTreeSizesVersionsAndAlignment)
{
    SerializedProgram program;
    const TypeTree tree = RecordTypeTree(program);
    struct Expected
    {
        const char* name;
        const char* type;
        int32_t size;
        int version;
        bool alignsAfter;
    };
    // Only the second of the two one-byte fields aligns: tier and program type share one group of
    // 4 bytes, 2 used and 2 padding. Aligning the tier as well would move the program type.
    const Expected expected[] = {
        {"m_SubPrograms", "vector", -1, 1, true},
        {"data", "SerializedSubProgram", -1, 2, false},
        {"m_BlobIndex", "unsigned int", 4, 1, false},
        {"m_Channels", "ParserBindChannels", -1, 1, false},
        {"m_KeywordIndices", "vector", -1, 1, true},
        {"m_ShaderHardwareTier", "SInt8", 1, 1, false},
        {"m_GpuProgramType", "SInt8", 1, 1, true},
        {"m_Samplers", "vector", -1, 1, true},
        {"m_ShaderRequirements", "int", 4, 1, false},
    };
    for (const Expected& field : expected)
    {
        SCOPED_TRACE(field.name);
        bool found = false;
        // Stops at the first match. Name and type are compared together because "data" and "size"
        // occur at many places in the tree.
        for (size_t i = 0; i < tree.NodeCount() && !found; ++i)
        {
            TypeTreeIterator it(&tree, i);
            if (std::string(it.Name()) != field.name || std::string(it.Type()) != field.type)
                continue;
            found = true;
            EXPECT_EQ(it.GetNode().m_ByteSize, field.size);
            EXPECT_EQ(it.GetNode().m_Version, field.version);
            EXPECT_EQ((it.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, field.alignsAfter);
        }
        // Without this check, a field that was renamed or removed would match nothing and let the
        // loop pass silently.
        EXPECT_TRUE(found);
    }

    struct FixedRecord
    {
        const char* type;
        int32_t size;
    };
    // The names are the stored type names, which for most of these lack the "Serialized" prefix of
    // the C++ types. A vector parameter counts as 14 here although it takes 16 bytes in an array,
    // because the padding is not part of the size.
    const FixedRecord fixedRecords[] = {{"ShaderBindChannel", 2}, {"VectorParameter", 14}, {"MatrixParameter", 14},
        {"TextureParameter", 14}, {"BufferBinding", 8}, {"UAVParameter", 12}, {"SamplerParameter", 8}};
    for (const FixedRecord& record : fixedRecords)
    {
        SCOPED_TRACE(record.type);
        bool found = false;
        for (size_t i = 0; i < tree.NodeCount() && !found; ++i)
        {
            TypeTreeIterator it(&tree, i);
            if (std::string(it.Type()) != record.type)
                continue;
            found = true;
            EXPECT_EQ(it.GetNode().m_ByteSize, record.size);
        }
        EXPECT_TRUE(found);
    }
}

// Stored data without the tier keeps tier 3 (every tier); a read-added channel binds nothing
// until its bytes are read.
TEST(SerializedShaderRecords, SubProgramReadKeepsTheTierTheDataLacks)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    builder.BeginField("record", "SerializedSubProgram", nullptr, 0);
    uint32_t blobIndex = 4;
    // The same variable goes into the tree and, below, into the writer, so shape and bytes both
    // consist of this one field.
    builder.Transfer(blobIndex, "m_BlobIndex");
    builder.EndField();
    MemoryWriteTransfer writer;
    writer.Transfer(blobIndex, "m_BlobIndex");

    SerializedSubProgram target;
    StoredObject object(std::move(tree), writer.Bytes());
    object.transfer.Transfer(target, "record");
    EXPECT_EQ(target.blobIndex, 4u);
    EXPECT_EQ(target.shaderHardwareTier, 3);
    // A fresh sub-program starts at UINT32_MAX, which shows that the 4 above came from the stored
    // data.
    EXPECT_EQ(SerializedSubProgram{}.blobIndex, UINT32_MAX);
    EXPECT_EQ(ShaderBindChannel{}.source, -1);
    EXPECT_EQ(ShaderBindChannel{}.target, -1);
}

// Hand-computed: the value, then its name as a padded string (5 characters: 4 + 4 + 5 + 3).
// A handle never read is stored as "<noninit>" and reads back as none.
TEST(SerializedShaderRecords, StateValueBytesAndTheUnsetName)
{
    PropertyNameRegistryScope propertyNames;
    SerializedShaderFloatValue value = NamedValue(1.0f, "_Cull");
    const std::vector<uint8_t> expected = {0, 0, 0x80, 0x3F, 5, 0, 0, 0, '_', 'C', 'u', 'l', 'l', 0, 0, 0};
    EXPECT_EQ(WrittenRecord(value), expected);

    SerializedShaderFloatValue unset;
    ASSERT_EQ(unset.name.index, -1);
    const std::vector<uint8_t> unsetBytes = WrittenRecord(unset);
    // "<noninit>" has 9 characters, so the name takes 4 + 9 + 3 bytes after the 4 bytes of the
    // value, 20 in all.
    const std::vector<uint8_t> expectedUnset = {0, 0, 0, 0, 9, 0, 0, 0, '<', 'n', 'o', 'n', 'i', 'n', 'i', 't', '>', 0, 0, 0};
    EXPECT_EQ(unsetBytes, expectedUnset);
    // Starts with a real name and a nonzero value, so the read has to clear the handle to -1 and
    // overwrite the number, not just leave a fresh object alone.
    SerializedShaderFloatValue read = NamedValue(3.0f, "_Other");
    MemoryReadTransfer reader(unsetBytes);
    reader.Transfer(read, "record");
    EXPECT_EQ(read.name.index, -1);
    EXPECT_EQ(read.val, 0.0f);

    // An empty stored name is the empty property name, not "none".
    EXPECT_EQ(NamedValue(0.0f, "").name.index, 0);
}

TEST(SerializedShaderRecords, StateTypeTreeIsVersionTwoAndAlignsAfterTheTwoFlags)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    SerializedShaderState state;
    const TypeTree tree = RecordTypeTree(state);
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    std::vector<std::string> alignedTopLevel;
    std::vector<std::string> topLevel;
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        // Keeps only the direct fields of the state. The strings inside them have aligned nodes of
        // their own, which would otherwise end up in the list.
        if (it.GetNode().m_Level != 1)
            continue;
        topLevel.emplace_back(it.Name());
        if ((it.GetNode().m_MetaFlag & kAlignBytesFlag) != 0)
            alignedTopLevel.emplace_back(it.Name());
    }
    // A group of bool fields is padded once, after its last member, so just these two fields may
    // carry the flag.
    EXPECT_EQ(alignedTopLevel, (std::vector<std::string>{"rtSeparateBlend", "lighting"}));
    // Guards the fixed indices below, which would otherwise read past the end of a shorter list.
    ASSERT_EQ(topLevel.size(), 32u);
    // The eight blend targets are separate fields, rtBlend0 to rtBlend7 at positions 1 to 8, and
    // not one array.
    EXPECT_EQ(topLevel[1], "rtBlend0");
    EXPECT_EQ(topLevel[8], "rtBlend7");
    EXPECT_EQ(topLevel[29], "m_Tags");
}

// Version-1 states stored one blend state at the top level: it becomes render target 0's, the
// other targets keep their defaults and blending is not separate. A version-2 state ignores such
// fields. Fields the data lacks keep their values.
TEST(SerializedShaderRecords, VersionOneStateMovesTheBlendIntoTheFirstTarget)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    // The same fields and bytes are read under both versions, so the version number alone decides
    // whether the top-level blend values are used.
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        core::string name("Old");
        SerializedShaderFloatValue srcBlend = NamedValue(5.0f, "_Src");
        SerializedShaderFloatValue colMask = NamedValue(7.0f, "");
        TypeTree tree;
        tree.Reset();
        TypeTreeBuilderTransfer builder(tree, 0);
        builder.BeginField("record", "SerializedShaderState", nullptr, 0);
        // Applies to the record node just opened, so it has to come before the fields are added
        // and EndField closes the record.
        builder.SetVersion(version);
        builder.Transfer(name, "m_Name");
        builder.Transfer(srcBlend, "srcBlend");
        builder.Transfer(colMask, "colMask");
        builder.EndField();
        MemoryWriteTransfer writer;
        writer.Transfer(name, "m_Name");
        writer.Transfer(srcBlend, "srcBlend");
        writer.Transfer(colMask, "colMask");

        SerializedShaderState target;
        // Set to true so that the version-1 path must actively reset it to false; a target that
        // was already false would hide a missing reset.
        target.rtSeparateBlend = true;
        StoredObject object(std::move(tree), writer.Bytes());
        object.transfer.Transfer(target, "record");
        EXPECT_TRUE(object.transfer.Balanced());

        SerializedShaderState expected;
        expected.name = "Old";
        if (version == 1)
        {
            expected.rtBlend[0].srcBlend = srcBlend;
            expected.rtBlend[0].colMask = colMask;
            expected.rtSeparateBlend = false;
        }
        else
        {
            expected.rtSeparateBlend = true;
        }
        EXPECT_TRUE(target == expected);
        EXPECT_EQ(target.fogMode, -1);
        EXPECT_EQ(target.zClip.name.index, -1);
        // The stored mask has the empty name, index 0. Under version 1 it moves into target 0;
        // under version 2 it is ignored and the handle stays at -1.
        EXPECT_EQ(target.rtBlend[0].colMask.name.index, version == 1 ? 0 : -1);
    }
}

// Writing gives every name one dense index in order of first appearance (shared between
// sub-programs, keywords included); reading turns them back into names and keyword bits.
TEST(SerializedShaderRecords, PassNameTableIsBuiltBeforeWritingAndResolvedAfterReading)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    SerializedPass pass = MakePass();
    // This write is what fills pass.nameIndices and the indices inside the programs, so the checks
    // on pass below depend on it having run first.
    const std::vector<uint8_t> bytes = WrittenRecord(pass);

    // The vertex program comes first: its vector, matrix and texture take 0 to 2, its unnamed
    // buffers share the empty name at 3, and its keywords take 4 and 5. The fragment program adds
    // nothing new. Names used by the state, such as "_ZTest", are not in this table.
    const std::map<core::string, int32_t> expectedTable = {{"_Color", 0}, {"orvan_ObjectToWorld", 1}, {"_MainTex", 2},
        {"", 3}, {GetShaderKeywordName(6), 4}, {GetShaderKeywordName(17), 5}};
    EXPECT_EQ(pass.nameIndices, expectedTable);
    EXPECT_STREQ(GetShaderKeywordName(6), "SHADOWS_SCREEN");
    EXPECT_STREQ(GetShaderKeywordName(17), "FOG_LINEAR");
    const SerializedSubProgram& vertex = pass.programs[1].subPrograms[0];
    const SerializedSubProgram& fragment = pass.programs[2].subPrograms[0];
    EXPECT_EQ(vertex.textureParams[0].nameIndex, 2);
    EXPECT_EQ(fragment.textureParams[0].nameIndex, 2);
    // These are positions in the pass's name table, not keyword numbers: keyword 6 is entry 4 and
    // keyword 17 is entry 5.
    EXPECT_EQ(std::vector<uint16_t>(vertex.keywordIndices.begin(), vertex.keywordIndices.end()), (std::vector<uint16_t>{4, 5}));
    EXPECT_EQ(std::vector<uint16_t>(fragment.keywordIndices.begin(), fragment.keywordIndices.end()), (std::vector<uint16_t>{5}));

    SerializedPass read;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(read, "record");
    EXPECT_FALSE(reader.HadError());
    const SerializedSubProgram& readVertex = read.programs[1].subPrograms[0];
    // The sub-program's bytes hold just the index 2, so this text can only have come from
    // resolving it through the table.
    EXPECT_EQ(readVertex.textureParams[0].name, "_MainTex");
    EXPECT_EQ(read.programs[2].subPrograms[0].textureParams[0].name, "_MainTex");
    EXPECT_TRUE(readVertex.keywords.IsEnabled(6));
    EXPECT_TRUE(readVertex.keywords.IsEnabled(17));
    EXPECT_FALSE(readVertex.keywords.IsEnabled(0));
}

// Stored pass data edited by hand: a name stored twice keeps its first index, an index the table
// lacks leaves the name empty and the keyword out, and a parameter with index -1 keeps no name.
TEST(SerializedShaderRecords, PassReadKeepsTheFirstDuplicateAndSkipsUnknownIndices)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    SerializedPass pass;
    pass.programMask = 1u << 1;
    SerializedSubProgram sub;
    // Three textures without a name, so the write enters the empty name as index 0 and gives that
    // index to all three.
    sub.textureParams.resize_initialized(3, true);
    pass.programs[1].subPrograms.push_back(sub);
    std::vector<uint8_t> passBytes = WrittenRecord(pass);

    // Replace the name table (one empty name) and the indices the write gave.
    MemoryWriteTransfer tableWriter;
    // Written as a list because the pass's map could not hold "_A" twice. Index 1 is first claimed
    // by the duplicate and then by "_B", which shows that the dropped entry does not block it.
    dynamic_array<SerializedNameIndexPair> pairs(kMemTempAlloc);
    pairs.push_back(SerializedNameIndexPair{core::string("_A"), 0});
    pairs.push_back(SerializedNameIndexPair{core::string("_A"), 1});
    pairs.push_back(SerializedNameIndexPair{core::string("_B"), 1});
    TransferSerializedMap(tableWriter, pairs, "m_NameIndices");
    std::vector<uint8_t> bytes = tableWriter.Bytes();
    // The table is the first field of a pass: 4 bytes of count, 4 for the length of the empty name
    // and 4 for its index.
    const size_t emptyNameTableSize = 4 + 4 + 4;
    // Joins the new table to the rest of the written pass. The new table is 4 + 3 * 12 = 40 bytes
    // against 12 before, both multiples of 4, so the padding of the later fields still falls in
    // the same places.
    bytes.insert(bytes.end(), passBytes.begin() + emptyNameTableSize, passBytes.end());

    SerializedPass read;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(read, "record");
    ASSERT_FALSE(reader.HadError());
    EXPECT_EQ(read.nameIndices, (std::map<core::string, int32_t>{{"_A", 0}, {"_B", 1}}));
    ASSERT_EQ(read.programs[1].subPrograms.size(), 1u);
    // All three textures were written with index 0 (the empty name).
    for (const SerializedTextureParameter& texture : read.programs[1].subPrograms[0].textureParams)
        EXPECT_EQ(texture.name, "_A");

    // A reference into read, so the edits below are what ResolvePassParameterNames sees when it is
    // run on the pass a second time.
    SerializedSubProgram& resolved = read.programs[1].subPrograms[0];
    resolved.textureParams[0].nameIndex = -1;
    resolved.textureParams[0].name = "";
    // The table knows only 0 and 1, so 7 has no name to resolve to. The text is cleared first
    // because "_A" from the earlier read would otherwise remain and hide the result.
    resolved.textureParams[1].nameIndex = 7;
    resolved.textureParams[1].name = "";
    resolved.keywordIndices.clear();
    // Index 9 is missing from the table and index 1 is "_B", so just one keyword may be enabled.
    resolved.keywordIndices.push_back(9);
    resolved.keywordIndices.push_back(1);
    ResolvePassParameterNames(read);
    EXPECT_EQ(resolved.textureParams[0].name, "");
    EXPECT_EQ(resolved.textureParams[1].name, "");
    EXPECT_EQ(resolved.textureParams[2].name, "_A");
    // Comparing whole sets also proves that the unknown index 9 did not switch on some other
    // keyword.
    ShaderKeywordSet expectedKeywords{};
    expectedKeywords.Enable(GetShaderKeywordIndex("_B"));
    EXPECT_TRUE(resolved.keywords == expectedKeywords);
}

// Slot 0 is never stored: a mask with bit 0 finds no program there, and an empty mask gives an
// empty name table.
TEST(SerializedShaderRecords, PassProgramMaskBitZeroAndEmptyMask)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    SerializedPass pass;
    pass.programMask = 1u;
    SerializedSubProgram sub;
    sub.textureParams.resize_initialized(1, true);
    sub.textureParams[0].name = "_Unstored";
    // The same sub-program goes into slot 0, which is in the mask but never stored, and into slot
    // 1, which is stored but not in the mask.
    pass.programs[0].subPrograms.push_back(sub);
    pass.programs[1].subPrograms.push_back(sub);
    const std::vector<uint8_t> bytes = WrittenRecord(pass);
    // The table is built from the slots in the mask, so the name comes from slot 0 even though
    // that slot's programs do not reach the bytes.
    EXPECT_EQ(pass.nameIndices, (std::map<core::string, int32_t>{{"_Unstored", 0}}));

    SerializedPass read;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(read, "record");
    EXPECT_TRUE(read.programs[0].subPrograms.empty());
    ASSERT_EQ(read.programs[1].subPrograms.size(), 1u);
    // Slot 1 is not in the mask: its names are neither indexed nor resolved.
    EXPECT_EQ(read.programs[1].subPrograms[0].textureParams[0].nameIndex, -1);
    // The text was present in slot 1 when it was written, but only the index -1 was stored, so
    // nothing can bring it back.
    EXPECT_EQ(read.programs[1].subPrograms[0].textureParams[0].name, "");

    pass.programMask = 0;
    // Called for its effect on pass; the bytes are not needed. The table still holds "_Unstored"
    // from the first write, so this shows that it is rebuilt and not added to.
    WrittenRecord(pass);
    EXPECT_TRUE(pass.nameIndices.empty());
}

TEST(SerializedShaderRecords, PassTypeTreeListsTheFieldsInOrder)
{
    KestrandModuleScope module;
    PropertyNameRegistryScope propertyNames;
    SerializedPass pass;
    const TypeTree tree = RecordTypeTree(pass);
    std::vector<std::string> topLevel;
    std::vector<std::string> aligned;
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        if (it.GetNode().m_Level != 1)
            continue;
        topLevel.emplace_back(std::string(it.Name()) + ":" + it.Type());
        if ((it.GetNode().m_MetaFlag & kAlignBytesFlag) != 0)
            aligned.emplace_back(it.Name());
    }
    // The name table stands first, which the test that replaces it by hand relies on. Five program
    // fields follow the mask, and none of them belongs to slot 0.
    EXPECT_EQ(topLevel, (std::vector<std::string>{"m_NameIndices:map", "m_Type:int", "m_State:SerializedShaderState",
                            "m_ProgramMask:unsigned int", "progVertex:SerializedProgram", "progFragment:SerializedProgram",
                            "progGeometry:SerializedProgram", "progHull:SerializedProgram", "progDomain:SerializedProgram",
                            "m_HasInstancingVariant:bool", "m_HasProceduralInstancingVariant:bool", "m_UseName:string",
                            "m_Name:string", "m_TextureName:string", "m_Tags:SerializedTagMap"}));
    // The two bools take one byte each and are padded together after the second one.
    EXPECT_EQ(aligned, (std::vector<std::string>{"m_HasProceduralInstancingVariant"}));
}

// Big-endian data: counts and ints are swapped on the way in, single bytes are not.
TEST(SerializedShaderRecords, ConvertingReadSwapsBigEndianData)
{
    ParserBindChannels shape;
    // Count 2, then the pairs 1, 2 and -1, 4, which fill exactly 4 bytes and need no padding, then
    // 0x00000105 highest byte first. Swapping the pairs as if they were ints would mix up the
    // channels.
    const std::vector<uint8_t> bytes = {0, 0, 0, 2, 1, 2, 0xFF, 4, 0, 0, 1, 5};
    ParserBindChannels read;
    // The last argument marks the data as big-endian, which makes the converting read swap it.
    StoredObject object(RecordTypeTree(shape), bytes, true);
    object.transfer.Transfer(read, "record");
    EXPECT_TRUE(object.transfer.Balanced());
    ParserBindChannels expected;
    expected.channels.push_back(ShaderBindChannel{1, 2});
    expected.channels.push_back(ShaderBindChannel{-1, 4});
    expected.sourceMap = 0x105;
    EXPECT_TRUE(read == expected);

    SerializedSubProgram sub;
    // Two different bytes, so an index that is not swapped would come back as 0x0201.
    sub.keywordIndices.push_back(0x0102);
    const std::vector<uint8_t> little = WrittenRecord(sub);
    std::vector<uint8_t> big = little;
    // m_BlobIndex, the empty channel list, the source map, the keyword count and the one index.
    for (size_t at : {0u, 4u, 8u, 12u})
        std::reverse(big.begin() + at, big.begin() + at + 4);
    // The keyword index starts at offset 16, after four 4-byte values, and is only 2 bytes wide,
    // so it is swapped separately. The empty lists behind it need no change, as a zero count reads
    // the same in either byte order.
    std::swap(big[16], big[17]);
    SerializedSubProgram readSub;
    StoredObject subObject(RecordTypeTree(sub), big, true);
    subObject.transfer.Transfer(readSub, "record");
    ASSERT_EQ(readSub.keywordIndices.size(), 1u);
    EXPECT_EQ(readSub.keywordIndices[0], 0x0102);
    // All four bytes are 0xFF, so this value is the same in both byte orders. The keyword index is
    // what proves the swap.
    EXPECT_EQ(readSub.blobIndex, UINT32_MAX);
}

// Counts how often the remap asks for an ID and returns each one unchanged, so counting does not
// alter the records.
class CountingIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        ++calls;
        return instanceID;
    }
    int calls = 0;
};

// These records hold no object references.
TEST(SerializedShaderRecords, ReferenceRemapVisitsNothing)
{
    SerializedProperties properties;
    // With one element in the list, the remap has a property's strings, numbers and texture
    // default to walk through, so the zero below does not merely come from an empty record.
    properties.props.push_back(MakeProperty("_Color", 0));
    SerializedShaderDependency dependency{core::string("a"), core::string("b")};
    CountingIDs ids;
    ReferenceRemapTransfer remap(0, &ids, true);
    remap.Transfer(properties, "record");
    remap.Transfer(dependency, "record");
    EXPECT_EQ(ids.calls, 0);
}
}
}
