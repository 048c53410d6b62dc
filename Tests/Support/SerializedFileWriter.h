#pragma once
// Writes serialized files for tests: header, metadata and object bytes for a chosen format
// version (2 to 17) and byte order. The engine itself only reads this format; tests build the
// files they need here, and the writer records where each field landed so that a test can
// truncate or corrupt one field at a time.
//
// Type trees are given as flat pre-order node lists (the file's own node order). Every name goes
// into the tree's own string buffer; files that refer to the shared table of common names are
// written by hand in the fixtures.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvan::test
{
// Little bytes-out helper in a chosen byte order, for metadata and for object data.
class SerializedByteWriter
{
public:
    explicit SerializedByteWriter(bool bigEndian = false)
        : m_BigEndian(bigEndian)
    {
    }

    void WriteUInt8(uint8_t value) { m_Bytes.push_back(value); }
    void WriteInt16(int16_t value) { WriteInteger(static_cast<uint16_t>(value), 2); }
    void WriteUInt16(uint16_t value) { WriteInteger(value, 2); }
    void WriteInt32(int32_t value) { WriteInteger(static_cast<uint32_t>(value), 4); }
    void WriteUInt32(uint32_t value) { WriteInteger(value, 4); }
    void WriteInt64(int64_t value) { WriteInteger(static_cast<uint64_t>(value), 8); }
    void WriteFloat(float value);
    void WriteBytes(const void* source, size_t count);
    // The characters and a terminating zero.
    void WriteCString(const std::string& text);
    // int32 length, the characters, zero padding to a multiple of 4 (an object's string field).
    void WriteLengthString(const std::string& text);
    // Zero bytes up to a multiple of 4, counted from origin.
    void AlignFrom(size_t origin);
    void Align() { AlignFrom(0); }

    size_t Size() const { return m_Bytes.size(); }
    bool BigEndian() const { return m_BigEndian; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    void WriteInteger(uint64_t value, int byteCount);

    std::vector<uint8_t> m_Bytes;
    bool m_BigEndian;
};

struct WrittenTypeTreeNode
{
    std::string typeName;
    std::string fieldName;
    int32_t byteSize = -1;
    uint8_t level = 0;
    bool isArray = false;
    int16_t version = 1;
    int32_t index = -1;
    uint32_t metaFlags = 0;
};

struct WrittenType
{
    int32_t classID = 0;
    bool stripped = false;
    int16_t scriptTypeIndex = -1;     // written from version 17
    uint8_t scriptIDHash[16] = {};
    uint8_t typeHash[16] = {};
    std::vector<WrittenTypeTreeNode> tree;  // pre-order; written when the file has type trees
};

struct WrittenObject
{
    int64_t localID = 0;
    int32_t typeIndex = 0;             // index into the file's types
    int32_t classID = -2;              // versions up to 15: the entry's own class ID; -2: the type's
    int16_t scriptTypeIndex = -1;      // versions 11 to 16
    bool stripped = false;             // versions 15 and 16
    std::vector<uint8_t> data;         // already in the file's byte order
};

struct WrittenScriptType
{
    int32_t localFileIndex = 0;
    int64_t localID = 0;
};

struct WrittenExternal
{
    std::string ignoredText;
    uint32_t guid[4] = {};
    int32_t type = 0;
    std::string path;
};

struct SerializedFileContents
{
    uint32_t version = 17;
    bool bigEndian = false;
    std::string engineVersion = "2017.4.1f1";
    int32_t targetPlatform = 9;
    bool typeTreesPresent = true;      // versions below 13 always store them
    std::vector<WrittenType> types;
    std::vector<WrittenObject> objects;
    std::vector<WrittenScriptType> scriptTypes;
    std::vector<WrittenExternal> externals;
    std::string userInformation;
};

// Absolute file offsets of the fields written, by name: "header.metadataSize", "header.fileSize",
// "header.version", "header.dataOffset", "header.endianness", "metadata", "engineVersion",
// "targetPlatform", "typeCount", "type<i>.classID", "type<i>.tree" (node count for the blob form),
// "type<i>.treeStrings" (string-buffer size), "objectCount", "object<i>.localID",
// "object<i>.byteStart", "object<i>.byteSize", "object<i>.type", "object<i>.classID",
// "object<i>.stripped", "object<i>.scriptTypeIndex", "scriptTypeCount", "scriptType<i>.fileIndex",
// "externalCount", "external<i>.path", "userInformation", "data", "objectData<i>".
struct SerializedFileLayout
{
    std::map<std::string, size_t> offsets;
    size_t metadataStart = 0;
    size_t metadataSize = 0;     // M as written in the header
    size_t dataOffset = 0;       // D (0 below version 9)

    size_t At(const std::string& name) const;
};

std::vector<uint8_t> WriteSerializedFile(const SerializedFileContents& contents, SerializedFileLayout* layout = nullptr);

// Pre-order node lists for common shapes.
std::vector<WrittenTypeTreeNode> RootNode(const std::string& className);
// Appends a plain value field of byteSize bytes at the given level.
void AddValueNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& typeName, const std::string& name,
                  int32_t byteSize, uint32_t metaFlags = 0);
// Appends a "string" field: the string node, its "Array", "size" and "data" (char).
void AddStringNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& name);
// Appends a container node, its "Array" and the "size"; the caller appends the element "data"
// at level + 2.
void AddContainerNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& containerType, const std::string& name);
// Appends a container of fixed-size elements: the container node, "Array", "size", "data".
void AddArrayNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& containerType, const std::string& name,
                  const std::string& elementType, int32_t elementSize);
// Sets the root's byte size from its direct children (-1 when any is variable) and numbers the
// nodes' field indices in order.
void FinishTree(std::vector<WrittenTypeTreeNode>& tree);

// Objects of one class without stored fields, local IDs 1 to count, in a file that refers to the
// given files.
SerializedFileContents EmptyObjectsFile(int32_t classID, const std::string& className, int count,
                                        const std::vector<std::string>& externals = {});
}
