#pragma once
// Serialized files computed by hand, byte by byte, so that the test writer and the reader cannot
// share a mistake unnoticed. Each holds one object (local ID 1, 4 bytes holding 42) of class
// kFixtureClassID, whose layout is a root "Base" of type "Foo" with one "int" field "x".
#include <cstdint>
#include <vector>

#include "Tests/Support/SerializedFileWriter.h"

namespace orvan::test
{
inline constexpr int32_t kFixtureClassID = 1;   // GameObject: a registered class

// Version 17, little-endian, blob type tree, every name in the tree's own string buffer.
std::vector<uint8_t> HandWrittenVersion17File();
// The same file with the field's type name "int" taken from the common string table (offset 222).
std::vector<uint8_t> HandWrittenVersion17CommonStringFile();
// Version 8, big-endian: object after the header, metadata (endianness byte first) at the end,
// recursive type tree.
std::vector<uint8_t> HandWrittenVersion8BigEndianFile();

// What the writer is given to produce the first and the third of them.
SerializedFileContents FixtureContents(uint32_t version, bool bigEndian);
// The fixture class with a string field added: two objects (local IDs 1 and 5), a script
// reference and an external file, so that every section of the metadata is present.
SerializedFileContents TwoObjectContents(uint32_t version, bool bigEndian);
}
