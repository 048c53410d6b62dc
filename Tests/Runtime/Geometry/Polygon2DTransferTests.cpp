/*
 * Checks that a Polygon2D survives being stored and read back. The binary writer output is
 * compared word by word, then fed to the plain binary reader and, together with a type tree, to
 * the converting reader, which also has to cope with the other byte order. Both readers must give
 * paths the label of the receiving polygon. When a read fails, the polygon must keep its earlier
 * contents.
 */
#include "Runtime/Geometry/Polygon2DTransfer.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using Path = Polygon2D::Path;

// One path with three points and one without any, so the empty path's count is covered too. The
// triangle is built under a temporary label that must not show up in the polygon.
Polygon2D TwoPaths()
{
    Polygon2D polygon(kMemPhysics2D);
    Path triangle(kMemTempAlloc);
    triangle.push_back(Vector2f(0, 1));
    triangle.push_back(Vector2f(-1, 0));
    triangle.push_back(Vector2f(1, 0.5f));
    polygon.SetPath(0, triangle);
    polygon.SetPathCount(2);
    return polygon;
}

// Copies only the points into plain vectors, so polygons with different memory labels can be
// compared by value.
std::vector<std::vector<Vector2f>> Contents(const Polygon2D& polygon)
{
    std::vector<std::vector<Vector2f>> paths;
    for (size_t i = 0; i < polygon.GetPathCount(); ++i)
        paths.emplace_back(polygon.GetPath(i).begin(), polygon.GetPath(i).end());
    return paths;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    SerializedByteWriter out;
    for (uint32_t w : words)
        out.WriteUInt32(w);
    return out.Bytes();
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void ExpectPathsLabelled(const Polygon2D& polygon, MemLabelId label)
{
    for (size_t i = 0; i < polygon.GetPathCount(); ++i)
        EXPECT_EQ(polygon.GetPath(i).get_memory_label(), label) << i;
}

TEST(Polygon2DTransfer, BinaryFormIsPathCountThenEachPathsPoints)
{
    const Polygon2D polygon = TwoPaths();
    MemoryWriteTransfer writer;
    TransferPolygon2DBinaryWrite(polygon, writer);
    // Two paths, three points with x and y each as float bits, then the zero count of the empty
    // path: nine words or 36 bytes.
    EXPECT_EQ(writer.Bytes(), Words({2, 3, Bits(0), Bits(1), Bits(-1), Bits(0), Bits(1), Bits(0.5f), 0}));
}

TEST(Polygon2DTransfer, BinaryRoundTripGivesPathsThePolygonsLabel)
{
    const Polygon2D source = TwoPaths();
    MemoryWriteTransfer writer;
    TransferPolygon2DBinaryWrite(source, writer);
    MemoryReadTransfer reader(writer.Bytes());
    Polygon2D read(kMemGeometry);
    // Gives the target a path of its own first, so the comparison fails if reading adds to the old
    // contents instead of replacing them.
    read.SetDefaultShape();
    ASSERT_TRUE(TransferPolygon2DBinaryRead(read, reader));
    EXPECT_EQ(Contents(read), Contents(source));
    ExpectPathsLabelled(read, kMemGeometry);
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(Polygon2DTransfer, DamagedCountsLeaveThePolygonAsItWas)
{
    // A count has to be checked against the bytes left before memory is reserved for it. In the
    // third stream 0x10000000 points of 8 bytes would need 0x80000000 bytes, more than a signed
    // 32-bit size can hold. The fourth promises 16 bytes of points and has 8.
    const std::vector<uint8_t> streams[] = {
        Words({0x7fffffff, 0}),             // more paths than the stream holds
        Words({0xffffffff}),                // negative path count
        Words({1, 0x10000000, 0, 0}),       // more points than the stream holds
        Words({1, 2, Bits(1), Bits(2)}),    // a point cut short
    };
    for (size_t i = 0; i < std::size(streams); ++i)
    {
        orvan::test::LogCapture log;
        Polygon2D polygon = TwoPaths();
        MemoryReadTransfer reader(streams[i]);
        EXPECT_FALSE(TransferPolygon2DBinaryRead(polygon, reader)) << i;
        // The first path may already have been read when the failure shows, so the polygon can
        // only be changed once the whole stream has proved good.
        EXPECT_EQ(Contents(polygon), Contents(TwoPaths())) << i;
        EXPECT_GE(log.CountOfType(LogType_Error), 1u) << i;
    }
}

// The stored form the binary writer and the type-tree description give together.
StoredObject StoredForm(const Polygon2D& polygon)
{
    MemoryWriteTransfer writer;
    TransferPolygon2DBinaryWrite(polygon, writer);
    // Tree and bytes come from two separate functions, so they must describe the same layout or
    // the converting reads below fail.
    return StoredObject(orvan::test::DescribedTypeTree("Polygon2D", [&](TypeTreeBuilderTransfer& b) { TransferPolygon2DTypeTree(polygon, b); }),
                        writer.Bytes());
}

TEST(Polygon2DTransfer, TypeTreeNamesThePathsAndTheirPoints)
{
    StoredObject stored = StoredForm(TwoPaths());
    TypeTreeIterator paths = stored.tree.Root().FirstChild();
    ASSERT_FALSE(paths.IsNull());
    EXPECT_STREQ(paths.Name(), "m_Paths");
    EXPECT_STREQ(paths.Type(), "vector");
    // The element description is the second child of the vector's first child. The same walk is
    // repeated one level down to get from a path to its points.
    TypeTreeIterator pathElement = paths.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(pathElement.Name(), "data");
    EXPECT_STREQ(pathElement.Type(), "vector");
    TypeTreeIterator point = pathElement.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(point.Name(), "data");
    EXPECT_STREQ(point.Type(), "Vector2f");
    // Two four-byte floats, without padding.
    EXPECT_EQ(point.GetNode().m_ByteSize, 8);
    EXPECT_STREQ(point.FirstChild().Name(), "x");
    EXPECT_STREQ(point.FirstChild().NextSibling().Name(), "y");
}

bool ReadConverting(StoredObject& stored, Polygon2D& polygon)
{
    // Stays false if the callback is never run, so a read that did not happen cannot pass for a
    // success.
    bool read = false;
    ReadAs(stored, [&](ConvertingReadTransfer& t) { read = TransferPolygon2DConvertingRead(polygon, t); }, "Polygon2D");
    return read;
}

TEST(Polygon2DTransfer, ConvertingReadOfTheWrittenForm)
{
    StoredObject stored = StoredForm(TwoPaths());
    Polygon2D read(kMemGeometry);
    ASSERT_TRUE(ReadConverting(stored, read));
    EXPECT_EQ(Contents(read), Contents(TwoPaths()));
    ExpectPathsLabelled(read, kMemGeometry);
}

TEST(Polygon2DTransfer, ConvertingReadOfBigEndianPoints)
{
    Polygon2D source = TwoPaths();
    StoredObject littleEndian = StoredForm(source);
    // The same tree over the bytes in the other order: every stored word reversed.
    SerializedByteWriter bigEndian(true);
    const std::vector<uint8_t>& bytes = littleEndian.bytes;
    // Counts and coordinates are all four bytes wide, so the stream can be turned around word by
    // word without knowing its structure. A count of 2 goes from 02 00 00 00 to 00 00 00 02. The
    // top byte is made unsigned before the shift because it may reach the sign bit of an int.
    for (size_t i = 0; i < bytes.size(); i += 4)
        bigEndian.WriteUInt32(static_cast<uint32_t>(bytes[i]) | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
    StoredObject stored(TypeTree(littleEndian.tree), bigEndian.Bytes(), true);
    Polygon2D read;
    ASSERT_TRUE(ReadConverting(stored, read));
    EXPECT_EQ(Contents(read), Contents(source));
}

TEST(Polygon2DTransfer, ConvertingReadWithoutStoredPathsKeepsThePolygon)
{
    // The tree has a root but no m_Paths below it. The converting read must report that nothing
    // was read and not treat the zero bytes as a count of no paths.
    StoredObject stored(orvan::test::RootNode("Polygon2D"), std::vector<uint8_t>(4, 0));
    Polygon2D polygon = TwoPaths();
    EXPECT_FALSE(ReadConverting(stored, polygon));
    EXPECT_EQ(Contents(polygon), Contents(TwoPaths()));
}
}
