/*
 * Turns a description of a serialized file into its bytes, and offers helpers that build the type
 * trees for it. WriteSerializedFile first assigns each object its start, because the metadata
 * stores those starts, then has BuildMetadata write the fields the version calls for, and last
 * joins header, metadata and objects. Field offsets are collected relative to the metadata and
 * shifted once its place in the file is known. The tree helpers append nodes in pre-order;
 * FinishTree has to run after the last append, since it derives sizes and indices from the whole
 * list.
 */
#include "Tests/Support/SerializedFileWriter.h"

#include <cstring>
#include <stdexcept>

namespace orvan::test
{
void SerializedByteWriter::WriteInteger(uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
    {
        // For 0x1234 in two bytes, big-endian shifts by 8 then 0 and gives 12 34; little-endian
        // shifts by 0 then 8 and gives 34 12.
        const int shift = m_BigEndian ? (byteCount - 1 - i) * 8 : i * 8;
        m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void SerializedByteWriter::WriteFloat(float value)
{
    // Going through the integer form puts the float in the chosen byte order; WriteBytes would
    // keep the order of the machine.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

void SerializedByteWriter::WriteBytes(const void* source, size_t count)
{
    // Copied as they are, without swapping, so multi-byte values in source must already be in the
    // file's byte order.
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
}

void SerializedByteWriter::WriteCString(const std::string& text)
{
    WriteBytes(text.data(), text.size());
    m_Bytes.push_back(0);
}

void SerializedByteWriter::WriteLengthString(const std::string& text)
{
    // The length leaves out the padding: "abc" at an aligned position gives 3, the three
    // characters and one zero. Alignment counts from the start of this writer's buffer, not from
    // the string.
    WriteInt32(static_cast<int32_t>(text.size()));
    WriteBytes(text.data(), text.size());
    Align();
}

void SerializedByteWriter::AlignFrom(size_t origin)
{
    // With 10 bytes written, origin 0 adds two zeros, while origin 2 adds none because 8 bytes
    // already lie past it.
    while ((m_Bytes.size() - origin) % 4 != 0)
        m_Bytes.push_back(0);
}

size_t SerializedFileLayout::At(const std::string& name) const
{
    // Fields that the chosen version does not write have no entry, such as "targetPlatform" below
    // version 8, so asking for one throws instead of yielding a usable-looking offset.
    auto found = offsets.find(name);
    if (found == offsets.end())
        throw std::out_of_range("no field written under " + name);
    return found->second;
}

namespace
{
bool UsesBlobTree(uint32_t version)
{
    // Version 11 falls between the two ranges and uses the recursive form again.
    return version == 10 || version >= 12;
}

bool HasScriptIDHash(uint32_t version, const WrittenType& type)
{
    if (version < 13)
        return false;
    // Versions 13 to 15 take any negative class ID as no class, later ones only -1. The type's
    // script index counts only from 17, the first version that stores it there: class 115 with
    // script index 0 has the hash in version 17 but not in 16.
    const bool noClass = version >= 16 ? type.classID == -1 : type.classID < 0;
    const int16_t scriptIndex = version >= 17 ? type.scriptTypeIndex : -1;
    return noClass || type.classID == 114 || scriptIndex >= 0;
}

// Records offsets relative to the metadata buffer; they are shifted to file offsets at the end.
struct MetadataBuilder
{
    SerializedByteWriter out;
    std::map<std::string, size_t> offsets;

    explicit MetadataBuilder(bool bigEndian)
        : out(bigEndian)
    {
    }
    // Call this just before writing the field, and after any alignment, so that the offset names
    // the field's first byte. Marking a name again replaces its offset.
    void Mark(const std::string& name) { offsets[name] = out.Size(); }
};

void WriteBlobTree(MetadataBuilder& builder, const std::vector<WrittenTypeTreeNode>& nodes, const std::string& prefix)
{
    // The strings are gathered before anything is written, because their total size comes ahead of
    // the nodes and each node stores offsets into them.
    std::string strings;
    std::vector<uint32_t> typeOffsets, nameOffsets;
    auto addString = [&strings](const std::string& text) {
        // Reuse an equal name already in the buffer, as the engine's builder does.
        size_t at = 0;
        while (at < strings.size())
        {
            // Steps from one zero-terminated name to the next, so only whole names match. With
            // "Base" and "int" stored, "int" is found at offset 5, while "se" is appended rather
            // than pointed into "Base".
            const size_t length = std::strlen(strings.c_str() + at);
            if (strings.compare(at, length, text) == 0 && length == text.size())
                return static_cast<uint32_t>(at);
            at += length + 1;
        }
        const uint32_t offset = static_cast<uint32_t>(strings.size());
        strings += text;
        strings.push_back('\0');
        return offset;
    };
    for (const WrittenTypeTreeNode& node : nodes)
    {
        typeOffsets.push_back(addString(node.typeName));
        nameOffsets.push_back(addString(node.fieldName));
    }
    builder.Mark(prefix + ".tree");
    builder.out.WriteInt32(static_cast<int32_t>(nodes.size()));
    builder.Mark(prefix + ".treeStrings");
    builder.out.WriteInt32(static_cast<int32_t>(strings.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const WrittenTypeTreeNode& node = nodes[i];
        // Each node takes 24 bytes, and the string buffer follows directly after the last one.
        builder.out.WriteInt16(node.version);
        builder.out.WriteUInt8(node.level);
        builder.out.WriteUInt8(node.isArray ? 1 : 0);
        builder.out.WriteUInt32(typeOffsets[i]);
        builder.out.WriteUInt32(nameOffsets[i]);
        builder.out.WriteInt32(node.byteSize);
        builder.out.WriteInt32(node.index);
        builder.out.WriteUInt32(node.metaFlags);
    }
    builder.out.WriteBytes(strings.data(), strings.size());
}

// One node and its subtree; returns the index after the subtree.
size_t WriteRecursiveNode(MetadataBuilder& builder, const std::vector<WrittenTypeTreeNode>& nodes, size_t at, uint32_t version)
{
    // The list must not be empty, and at must be a valid index. A child is written by a nested
    // call, so the file holds the nodes in list order.
    const WrittenTypeTreeNode& node = nodes[at];
    builder.out.WriteCString(node.typeName);
    builder.out.WriteCString(node.fieldName);
    builder.out.WriteInt32(node.byteSize);
    // Version 2 has one more integer here, and version 3 leaves out both the index and the flags;
    // a reader of that version would lose its place if these conditions changed.
    if (version == 2)
        builder.out.WriteInt32(0);
    if (version != 3)
        builder.out.WriteInt32(node.index);
    builder.out.WriteInt32(node.isArray ? 1 : 0);
    builder.out.WriteInt32(node.version);
    if (version != 3)
        builder.out.WriteUInt32(node.metaFlags);
    std::vector<size_t> children;
    // The count goes before the children, so they are found first. The scan ends at the first node
    // that is not deeper: with levels 0, 1, 2, 1 the root's children are nodes 1 and 3, and node 2
    // is left to node 1's own call. Levels must deepen one at a time, as a node that skips a level
    // is not counted as a child.
    for (size_t i = at + 1; i < nodes.size() && nodes[i].level > node.level; ++i)
        if (nodes[i].level == node.level + 1)
            children.push_back(i);
    builder.out.WriteInt32(static_cast<int32_t>(children.size()));
    // A leaf returns the index right after itself; otherwise the last child's result is where the
    // subtree ends.
    size_t next = at + 1;
    for (size_t child : children)
        next = WriteRecursiveNode(builder, nodes, child, version);
    return next;
}

// Takes one byteStarts entry per object, in the same order as contents.objects. The order of the
// writes below is the file format itself, and the offsets handed back are relative to the start of
// the metadata.
std::vector<uint8_t> BuildMetadata(const SerializedFileContents& contents, const std::vector<uint32_t>& byteStarts,
                                   std::map<std::string, size_t>& offsets)
{
    const uint32_t v = contents.version;
    MetadataBuilder builder(contents.bigEndian);
    SerializedByteWriter& out = builder.out;
    // Below version 13 the file has no flag to say that trees are absent, so they are written
    // whatever typeTreesPresent holds.
    const bool trees = v < 13 || contents.typeTreesPresent;

    if (v >= 7)
    {
        builder.Mark("engineVersion");
        out.WriteCString(contents.engineVersion);
    }
    if (v >= 8)
    {
        builder.Mark("targetPlatform");
        out.WriteInt32(contents.targetPlatform);
    }
    if (v >= 13)
    {
        builder.Mark("typeTreesPresent");
        out.WriteUInt8(contents.typeTreesPresent ? 1 : 0);
    }
    builder.Mark("typeCount");
    out.WriteInt32(static_cast<int32_t>(contents.types.size()));
    for (size_t i = 0; i < contents.types.size(); ++i)
    {
        const WrittenType& type = contents.types[i];
        const std::string prefix = "type" + std::to_string(i);
        builder.Mark(prefix + ".classID");
        out.WriteInt32(type.classID);
        if (v >= 16)
            out.WriteUInt8(type.stripped ? 1 : 0);
        if (v >= 17)
            out.WriteInt16(type.scriptTypeIndex);
        // The script hash comes before the type hash, and both are copied as raw bytes in either
        // byte order.
        if (HasScriptIDHash(v, type))
            out.WriteBytes(type.scriptIDHash, 16);
        if (v >= 13)
            out.WriteBytes(type.typeHash, 16);
        if (trees)
        {
            if (UsesBlobTree(v))
            {
                WriteBlobTree(builder, type.tree, prefix);
            }
            else
            {
                builder.Mark(prefix + ".tree");
                // The recursive writer reads node 0 at once, so an empty tree must not reach it.
                // The blob form needs no such check and writes two zero counts.
                if (!type.tree.empty())
                    WriteRecursiveNode(builder, type.tree, 0, v);
            }
        }
    }
    if (v >= 7 && v <= 13)
        out.WriteInt32(0);
    builder.Mark("objectCount");
    out.WriteInt32(static_cast<int32_t>(contents.objects.size()));
    for (size_t i = 0; i < contents.objects.size(); ++i)
    {
        const WrittenObject& object = contents.objects[i];
        // A typeIndex outside the type list throws std::out_of_range here, in every version.
        const WrittenType& type = contents.types.at(static_cast<size_t>(object.typeIndex));
        const std::string prefix = "object" + std::to_string(i);
        if (v >= 14)
        {
            // Alignment counts from the start of the metadata. In these versions that is file
            // offset 20, itself a multiple of 4, so the ID is aligned in the file as well.
            out.Align();
            builder.Mark(prefix + ".localID");
            out.WriteInt64(object.localID);
        }
        else
        {
            builder.Mark(prefix + ".localID");
            // Only the low 32 bits of the ID fit in these versions.
            out.WriteInt32(static_cast<int32_t>(object.localID));
        }
        builder.Mark(prefix + ".byteStart");
        out.WriteUInt32(byteStarts[i]);
        builder.Mark(prefix + ".byteSize");
        out.WriteUInt32(static_cast<uint32_t>(object.data.size()));
        builder.Mark(prefix + ".type");
        // From version 16 an object names its type by position in the type list; before that, by
        // the type's class ID.
        out.WriteInt32(v >= 16 ? object.typeIndex : type.classID);
        if (v <= 15)
        {
            builder.Mark(prefix + ".classID");
            // The value -2 means the type's class ID is used. Giving another one makes the entry
            // disagree with its type, and only 16 bits are stored.
            out.WriteUInt16(static_cast<uint16_t>(object.classID == -2 ? type.classID : object.classID));
        }
        if (v <= 10)
            out.WriteUInt16(0);
        // From version 17 the script index is stored once in the type entry instead of in each
        // object.
        if (v >= 11 && v <= 16)
        {
            builder.Mark(prefix + ".scriptTypeIndex");
            out.WriteInt16(object.scriptTypeIndex);
        }
        if (v >= 15 && v <= 16)
        {
            builder.Mark(prefix + ".stripped");
            out.WriteUInt8(object.stripped ? 1 : 0);
        }
    }
    if (v >= 11)
    {
        builder.Mark("scriptTypeCount");
        out.WriteInt32(static_cast<int32_t>(contents.scriptTypes.size()));
        for (size_t i = 0; i < contents.scriptTypes.size(); ++i)
        {
            builder.Mark("scriptType" + std::to_string(i) + ".fileIndex");
            out.WriteInt32(contents.scriptTypes[i].localFileIndex);
            if (v >= 14)
            {
                // The padding falls between the file index and the 64-bit ID, so the ID does not
                // always start 4 bytes after the marked offset.
                out.Align();
                out.WriteInt64(contents.scriptTypes[i].localID);
            }
            else
            {
                out.WriteInt32(static_cast<int32_t>(contents.scriptTypes[i].localID));
            }
        }
    }
    builder.Mark("externalCount");
    out.WriteInt32(static_cast<int32_t>(contents.externals.size()));
    for (size_t i = 0; i < contents.externals.size(); ++i)
    {
        const WrittenExternal& external = contents.externals[i];
        // The path is the one part present in every version; the GUID and type start with version
        // 5, the text before them with version 6.
        if (v >= 6)
            out.WriteCString(external.ignoredText);
        if (v >= 5)
        {
            for (uint32_t word : external.guid)
                out.WriteUInt32(word);
            out.WriteInt32(external.type);
        }
        builder.Mark("external" + std::to_string(i) + ".path");
        out.WriteCString(external.path);
    }
    if (v >= 5)
    {
        builder.Mark("userInformation");
        out.WriteCString(contents.userInformation);
    }
    offsets = builder.offsets;
    return out.Bytes();
}

void WriteHeaderWord(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    // Header words are big-endian whatever contents.bigEndian says; that choice covers only the
    // metadata and object data. 300 is stored as 00 00 01 2C.
    file[at] = static_cast<uint8_t>(value >> 24);
    file[at + 1] = static_cast<uint8_t>(value >> 16);
    file[at + 2] = static_cast<uint8_t>(value >> 8);
    file[at + 3] = static_cast<uint8_t>(value);
}

size_t RoundUp(size_t value, size_t alignment)
{
    // RoundUp(21, 8) gives 24, and 24 stays 24. The alignment must not be zero.
    return (value + alignment - 1) / alignment * alignment;
}
}

std::vector<uint8_t> WriteSerializedFile(const SerializedFileContents& contents, SerializedFileLayout* layout)
{
    const uint32_t v = contents.version;
    const size_t kHeaderSize = 20;

    // Object bytes, each at a multiple of 8 from the data offset (files below version 9 keep
    // their objects after the header, with data offset 0).
    std::vector<uint32_t> byteStarts;
    size_t dataSize = 0;
    const size_t objectBase = v >= 9 ? 0 : kHeaderSize;
    for (const WrittenObject& object : contents.objects)
    {
        // Rounding comes before the base is added, so below version 9 the multiples of 8 count
        // from the end of the header. Objects of 5 and 3 bytes start at 0 and 8, or at 20 and 28
        // in those older files.
        dataSize = RoundUp(dataSize, 8);
        byteStarts.push_back(static_cast<uint32_t>(objectBase + dataSize));
        dataSize += object.data.size();
    }

    std::map<std::string, size_t> metadataOffsets;
    const std::vector<uint8_t> metadata = BuildMetadata(contents, byteStarts, metadataOffsets);

    std::vector<uint8_t> file(kHeaderSize, 0);
    size_t metadataStart = 0;
    size_t metadataSize = 0;
    size_t dataOffset = 0;
    std::map<std::string, size_t> offsets;
    if (v >= 9)
    {
        metadataStart = kHeaderSize;
        metadataSize = metadata.size();
        file.insert(file.end(), metadata.begin(), metadata.end());
        // With 50 bytes of metadata the file is 70 bytes long here, so the data starts at 80 and
        // the gap is filled with zeros.
        dataOffset = RoundUp(file.size(), 16);
        file.resize(dataOffset, 0);
        for (size_t i = 0; i < contents.objects.size(); ++i)
        {
            // Fills the gap before the object with zeros. The starts were assigned in this same
            // order, so this never cuts off bytes already written.
            file.resize(dataOffset + byteStarts[i], 0);
            offsets["objectData" + std::to_string(i)] = file.size();
            file.insert(file.end(), contents.objects[i].data.begin(), contents.objects[i].data.end());
        }
        // Written only in this branch: in older files the word at 12 and the byte at 16 stay zero,
        // and the byte order is stored ahead of the metadata instead.
        WriteHeaderWord(file, 12, static_cast<uint32_t>(dataOffset));
        file[16] = contents.bigEndian ? 1 : 0;
        offsets["header.dataOffset"] = 12;
        offsets["header.endianness"] = 16;
    }
    else
    {
        for (size_t i = 0; i < contents.objects.size(); ++i)
        {
            file.resize(byteStarts[i], 0);
            offsets["objectData" + std::to_string(i)] = file.size();
            file.insert(file.end(), contents.objects[i].data.begin(), contents.objects[i].data.end());
        }
        // The metadata closes the file: the endianness byte, then the metadata proper.
        offsets["header.endianness"] = file.size();
        file.push_back(contents.bigEndian ? 1 : 0);
        metadataStart = file.size();
        // The size covers the endianness byte, though metadataStart points past it. A reader that
        // goes back by this size from the end of the file lands on that byte.
        metadataSize = metadata.size() + 1;
        file.insert(file.end(), metadata.begin(), metadata.end());
    }
    // Filled in last, because the file's full size is known only now.
    WriteHeaderWord(file, 0, static_cast<uint32_t>(metadataSize));
    WriteHeaderWord(file, 4, static_cast<uint32_t>(file.size()));
    WriteHeaderWord(file, 8, v);
    offsets["header.metadataSize"] = 0;
    offsets["header.fileSize"] = 4;
    offsets["header.version"] = 8;
    offsets["metadata"] = metadataStart;
    offsets["data"] = v >= 9 ? dataOffset : kHeaderSize;
    // A field 12 bytes into the metadata ends up at file offset 32 from version 9 on, where the
    // metadata starts at 20.
    for (const auto& [name, at] : metadataOffsets)
        offsets[name] = metadataStart + at;

    if (layout != nullptr)
    {
        layout->offsets = offsets;
        layout->metadataStart = metadataStart;
        layout->metadataSize = metadataSize;
        layout->dataOffset = dataOffset;
    }
    return file;
}

std::vector<WrittenTypeTreeNode> RootNode(const std::string& className)
{
    // The size stays at its default of -1 until FinishTree finds children to add up; a root
    // without children keeps it.
    WrittenTypeTreeNode root;
    root.typeName = className;
    root.fieldName = "Base";
    return {root};
}

void AddValueNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& typeName, const std::string& name,
                  int32_t byteSize, uint32_t metaFlags)
{
    WrittenTypeTreeNode node;
    node.typeName = typeName;
    node.fieldName = name;
    node.byteSize = byteSize;
    node.level = level;
    node.metaFlags = metaFlags;
    tree.push_back(node);
}

void AddStringNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& name)
{
    AddValueNode(tree, level, "string", name, -1, 0x8000);
    AddValueNode(tree, level + 1, "Array", "Array", -1, 0x4001);
    // Applies to the node just appended, so it must come before the next AddValueNode call.
    tree.back().isArray = true;
    AddValueNode(tree, level + 2, "int", "size", 4, 0x1);
    AddValueNode(tree, level + 2, "char", "data", 1, 0x1);
}

void AddContainerNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& containerType, const std::string& name)
{
    AddValueNode(tree, level, containerType, name, -1, 0x8000);
    AddValueNode(tree, level + 1, "Array", "Array", -1, 0x4000);
    tree.back().isArray = true;
    // The element has to be added at the same level as this node, or it will not count as a child
    // of "Array".
    AddValueNode(tree, level + 2, "int", "size", 4);
}

void AddArrayNode(std::vector<WrittenTypeTreeNode>& tree, uint8_t level, const std::string& containerType, const std::string& name,
                  const std::string& elementType, int32_t elementSize)
{
    AddContainerNode(tree, level, containerType, name);
    AddValueNode(tree, level + 2, elementType, "data", elementSize);
}

void FinishTree(std::vector<WrittenTypeTreeNode>& tree)
{
    // Bottom-up: a node with children is the sum of its children, or variable.
    for (size_t i = tree.size(); i-- > 0;)
    {
        // Going from the last node to the first means every child has its final size and flags
        // before its parent reads them.
        WrittenTypeTreeNode& node = tree[i];
        bool hasChildren = false;
        int64_t sum = 0;
        for (size_t j = i + 1; j < tree.size() && tree[j].level > node.level; ++j)
        {
            if (tree[j].level != node.level + 1)
                continue;
            hasChildren = true;
            // Once a child is variable the sum stays at -1. Two 4-byte fields give 8; adding a
            // string field makes it -1.
            sum = (sum < 0 || tree[j].byteSize < 0) ? -1 : sum + tree[j].byteSize;
            // A child with 0x4000 or 0x8000 gives its parent 0x8000, which is in the mask too, so
            // the mark climbs on to the root.
            if (tree[j].metaFlags & 0xC000)
                node.metaFlags |= 0x8000;
        }
        // An array is variable even when its children have fixed sizes, as with the 4-byte "size"
        // and 1-byte "data" of a string. Leaves keep the size they were given.
        if (hasChildren)
            node.byteSize = node.isArray ? -1 : static_cast<int32_t>(sum);
    }
    for (size_t i = 0; i < tree.size(); ++i)
        tree[i].index = static_cast<int32_t>(i);
}

SerializedFileContents EmptyObjectsFile(int32_t classID, const std::string& className, int count, const std::vector<std::string>& externals)
{
    SerializedFileContents contents;
    WrittenType type;
    type.classID = classID;
    type.tree = RootNode(className);
    // Gives the lone root index 0; its size stays -1, as it has no children.
    FinishTree(type.tree);
    contents.types.push_back(type);
    for (int i = 0; i < count; ++i)
    {
        WrittenObject object;
        // The type index keeps its default of 0, the only type in the file, and the data stays
        // empty. A count of zero or less gives a file without objects.
        object.localID = i + 1;
        contents.objects.push_back(object);
    }
    for (const std::string& path : externals)
    {
        WrittenExternal external;
        external.path = path;
        contents.externals.push_back(external);
    }
    return contents;
}
}
