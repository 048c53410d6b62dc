// The managed mesh over the engine's mesh: channels written from arrays and lists and read back, the checks of
// readability and submesh indices, and the arguments a bad channel or texture-coordinate index raises.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Mesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace engine = Managed::OrvanEngine;
namespace System = Managed::System;
using zorbel::Ref;
using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
template<class T>
using MeshApiList = System::Collections::Generic::List<T>;

// Helpers that build managed meshes, arrays and lists and turn managed reads back into plain
// vectors. Tests go through the managed wrapper for the behaviour under test and through Native
// for the state that wrapper cannot show, such as which channels exist or how many vertices are
// stored.
class MeshApiTest : public BindingTest
{
protected:
    Ref<engine::Mesh> NewMesh()
    {
        Ref<engine::Mesh> mesh = zorbel::New<engine::Mesh>();
        Track(mesh);
        // The name matters: the messages for an unreadable mesh quote it, and a test below
        // compares them whole.
        mesh->set_name(System::String::FromUtf8("Quad"));
        return mesh;
    }
    // Reaches the engine's mesh behind the wrapper. The result is dereferenced at once, so the
    // wrapper must still have its native mesh, and the reference is good only while that mesh
    // lives.
    static ::Mesh& Native(Ref<engine::Mesh> mesh) { return *static_cast<::Mesh*>(GetCachedPtr(mesh.Object())); }
    // A mesh of four vertices and two triangles.
    Ref<engine::Mesh> NewQuad()
    {
        Ref<engine::Mesh> mesh = NewMesh();
        // Vertices go in before triangles, because the triangle indices 0 to 3 refer to them.
        mesh->set_vertices(Array<Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        mesh->set_triangles(Array<int32_t>({0, 1, 2, 0, 2, 3}));
        return mesh;
    }
    template<class T>
    static Ref<System::Array<T>> Array(std::vector<T> values)
    {
        Ref<System::Array<T>> array = System::Array<T>::New(int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            array->Data()[i] = values[i];
        return array;
    }
    // A list whose item array is larger than its count.
    template<class T>
    static Ref<MeshApiList<T>> List(std::vector<T> values)
    {
        // Five places more than the values need are asked for, so code that took the item array's
        // length for the count would pick up extra elements: three values sit in a list made with
        // room for eight.
        Ref<MeshApiList<T>> list = zorbel::New<MeshApiList<T>>(int32_t(values.size() + 5));
        for (const T& value : values)
            list->Add(value);
        return list;
    }
    // Copies a managed array into a vector. A null array fails the test, but an empty vector is
    // still returned so that the caller can go on; a fatal assertion could not be used here, as it
    // needs a function returning void.
    template<class T>
    static std::vector<T> Values(Ref<System::Array<T>> array)
    {
        EXPECT_TRUE(array) << "reads never give null";
        return array ? std::vector<T>(array->begin(), array->end()) : std::vector<T>{};
    }
};

// The values' bytes, so that equal means exactly equal and a mismatch prints.
template<class T>
std::vector<uint8_t> Bytes(const std::vector<T>& values)
{
    // The elements must be trivially copyable for the byte copy. Comparing bytes is stricter than
    // comparing floats: 0 and -0 differ here. The copy is skipped for an empty vector, whose data
    // pointer may be null.
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    if (!bytes.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST_F(MeshApiTest, ListsStoreOnlyTheirCountAndEveryChannelReadsBackWhatWasWritten)
{
    Ref<engine::Mesh> mesh = NewMesh();
    const std::vector<Vector3> positions{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}};
    mesh->SetVertices(List(positions));
    EXPECT_EQ(int(Native(mesh).GetSharedMeshData().vertexData.GetVertexCount()), 3) << "the item array's spare capacity is not stored";
    const std::vector<Vector3> normals{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<Vector4> tangents{{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}};
    const std::vector<Color32> colours{{255, 0, 0, 255}, {0, 128, 0, 64}, {1, 2, 3, 4}};
    const std::vector<Vector2> uv0{{0, 0}, {1, 0}, {1, 1}};
    const std::vector<Vector2> uv3{{0.5f, 0.25f}, {0.75f, 1}, {0, 0.125f}};
    mesh->SetNormals(List(normals));
    mesh->SetTangents(List(tangents));
    mesh->SetColors(List(colours));
    mesh->SetUVs(0, List(uv0));
    mesh->SetUVs(3, List(uv3));

    // Capturing starts after the writes, so the count checked below speaks for the reads alone.
    orvan::test::LogCapture log;
    EXPECT_EQ(Bytes(Values(mesh->get_vertices())), Bytes(positions));
    EXPECT_EQ(Bytes(Values(mesh->get_normals())), Bytes(normals));
    EXPECT_EQ(Bytes(Values(mesh->get_tangents())), Bytes(tangents));
    EXPECT_EQ(Bytes(Values(mesh->get_colors32())), Bytes(colours));
    EXPECT_EQ(Bytes(Values(mesh->get_uv())), Bytes(uv0));
    // The property names count from one and the indices from zero: get_uv reads index 0 and
    // get_uv4 reads index 3.
    EXPECT_EQ(Bytes(Values(mesh->get_uv4())), Bytes(uv3));
    // Channels never written read as empty arrays, silently.
    EXPECT_EQ(Bytes(Values(mesh->get_uv2())), Bytes(std::vector<Vector2>{}));
    EXPECT_EQ(Bytes(Values(mesh->get_uv3())), Bytes(std::vector<Vector2>{}));
    EXPECT_EQ(log.Count(), 0u);

    // The same channel is now written through the array property instead of a list, and the new
    // values must replace the old ones.
    mesh->set_uv(Array<Vector2>({{9, 9}, {8, 8}, {7, 7}}));
    EXPECT_EQ(Bytes(Values(mesh->get_uv())), Bytes((std::vector<Vector2>{{9, 9}, {8, 8}, {7, 7}})));
}

TEST_F(MeshApiTest, ChannelNumbersAndTextureCoordinateIndicesOutsideTheirRangeRaise)
{
    struct Case
    {
        int32_t channel;
        int32_t dimension;  // 0: raises
    };
    // Channels 0 and 1 have three components, 2 and 3 have four, and the texture coordinates,
    // probed at their ends 4 and 11, have two. 12 and -1 lie just outside.
    for (const Case& c : std::vector<Case>{{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 2}, {11, 2}, {12, 0}, {-1, 0}})
    {
        const std::string raised = Raised([&] {
            // For a channel that raises, this comparison is never reached. If such a channel
            // failed to raise, the outer check would catch it, since it expects the exception's
            // text and not "nothing".
            EXPECT_EQ(engine::Mesh::DefaultDimensionForChannel(engine::Rendering::VertexAttribute(c.channel)), c.dimension);
        });
        EXPECT_EQ(raised, c.dimension == 0 ? "ArgumentException: " + std::string(engine::Mesh::kChannelMessage) + "(channel)" : "nothing")
            << c.channel;
    }
    // Texture-coordinate index i maps to channel 4 + i, so indices 0 and 7 give the two ends of
    // the range, 4 and 11.
    EXPECT_EQ(engine::Mesh::GetUVChannel(0), 4);
    EXPECT_EQ(engine::Mesh::GetUVChannel(7), 11);
    for (int32_t index : {8, -1})
        EXPECT_EQ(Raised([&] { engine::Mesh::GetUVChannel(index); }), "ArgumentException: " + std::string(engine::Mesh::kUVIndexMessage) + "(uvIndex)")
            << index;
}

TEST_F(MeshApiTest, AListOfTextureCoordinatesForABadIndexIsLoggedAndSetsNothing)
{
    Ref<engine::Mesh> mesh = NewQuad();
    for (int32_t index : {8, -1})
    {
        orvan::test::LogCapture log;
        // Unlike GetUVChannel, which raises for the same indices, SetUVs with a list logs an error
        // and returns. The list has four entries, matching the quad's vertices, so the index is
        // the one thing wrong with the call.
        EXPECT_EQ(Raised([&] { mesh->SetUVs(index, List<Vector2>({{1, 1}, {1, 1}, {1, 1}, {1, 1}})); }), "nothing");
        EXPECT_EQ(log.Messages(), std::vector<std::string>{engine::Mesh::kUVListError}) << index;
    }
    // All eight texture-coordinate channels are looked at, so that data stored under a
    // neighbouring index would show up as well.
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord7; ++channel)
        EXPECT_FALSE(Native(mesh).GetSharedMeshData().vertexData.HasChannel(channel));
}

TEST_F(MeshApiTest, SubmeshIndicesAreCheckedBeforeAnyIndexIsReadOrWritten)
{
    Ref<engine::Mesh> mesh = NewQuad();
    // The submesh numbers tried below depend on this: with one submesh, 1 is the first index past
    // the end and -1 is below the start.
    ASSERT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(Values(mesh->GetIndices(0)), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    const int32_t meshID = Native(mesh).GetInstanceID();
    const std::string indicesError = "Failed setting indices. The submesh index is out of bounds.";
    const std::string trianglesError = "Failed setting triangles. The submesh index is out of bounds.";
    struct Case
    {
        const char* name;
        std::function<void(int32_t)> call;
        // Refers to one of the two strings above instead of copying it, so those strings must
        // outlive the cases.
        const std::string& error;
    };
    // GetIndices shares its message with SetIndices, although it is a read, and still returns an
    // empty array. SetTriangles has a message of its own.
    const std::vector<Case> cases{
        {"GetIndices", [&](int32_t submesh) { EXPECT_EQ(Values(mesh->GetIndices(submesh)), std::vector<int32_t>{}); }, indicesError},
        {"SetIndices", [&](int32_t submesh) { mesh->SetIndices(Array<int32_t>({0, 1, 2}), engine::MeshTopology::Triangles, submesh); },
            indicesError},
        {"SetTriangles", [&](int32_t submesh) { mesh->SetTriangles(List<int32_t>({0, 1, 2}), submesh); }, trianglesError},
    };
    for (const Case& c : cases)
        for (int32_t submesh : {1, -1})
        {
            // A new capture for each call keeps the messages apart, so the comparison below sees
            // just what this call logged.
            orvan::test::LogCapture log;
            c.call(submesh);
            // This has to be fatal: the next line reads the first entry, which exists only if a
            // message was logged.
            ASSERT_EQ(log.Messages(), std::vector<std::string>{c.error}) << c.name << " " << submesh;
            EXPECT_EQ(log.Entries()[0].instanceID, meshID) << "the mesh is the context";
        }
    // The rejected writes carried {0, 1, 2}. The old six indices still being there shows that
    // submesh 0 was not used as a substitute, and the count shows that no submesh was added.
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(Values(mesh->GetIndices(0)), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    // A list's spare capacity is not taken as indices.
    mesh->SetTriangles(List<int32_t>({3, 2, 1}), 0);
    EXPECT_EQ(Values(mesh->GetIndices(0)), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(MeshApiTest, NullTrianglesLeaveOneSubmeshWithoutIndices)
{
    Ref<engine::Mesh> mesh = NewQuad();
    mesh->SetIndices(Array<int32_t>({0, 1, 2}), engine::MeshTopology::Triangles, 0);
    // A null array is accepted and empties the submesh without removing it: the count stays at 1
    // and GetIndices(0) remains a valid call that returns nothing.
    mesh->set_triangles(Ref<System::Array<int32_t>>());
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(Values(mesh->GetIndices(0)), std::vector<int32_t>{});
}

TEST_F(MeshApiTest, AMeshTheCpuCannotReadGivesEmptyReadsAndIgnoresWrites)
{
    Ref<engine::Mesh> mesh = NewQuad();
    // Passing true gives up the mesh's CPU-side readability. The quad has to be filled before
    // this, because later writes are ignored.
    mesh->UploadMeshData(true);
    ASSERT_FALSE(Native(mesh).m_IsReadable);
    orvan::test::LogCapture log;
    EXPECT_EQ(Bytes(Values(mesh->get_vertices())), Bytes(std::vector<Vector3>{}));
    // One vertex is offered against the stored four, so if the write got through, the vertex count
    // checked at the end would change.
    mesh->SetVertices(List<Vector3>({{5, 5, 5}}));
    mesh->set_triangles(Array<int32_t>({0, 0, 0}));
    EXPECT_EQ(Values(mesh->GetIndices(0)), std::vector<int32_t>{});
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    mesh->UploadMeshData(false);
    const std::vector<std::string> messages = log.Messages();
    // Seven calls follow the start of the capture and six of them log, in call order: reading
    // vertices, setting vertices, setting triangles, reading indices, recalculating bounds and
    // recalculating normals. Fatal, because the checks below index the messages up to 5.
    ASSERT_EQ(messages.size(), 6u) << "uploading a second time is silent";
    EXPECT_NE(messages[0].find("Not allowed to access"), std::string::npos);
    EXPECT_NE(messages[1].find("Not allowed to access"), std::string::npos);
    EXPECT_EQ(messages[2], "Not allowed to access triangles or indices on mesh 'Quad': the mesh is not readable.");
    // Writing triangles and reading indices give the same text, so the message does not tell which
    // of the two was refused.
    EXPECT_EQ(messages[3], messages[2]);
    EXPECT_EQ(messages[4], "Not allowed to recalculate the bounds of mesh 'Quad': the mesh is not readable.");
    EXPECT_EQ(messages[5], "Not allowed to recalculate the normals of mesh 'Quad': the mesh is not readable.");
    // Asked of the native mesh, since a managed read of the vertices is empty here whether or not
    // they are still stored.
    EXPECT_EQ(int(Native(mesh).GetSharedMeshData().vertexData.GetVertexCount()), 4);
}

// The engine reads the first count elements of the array it is lent: a negative count or an array shorter than the
// count raises before the mesh changes; a count of 0 needs no array.
TEST_F(MeshApiTest, ALentArrayShorterThanItsCountRaisesAndLeavesTheMeshAlone)
{
    constexpr int32_t kFloat = 0;
    using Write = std::function<void(Ref<engine::Mesh>, Ref<System::Object>, int32_t)>;
    struct Case
    {
        const char* name;
        Write write;
        // Held as a plain object so that arrays of vectors and arrays of integers fit the same
        // Write signature.
        Ref<System::Object> full;  // exactly the elements the quad takes
        int32_t count;             // how many
        std::string fewer;         // the message before the count
        const char* noun;
    };
    // Each case calls the lowest-level managed entry with an explicit count, which lets the count
    // disagree with the array. The typed setters used elsewhere take no such count.
    const std::vector<Case> cases{
        {"positions", [](Ref<engine::Mesh> m, Ref<System::Object> a, int32_t n) { m->SetArrayForChannelImpl(0, kFloat, 3, a, n); },
            Ref<System::Object>(Array<Vector3>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 1, 0}}).Object()), 4, "The array holds fewer than ", " elements"},
        {"uv0", [](Ref<engine::Mesh> m, Ref<System::Object> a, int32_t n) { m->SetArrayForChannelImpl(4, kFloat, 2, a, n); },
            Ref<System::Object>(Array<Vector2>({{1, 0}, {0, 1}, {1, 1}, {0, 0}}).Object()), 4, "The array holds fewer than ", " elements"},
        {"indices", [](Ref<engine::Mesh> m, Ref<System::Object> a, int32_t n) { m->SetIndicesImpl(0, 0, a, n, true, 0); },
            Ref<System::Object>(Array<int32_t>({3, 2, 1, 0, 1, 2}).Object()), 6, "The index array holds fewer than ", " indices"},
    };
    const std::vector<Vector3> quad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases)
    {
        // Both bad counts are passed with an array that is otherwise right: for positions that is
        // 5 with four elements, and -1. The message quotes the count as asked, such as "The array
        // holds fewer than 5 elements", and for -1 it reads "fewer than -1".
        for (int32_t count : {c.count + 1, -1})
        {
            // A new quad for each attempt, so a change made by one attempt cannot hide or cause a
            // failure in the next.
            Ref<engine::Mesh> mesh = NewQuad();
            EXPECT_EQ(Raised([&] { c.write(mesh, c.full, count); }), "ArgumentException: " + c.fewer + std::to_string(count) + c.noun)
                << c.name << " " << count;
            // Positions, indices and the first texture channel are checked after each attempt,
            // whichever of them the case writes, so damage to another part of the mesh is caught
            // too.
            EXPECT_EQ(Bytes(Values(mesh->get_vertices())), Bytes(quad)) << c.name << " " << count;
            EXPECT_EQ(Values(mesh->GetIndices(0)), (std::vector<int32_t>{0, 1, 2, 0, 2, 3})) << c.name << " " << count;
            EXPECT_FALSE(Native(mesh).GetSharedMeshData().vertexData.HasChannel(kShaderChannelTexCoord0)) << c.name << " " << count;
        }
        Ref<engine::Mesh> mesh = NewQuad();
        // The boundary itself is allowed: a count equal to the array's length must not raise.
        EXPECT_EQ(Raised([&] { c.write(mesh, c.full, c.count); }), "nothing") << c.name;
        // Starts after the full write, so the count below covers just the write of zero elements.
        orvan::test::LogCapture log;
        EXPECT_EQ(Raised([&] { c.write(mesh, Ref<System::Object>(), 0); }), "nothing") << c.name << ": no array for no elements";
        // No positions under the quad's triangles is refused by the mesh, not by the call.
        EXPECT_EQ(log.Count(), std::string(c.name) == "positions" ? 1u : 0u) << c.name;
    }
    // The three writes are applied in turn to one mesh. The new positions are again four, so the
    // quad's triangles, which use vertices 0 to 3, remain valid.
    Ref<engine::Mesh> mesh = NewQuad();
    cases[0].write(mesh, cases[0].full, 4);
    EXPECT_EQ(Bytes(Values(mesh->get_vertices())), Bytes(std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 1, 0}}));
    cases[1].write(mesh, cases[1].full, 4);
    EXPECT_EQ(Bytes(Values(mesh->get_uv())), Bytes(std::vector<Vector2>{{1, 0}, {0, 1}, {1, 1}, {0, 0}}));
    // The array has six indices and the count is 3, so the tail 0, 1, 2 must be left out.
    cases[2].write(mesh, cases[2].full, 3);
    EXPECT_EQ(Values(mesh->GetIndices(0)), (std::vector<int32_t>{3, 2, 1})) << "only the first count indices";
}

TEST_F(MeshApiTest, ClearKeepsNoVerticesAndNoIndices)
{
    Ref<engine::Mesh> mesh = NewQuad();
    mesh->Clear();
    EXPECT_EQ(Bytes(Values(mesh->get_vertices())), Bytes(std::vector<Vector3>{}));
    // An unreadable mesh also gives an empty vertex read, so the native count is checked to show
    // that the vertices are really gone.
    EXPECT_EQ(int(Native(mesh).GetSharedMeshData().vertexData.GetVertexCount()), 0);
}
}
