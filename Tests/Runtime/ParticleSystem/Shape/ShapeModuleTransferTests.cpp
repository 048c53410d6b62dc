/*
 * Checks how the shape module is reset, constructed and carried through the transfer kinds: binary
 * write and read, type tree description, converting read and reference remap. One pair of helpers
 * fills a module with non-default settings and compares them, so the reset and round-trip tests
 * share the same numbers. Upgrade cases instead build a small stored object by hand, with a chosen
 * version and a few fields, and read it into a preset module. What such an object leaves out is as
 * much a part of the case as what it holds.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::DescribedTypeTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

namespace
{
// A module differing from the defaults in every kind of field.
void FillShapeSettings(ShapeModule& m)
{
    // The values stay inside the limits that a converting read clamps to, such as angle 40 under
    // 90 and UV channel 3 under 7. A value outside them would come back changed and break the type
    // tree round trip.
    m.enabled = false;
    m.type = kShapeDonut;
    m.angle = 40.0f;
    m.length = 2.5f;
    m.boxThickness = Vector3f(0.1f, 0.2f, 0.3f);
    m.radiusThickness = 0.5f;
    m.donutRadius = 0.7f;
    m.m_Position = Vector3f(1.0f, 2.0f, 3.0f);
    m.m_Rotation = Vector3f(10.0f, 20.0f, 30.0f);
    m.m_Scale = Vector3f(2.0f, 3.0f, 4.0f);
    m.placementMode = kPlacementEdge;
    m.m_MeshMaterialIndex = 2;
    m.m_MeshNormalOffset = -0.5f;
    m.m_MeshSpawn.mode = kMultiModePingPong;
    m.m_MeshSpawn.spread = 0.25f;
    // Just two of the six references are filled here. A test that needs the renderers and the
    // sprite sets those itself, with numbers different from 11 and 17.
    m.m_Mesh = 11;
    m.m_Texture = 17;
    m.m_UseMeshColors = false;
    m.alignToDirection = true;
    m.m_TextureClipChannel = 1;
    m.m_TextureClipThreshold = 0.75f;
    m.m_TextureUVChannel = 3;
    m.m_TextureBilinearFiltering = true;
    m.randomDirectionAmount = 0.25f;
    m.sphericalDirectionAmount = 0.5f;
    m.randomPositionAmount = 1.5f;
    m.radius.value = 3.0f;
    m.radius.mode = kMultiModeLoop;
    // The speed curve gets a state as well as a scalar that differ from the default, so a transfer
    // that carries one without the other is noticed.
    MinMaxCurveReset(m.radius.speed, kMinMaxStateTwoConstants, 4.0f);
    m.arc.value = 90.0f;
    m.arc.mode = kMultiModeBurstSpread;
    m.arc.spread = 0.5f;
}

// Exact float comparison is right here because the settings are stored and read back without
// arithmetic. The mesh and texture references are left to the caller, so a setting added to the
// fill function needs its check added here too.
void ExpectFilledShapeSettings(const ShapeModule& m)
{
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.type, kShapeDonut);
    EXPECT_EQ(m.angle, 40.0f);
    EXPECT_EQ(m.length, 2.5f);
    EXPECT_EQ(m.boxThickness, Vector3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(m.radiusThickness, 0.5f);
    EXPECT_EQ(m.donutRadius, 0.7f);
    EXPECT_EQ(m.m_Position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.m_Rotation, Vector3f(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(m.m_Scale, Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m.placementMode, kPlacementEdge);
    EXPECT_EQ(m.m_MeshMaterialIndex, 2);
    EXPECT_EQ(m.m_MeshNormalOffset, -0.5f);
    EXPECT_EQ(m.m_MeshSpawn.mode, kMultiModePingPong);
    EXPECT_EQ(m.m_MeshSpawn.spread, 0.25f);
    EXPECT_FALSE(m.m_UseMeshColors);
    EXPECT_TRUE(m.alignToDirection);
    EXPECT_EQ(m.m_TextureClipChannel, 1);
    EXPECT_EQ(m.m_TextureClipThreshold, 0.75f);
    EXPECT_EQ(m.m_TextureUVChannel, 3);
    EXPECT_TRUE(m.m_TextureBilinearFiltering);
    EXPECT_EQ(m.randomDirectionAmount, 0.25f);
    EXPECT_EQ(m.sphericalDirectionAmount, 0.5f);
    EXPECT_EQ(m.randomPositionAmount, 1.5f);
    EXPECT_EQ(m.radius.value, 3.0f);
    EXPECT_EQ(m.radius.mode, kMultiModeLoop);
    EXPECT_EQ(m.radius.speed.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(m.radius.speed.scalar, 4.0f);
    EXPECT_EQ(m.arc.value, 90.0f);
    EXPECT_EQ(m.arc.mode, kMultiModeBurstSpread);
    EXPECT_EQ(m.arc.spread, 0.5f);
}

// One field of a hand-made stored object. The type, name and size describe it in the type tree,
// while the callback produces its bytes, so the two halves must agree.
struct ShapeStoredField
{
    const char* type;
    const char* name;
    std::function<void(SerializedByteWriter&)> write;
    // Bytes that the callback writes. If this differed from the real count, the fields after it
    // would be looked up at the wrong offset.
    int32_t size;
};

// The value is captured by copy, so the field can be written long after this call returns. The
// name is kept as a bare pointer and must outlive the field, which string literals do.
ShapeStoredField ShapeFloat(const char* name, float v) { return {"float", name, [v](SerializedByteWriter& w) { w.WriteFloat(v); }, 4}; }
ShapeStoredField ShapeInt(const char* name, int32_t v) { return {"int", name, [v](SerializedByteWriter& w) { w.WriteInt32(v); }, 4}; }
ShapeStoredField ShapeBool(const char* name, bool v)
{
    // A bool takes one byte, unlike the four-byte fields above, hence the size of 1.
    return {"bool", name, [v](SerializedByteWriter& w) { w.WriteUInt8(v ? 1 : 0); }, 1};
}

// Records every instance ID it is shown and maps it to ten times itself.
class ShapeReferenceRecorder : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // The ID is recorded before it is mapped, so the list holds what the module passed in, in
        // call order.
        seen.push_back(instanceID);
        return instanceID * 10;
    }
    std::vector<int32_t> seen;
};

// A "ShapeModule" node of the given layout holding only the given plain fields.
void ConvertShapeFields(ShapeModule& module, int version, const std::vector<ShapeStoredField>& fields)
{
    std::vector<WrittenTypeTreeNode> nodes = orvan::test::RootNode("ShapeModule");
    // The stored version sits on the root node. It is what lets the same field list be read as old
    // or as current data.
    nodes[0].version = version;
    SerializedByteWriter out(false);
    for (const ShapeStoredField& f : fields)
    {
        // Node and bytes are appended in the same pass because the tree describes the data in
        // sequence; field n in the tree must be value n in the stream. An empty list leaves a root
        // node without data.
        orvan::test::AddValueNode(nodes, 1, f.type, f.name, f.size);
        f.write(out);
    }
    orvan::test::FinishTree(nodes);
    StoredObject object(nodes, out.Bytes());
    // Fields missing from the list have no node to be found, so the module keeps its earlier value
    // for them unless an upgrade step sets one.
    ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "ShapeModule");
}
}

TEST(ShapeModule, ResetRestoresTheDefaultsAndKeepsTheReferences)
{
    ShapeModule module(kMemParticles);
    FillShapeSettings(module);
    // These join mesh 11 and texture 17 from the fill function, giving six different IDs, so a
    // lost or swapped reference shows up.
    module.m_MeshRenderer = 12;
    module.m_SkinnedMeshRenderer = 13;
    module.m_Sprite = 14;
    module.m_SpriteRenderer = 15;
    module.Reset();
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(module.type, kShapeCone);
    EXPECT_EQ(module.angle, 25.0f);
    EXPECT_EQ(module.length, 5.0f);
    EXPECT_EQ(module.radiusThickness, 1.0f);
    EXPECT_EQ(module.donutRadius, 0.2f);
    EXPECT_EQ(module.m_Scale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(module.m_TextureClipChannel, 3);
    EXPECT_TRUE(module.m_UseMeshColors);
    EXPECT_EQ(module.radius.value, 1.0f);
    // The fill had put two constants of 4 here, so 1 shows that the nested curve is reset along
    // with the plain fields.
    EXPECT_EQ(module.radius.speed.scalar, 1.0f);
    EXPECT_EQ(module.arc.value, 360.0f);
    EXPECT_EQ(module.arc.mode, kMultiModeRandom);
    EXPECT_EQ(module.arc.spread, 0.0f);
    const int32_t references[] = {module.m_Mesh, module.m_MeshRenderer, module.m_SkinnedMeshRenderer, module.m_Sprite, module.m_SpriteRenderer,
        module.m_Texture};
    // Same order as the array above; the index printed on failure tells which reference was lost.
    const int32_t expected[] = {11, 12, 13, 14, 15, 17};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(references[i], expected[i]) << i;
}

TEST(ShapeModule, ConstructionGivesTheGeneratorsTheStateOfSeedZero)
{
    ShapeModule module(kMemParticles);
    // The four lanes start out identical. The expected words follow from x = 0 by multiplying the
    // previous word by 1812433253 and adding 1, wrapped to 32 bits: 1, then 1812433254, then
    // 1900727103.
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(module.random.x[j], 0u);
        EXPECT_EQ(module.random.y[j], 1u);
        EXPECT_EQ(module.random.z[j], 1812433254u);
        EXPECT_EQ(module.random.w[j], 1900727103u);
    }
}

TEST(ShapeModule, BinaryAndTypeTreeRoundTrips)
{
    ShapeModule source(kMemParticles);
    FillShapeSettings(source);
    MemoryWriteTransfer writer;
    // The cast hands the module the stream base type instead of the test's derived class, so the
    // transfer runs as it would for that base.
    source.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    // One-byte bools are mixed with four-byte values, so a multiple of four depends on padding
    // being written.
    EXPECT_EQ(bytes.size() % 4, 0u);

    ShapeModule binary(kMemParticles);
    MemoryReadTransfer reader(bytes);
    binary.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that reader and writer agree on the layout; a skipped
    // trailing field could otherwise go unseen.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectFilledShapeSettings(binary);
    EXPECT_EQ(binary.m_Mesh, 11);
    EXPECT_EQ(binary.m_Texture, 17);

    // The tree comes from the describing pass and the bytes from the writing pass. Reading them
    // together fails if the two passes differ in field order, size or padding.
    const TypeTree tree = DescribedTypeTree("ShapeModule", [&](TypeTreeBuilderTransfer& t) { source.Transfer(t); });
    ShapeModule converted(kMemParticles);
    StoredObject object(tree, bytes);
    ReadAs(object, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "ShapeModule");
    ExpectFilledShapeSettings(converted);
}

TEST(ShapeModule, TypeTreeNodesCarryTheirFlagsAndOnlyValuedParametersStoreAValue)
{
    ShapeModule module(kMemParticles);
    const TypeTree tree = DescribedTypeTree("ShapeModule", [&](TypeTreeBuilderTransfer& t) { module.Transfer(t); });
    // The iterator walks the tree held above, which therefore has to stay alive while nodes are
    // looked up.
    const TypeTreeIterator root = tree.Root();
    for (const char* name : {"m_Position", "m_Rotation"})
        EXPECT_NE(root.FindChildByPath(name).GetNode().m_MetaFlag & 0x200000u, 0u) << name;
    for (const char* name : {"boxThickness", "m_Scale"})
        EXPECT_EQ(root.FindChildByPath(name).GetNode().m_MetaFlag & 0x200000u, 0u) << name;
    EXPECT_EQ(std::string(root.FindChildByPath("radius").Type()), "MultiModeParameter");
    EXPECT_FALSE(root.FindChildByPath("radius.value").IsNull());
    EXPECT_FALSE(root.FindChildByPath("arc.value").IsNull());
    // A path that does not exist yields a null iterator. The mesh spawn parameter has mode, spread
    // and speed to store but no value, unlike radius and arc.
    EXPECT_TRUE(root.FindChildByPath("m_MeshSpawn.value").IsNull());
    EXPECT_EQ(std::string(root.FindChildByPath("m_MeshSpawn.speed").Type()), "MinMaxCurve");
    EXPECT_EQ(std::string(root.FindChildByPath("m_Texture").Type()), "PPtr<Texture2D>");
}

TEST(ShapeModule, RemapPassesTheSixReferencesInOrder)
{
    ShapeModule module(kMemParticles);
    // Consecutive IDs in member order make the expected list below a direct check of the visiting
    // order.
    module.m_Mesh = 1;
    module.m_MeshRenderer = 2;
    module.m_SkinnedMeshRenderer = 3;
    module.m_Sprite = 4;
    module.m_SpriteRenderer = 5;
    module.m_Texture = 6;
    ShapeReferenceRecorder functor;
    ReferenceRemapTransfer remap(0, &functor, true);
    module.Transfer(remap);
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The functor's result is written back into the module: 6 was passed in and 60 is stored.
    EXPECT_EQ(module.m_Texture, 60);
}

TEST(ShapeModule, ConvertingReadsClampAndUpgrade)
{
    // A case is a stored version with its fields, and a check that runs on the module after the
    // read.
    struct Case
    {
        const char* label;
        int version;
        std::vector<ShapeStoredField> fields;
        std::function<void(const ShapeModule&)> check;
    };
    // Out-of-range types are pulled to the nearest end: 25 becomes 20 and -3 becomes 0. The later
    // rows pair an old version with the fields it stored, to trigger one upgrade at a time.
    const Case cases[] = {
        {"type 25", 6, {ShapeInt("type", 25)}, [](const ShapeModule& m) { EXPECT_EQ(m.type, 20); }},
        {"type -3", 6, {ShapeInt("type", -3)}, [](const ShapeModule& m) { EXPECT_EQ(m.type, 0); }},
        {"clamps", 6, {ShapeFloat("angle", 120.0f), ShapeFloat("length", -1.0f), ShapeFloat("donutRadius", 0.0f), ShapeInt("m_TextureUVChannel", 9)},
         [](const ShapeModule& m) {
             EXPECT_EQ(m.angle, 90.0f);
             EXPECT_EQ(m.length, 0.0f);
             EXPECT_EQ(m.donutRadius, 0.0001f);
             EXPECT_EQ(m.m_TextureUVChannel, 7);
         }},
        {"legacy cone volume shell", 4, {ShapeInt("type", 9), ShapeFloat("radiusThickness", 0.5f)},
         [](const ShapeModule& m) {
             EXPECT_EQ(m.type, kShapeConeVolume);
             // The stored 0.5 is overridden, because the old shell type itself stands for zero
             // thickness. At version 5 the same field is kept as stored.
             EXPECT_EQ(m.radiusThickness, 0.0f);
         }},
        {"legacy sphere shell", 4, {ShapeInt("type", 1)}, [](const ShapeModule& m) { EXPECT_EQ(m.type, kShapeSphere); }},
        {"legacy types stay at 5", 5, {ShapeInt("type", 7), ShapeFloat("radiusThickness", 0.5f)},
         [](const ShapeModule& m) {
             EXPECT_EQ(m.type, 7);
             EXPECT_EQ(m.radiusThickness, 0.5f);
         }},
        {"plain radius", 3, {ShapeInt("type", kShapeCircle), ShapeFloat("radius", 0.0f), ShapeFloat("arc", 400.0f)},
         [](const ShapeModule& m) {
             // In this old layout radius is a plain float, not a parameter with mode and speed.
             // Its 0 is raised to the minimum, and the parts that were not stored get the defaults
             // checked below.
             EXPECT_EQ(m.radius.value, 0.0001f);
             EXPECT_EQ(m.radius.mode, kMultiModeRandom);
             EXPECT_EQ(m.radius.spread, 0.0f);
             EXPECT_EQ(m.radius.speed.minMaxState, kMinMaxStateConstant);
             EXPECT_EQ(m.radius.speed.scalar, 1.0f);
             EXPECT_EQ(m.arc.value, 360.0f);
         }},
        {"hemisphere arc", 5, {ShapeInt("type", kShapeHemisphere)}, [](const ShapeModule& m) { EXPECT_EQ(m.arc.value, 360.0f); }},
        {"circle arc", 5, {ShapeInt("type", kShapeCircle)}, [](const ShapeModule& m) { EXPECT_EQ(m.arc.value, 90.0f); }},
        {"box without boxY", 4, {ShapeInt("type", kShapeBox), ShapeFloat("boxX", 2.0f), ShapeFloat("boxZ", -1.0f)},
         [](const ShapeModule& m) { EXPECT_EQ(m.m_Scale, Vector3f(2.0f, 1.0f, 0.0f)); }},
        {"mesh scale", 4, {ShapeInt("type", kShapeMesh), ShapeFloat("m_MeshScale", 3.0f)},
         [](const ShapeModule& m) { EXPECT_EQ(m.m_Scale, Vector3f(3.0f, 3.0f, 3.0f)); }},
        {"random direction", 2, {ShapeBool("randomDirection", true)}, [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 1.0f); }},
        {"no random direction", 2, {}, [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 0.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ShapeModule module(kMemParticles);
        // The preset differs from the full circle, so the hemisphere row proves that the upgrade
        // writes 360, while the circle row proves that it leaves other types at 90.
        module.arc.value = 90.0f;
        // Halfway between the two possible upgrade results, so both 1 for a stored true and 0 for
        // a missing flag must have been written by the read.
        module.randomDirectionAmount = 0.5f;
        // With 5 on each axis beforehand, the box row's (2, 1, 0) shows a missing boxY becoming 1
        // instead of keeping 5, and a boxZ of -1 being raised to 0.
        module.m_Scale = Vector3f(5.0f, 5.0f, 5.0f);
        ConvertShapeFields(module, c.version, c.fields);
        c.check(module);
    }
}
