/*
 * Opens a serialized file and turns its header and metadata into tables of type records, object
 * entries, script references and externals. Open creates the cacher and calls ReadHeader, which
 * checks the sizes, finds the byte order and loads the metadata into a temporary buffer.
 * ReadMetadata parses that buffer in stored order, then FixUpTypes moves entries to other type
 * records where their class calls for it. Entries refer to records by index because records are
 * still being appended while objects are read, which can move the array.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/ReadTypeTree.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

// Gives -1 when the record's class could not be resolved, which the lookups below treat as a class
// of its own.
int32_t SerializedType::GetClassID() const
{
    return type != nullptr ? type->persistentTypeID : -1;
}

SerializedFile::SerializedFile(MemLabelId label)
    : m_Types(label)
    , m_Label(label)
    , m_Objects(label)
    , m_ScriptTypes(label)
    , m_Externals(stl_allocator<FileIdentifier>(label))
{
}

// The file owns its cacher, the resource images taken over in Open and one type tree per record.
// No tree may be shared between two records, or it would be deleted twice here.
SerializedFile::~SerializedFile()
{
    ORVAN_DELETE(m_Cacher, m_Label);
    for (ResourceImage*& image : m_ResourceImages)
    {
        ORVAN_DELETE(image, kMemFile);
        image = nullptr;
    }
    for (SerializedType& record : m_Types)
        ORVAN_DELETE(record.typeTree, kMemTypeTree);
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the object is
    // destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The label is a member, so it is copied before the destructor ends its life and then used
        // to free the memory.
        const MemLabelId label = m_Label;
        this->~SerializedFile();
        ORVAN_FREE(label, this);
    }
}

core::string SerializedFile::GetPathName() const
{
    return m_Cacher != nullptr ? m_Cacher->GetPathName() : core::string();
}

const SerializedObjectEntry* SerializedFile::FindObject(int64_t localID) const
{
    // Entries ascend by local ID (checked when the metadata is read).
    const SerializedObjectEntry* found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
        [](const SerializedObjectEntry& entry, int64_t id) { return entry.localID < id; });
    return found != m_Objects.end() && found->localID == localID ? found : nullptr;
}

int SerializedFile::Open(const char* path, ResourceImage* resourceImages[kResourceImageCount], size_t cacheSize, bool prefetch,
                         uint32_t options, uint64_t baseOffset, int64_t length)
{
    // On a later failure the cacher stays in place, and the destructor deletes it.
    m_Cacher = ORVAN_NEW(FileCacherRead, m_Label, m_Label, path, cacheSize, prefetch);
    if (m_Cacher == nullptr)
    {
        ReportLoadError(path, 0, kSerializedFileLoadErrorUnknown);
        return kSerializedFileLoadErrorUnknown;
    }
    const uint64_t fileLength = m_Cacher->GetFileLength();
    int result = kSerializedFileLoadErrorNone;
    // The header stores sizes and offsets in 32 bits, so a longer file could not be described by
    // it.
    if (fileLength > 0xFFFFFFFEull)
    {
        result = kSerializedFileLoadErrorTooLarge;
    }
    else
    {
        m_BaseOffset = baseOffset;
        // A length of -1 stands for the whole underlying file.
        m_Length = length == -1 ? fileLength : static_cast<uint64_t>(length);
        if (resourceImages != nullptr)
        {
            for (int i = 0; i < kResourceImageCount; ++i)
            {
                // Ownership moves here: the caller's slots are cleared so that each image has one
                // owner. When the cacher cannot be created or the file is too large, this point is
                // not reached and the caller keeps its images.
                m_ResourceImages[i] = resourceImages[i];
                resourceImages[i] = nullptr;
            }
        }
        m_Options = options | kSerializedFileRead;
        m_BigEndian = (m_Options & kSwapEndianess) != 0;
        result = ReadHeader();
    }
    // The stored size is kept as soon as the header is decoded, so it can explain a failure found
    // afterwards. Taking the smaller of the two values keeps the unsigned subtraction from
    // wrapping when the base offset lies past the end.
    if (result == kSerializedFileLoadErrorUnknown && m_StoredSize > fileLength - std::min(fileLength, m_BaseOffset))
    {
        ErrorString(FormatString("The file '%s' is truncated: its header gives %llu bytes, %llu are there.", path,
                                 static_cast<unsigned long long>(m_StoredSize), static_cast<unsigned long long>(fileLength - m_BaseOffset))
                        .c_str());
    }
    if (result != kSerializedFileLoadErrorNone)
        ReportLoadError(path, fileLength, result);
    return result;
}

namespace
{
// Header words are big-endian whatever order the metadata uses. Building them from shifts gives
// the same result on any host: bytes 0, 0, 1, 2 make 258.
uint32_t BigEndianWord(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// A temporary buffer freed on every path out.
struct TempBuffer
{
    // A size of 0 allocates nothing and leaves data null, so null means failure only when the size
    // is not 0.
    explicit TempBuffer(size_t size)
        : data(size != 0 ? static_cast<uint8_t*>(ORVAN_MALLOC_NULL(kMemTempAlloc, size)) : nullptr)
    {
    }
    ~TempBuffer() { ORVAN_FREE(kMemTempAlloc, data); }
    uint8_t* data;
};
}

// Two layouts are handled: from version 9 the metadata follows the header, before that it sits at
// the end of the file. Both branches reduce to a start, a length and a limit for object data, so
// the code after them need not know which one it was.
int SerializedFile::ReadHeader()
{
    const uint64_t fileLength = m_Cacher->GetFileLength();
    // The header must lie inside both the serialized file and the underlying file.
    if (m_Length < kSerializedFileHeaderSize || m_BaseOffset > fileLength || fileLength - m_BaseOffset < kSerializedFileHeaderSize)
        return kSerializedFileLoadErrorUnknown;

    uint8_t header[kSerializedFileHeaderSize];
    if (!ReadFromCacher(*m_Cacher, header, m_BaseOffset, kSerializedFileHeaderSize))
        return kSerializedFileLoadErrorUnknown;
    const uint32_t metadataSize = BigEndianWord(header);
    const uint32_t fileSize = BigEndianWord(header + 4);
    const uint32_t version = BigEndianWord(header + 8);
    m_StoredSize = fileSize;
    uint32_t dataOffset = BigEndianWord(header + 12);
    uint8_t endianness = header[16];

    if (metadataSize == 0xFFFFFFFFu || version == 1)
        return kSerializedFileLoadErrorUnknown;
    if (version > kSerializedFileNewestVersion)
        return kSerializedFileLoadErrorHigherVersion;

    // Both the start and the object limit count from the beginning of the serialized file;
    // m_BaseOffset is added only when reading.
    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t objectLimit;
    if (version >= 9)
    {
        if (dataOffset > fileSize || m_BaseOffset + fileSize > fileLength || fileSize == 0 || fileSize == 0xFFFFFFFFu || endianness > 1)
            return kSerializedFileLoadErrorUnknown;
        // The metadata must fit inside the file before anything is allocated for it.
        if (uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return kSerializedFileLoadErrorUnknown;
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        objectLimit = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize || m_BaseOffset + fileSize > fileLength)
            return kSerializedFileLoadErrorUnknown;
        // In the old layout the first metadata byte holds the byte order. With a file size of 1000
        // and a metadata size of 200 it is byte 800, the metadata proper is the 199 bytes from
        // 801, and objects must end by 800.
        if (!ReadFromCacher(*m_Cacher, &endianness, m_BaseOffset + fileSize - metadataSize, 1) || endianness > 1)
            return kSerializedFileLoadErrorUnknown;
        metadataStart = uint64_t(fileSize) - metadataSize + 1;
        metadataLength = metadataSize - 1;
        // Old object entries count from the start of the file, so nothing is to be added to them.
        dataOffset = 0;
        objectLimit = uint64_t(fileSize) - metadataSize;
    }
    m_BigEndian = endianness != 0;

    TempBuffer metadata(metadataLength);
    if (metadataLength != 0 && metadata.data == nullptr)
        return kSerializedFileLoadErrorUnknown;
    if (metadataLength != 0 && !ReadFromCacher(*m_Cacher, metadata.data, m_BaseOffset + metadataStart, metadataLength))
        return kSerializedFileLoadErrorUnknown;

    const bool parsed = m_BigEndian ? ReadMetadata<true>(version, dataOffset, metadata.data, metadataLength, objectLimit)
                                    : ReadMetadata<false>(version, dataOffset, metadata.data, metadataLength, objectLimit);
    if (!parsed)
        return kSerializedFileLoadErrorUnknown;
    // Must come after the metadata has been read and checked, since it follows script indices into
    // the externals.
    FixUpTypes();
    return kSerializedFileLoadErrorNone;
}

namespace
{
// Smallest number of metadata bytes one object entry takes in a version (padding not counted).
size_t MinimumObjectEntryBytes(uint32_t version)
{
    // The 12 bytes are the start, size and type of the object. Version 15 gives 8 + 12 + 2 + 2 + 1
    // = 25, version 17 only 20. A stored count that could not fit at this size is refused before
    // memory is reserved for it.
    size_t bytes = (version >= 14 ? 8 : 4) + 12;
    if (version <= 15)
        bytes += 2;
    if (version <= 10)
        bytes += 2;
    if (version >= 11 && version <= 16)
        bytes += 2;
    if (version >= 15 && version <= 16)
        bytes += 1;
    return bytes;
}

size_t MinimumExternalBytes(uint32_t version)
{
    // A string takes at least one byte even when empty; the 20 bytes are the four guid words and
    // the type. Version 6 and later thus need 22.
    return 1 + (version >= 6 ? 1 : 0) + (version >= 5 ? 20 : 0);
}

bool IsScriptComponentType(const TypeDescriptor* type)
{
    const TypeDescriptor* script = GetClassType(kClassRow_MonoBehaviour);
    return type != nullptr && (type->persistentTypeID == kScriptComponentClassID || type->IsDerivedFrom(script));
}

bool IsBuiltinResourcesFile(const FileIdentifier& file)
{
    // Either the path or the guid is enough for a match.
    return file.pathName == "library/orvan default resources" ||
           (file.guid[0] == 0 && file.guid[1] == 0 && file.guid[2] == 14 && file.guid[3] == 0);
}

// Local IDs: 64-bit at a 4-byte boundary of the metadata from version 14, 32-bit before.
template<bool Swap>
bool ReadLocalID(SerializedFileMetadataReader<Swap>& reader, uint32_t version, int64_t& localID)
{
    if (version >= 14)
        return reader.AlignFromStart() && reader.Read(localID);
    int32_t narrow = 0;
    if (!reader.Read(narrow))
        return false;
    // The narrow value is sign-extended, so negative local IDs keep their value.
    localID = narrow;
    return true;
}

// Type records of files before version 16 are keyed by their stored class ID.
struct StoredClassKey
{
    int32_t storedClassID;
    int32_t recordIndex;
};
}

// Fields carry no tags, so each one must be read or skipped in stored order under exactly the
// right version test; one wrong step shifts everything after it. On failure the tables may be
// partly filled, and the caller has to give the file up.
template<bool Swap>
bool SerializedFile::ReadMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* buffer, size_t size, uint64_t objectLimit)
{
    SerializedFileMetadataReader<Swap> reader(buffer, buffer + size);
    const char* engineVersion = "";
    size_t engineVersionLength = 0;

    if (version >= 7 && !reader.ReadString(engineVersion, engineVersionLength))
        return false;
    if (version >= 8)
    {
        if (!reader.Read(m_TargetPlatform))
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                                     "Please make sure to build AssetBundles using the build target platform that it is used by.\n"
                                     "File's Build target is: %d\n",
                                     m_TargetPlatform)
                            .c_str());
            return false;
        }
    }
    // Files before version 13 have no flag for this and are read as having type trees.
    m_TypeTreesPresent = true;
    if (version >= 13)
    {
        uint8_t present = 0;
        if (!reader.Read(present))
            return false;
        m_TypeTreesPresent = present != 0;
    }

    // Type records.
    int32_t typeCount = 0;
    if (!reader.Read(typeCount))
        return false;
    if (version <= 15 && typeCount <= 0)
    {
        ErrorString("Unable to load type information from this file.");
        return false;
    }
    // Each type record takes at least the 4 bytes of its class ID.
    if (!reader.CountFits(typeCount, 4) || !m_Types.reserve(static_cast<size_t>(typeCount)))
        return false;
    dynamic_array<StoredClassKey> classKeys(kMemTempAlloc);
    if (version <= 15 && !classKeys.reserve(static_cast<size_t>(typeCount)))
        return false;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t storedClassID = 0;
        if (!ReadTypeRecord<Swap>(reader, version, storedClassID))
            return false;
        if (version <= 15)
            classKeys.push_back(StoredClassKey{storedClassID, i});
    }
    // Taken before the object loop, which can append records: a type index stored in the file may
    // only name a record that came from the file.
    const size_t fileTypeCount = m_Types.size();
    // Sorting allows a binary search for each object. The sort is stable, so among records with
    // the same stored class ID the first one in the file is found.
    std::stable_sort(classKeys.begin(), classKeys.end(),
                     [](const StoredClassKey& a, const StoredClassKey& b) { return a.storedClassID < b.storedClassID; });

    if (version >= 7 && version <= 13 && !reader.Skip(4))
        return false;

    // Object entries.
    int32_t objectCount = 0;
    if (!reader.Read(objectCount) || !reader.CountFits(objectCount, MinimumObjectEntryBytes(version)) ||
        !m_Objects.reserve(static_cast<size_t>(objectCount)))
        return false;
    // Whether a record has had its first object (files before version 17 take the record's
    // stripped flag and script index from it).
    ScriptReferenceIndex knownScripts{stl_allocator<std::pair<const std::pair<int32_t, int32_t>, int16_t>>(kMemTempAlloc)};
    dynamic_array<uint8_t> recordSeen(kMemTempAlloc);
    if (!recordSeen.resize_initialized(m_Types.size()))
        return false;
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry;
        if (!ReadLocalID(reader, version, entry.localID))
            return false;
        uint32_t byteStart = 0;
        int32_t type = 0;
        int16_t classID = -1;
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
        if (!reader.Read(byteStart) || !reader.Read(entry.byteSize) || !reader.Read(type))
            return false;
        if (version <= 15 && !reader.Read(classID))
            return false;
        if (version <= 10 && !reader.Skip(2))
            return false;
        // The script index has three sources: versions up to 10 take it from the object's own data
        // further down, versions 11 to 16 store it here, and later ones keep it in the type
        // record.
        if (version >= 11 && version <= 16 && !reader.Read(scriptTypeIndex))
            return false;
        if (version >= 15 && version <= 16 && !reader.Read(stripped))
            return false;

        // Binary search needs strictly ascending local IDs.
        if (!m_Objects.empty() && entry.localID <= m_Objects.back().localID)
            return false;
        // Widened before the addition so that the sum cannot wrap at 32 bits. The result counts
        // from the start of the serialized file: a stored start of 32 with a data offset of 4096
        // gives 4128.
        entry.byteStart = uint64_t(byteStart) + dataOffset;
        if (entry.byteStart + entry.byteSize > objectLimit)
            return false;

        int32_t recordIndex;
        if (version >= 16)
        {
            if (type < 0 || static_cast<size_t>(type) >= fileTypeCount)
                return false;
            recordIndex = type;
        }
        else
        {
            const StoredClassKey* key = std::lower_bound(classKeys.begin(), classKeys.end(), type,
                [](const StoredClassKey& k, int32_t id) { return k.storedClassID < id; });
            if (key == classKeys.end() || key->storedClassID != type)
                return false;
            recordIndex = key->recordIndex;
            SerializedType& record = m_Types[static_cast<size_t>(recordIndex)];
            // A record whose own class is unknown takes the class of the object that refers to it.
            // Later objects of the same class then match it, and those of another class go to a
            // separate record below.
            if (record.type == nullptr || record.GetClassID() == -1)
            {
                record.type = ClassIDToType(classID);
                record.comparable = false;
            }
            else if (record.GetClassID() != classID)
            {
                // The call may grow m_Types and leave the reference above dangling, so the record
                // is reached by index from here on.
                recordIndex = FindOrCreateType(ClassIDToType(classID), stripped != 0, scriptTypeIndex, recordIndex);
                m_Types[static_cast<size_t>(recordIndex)].comparable = false;
            }
        }
        // A record may just have been appended, so the flags are extended to one per record before
        // they are indexed.
        if (!recordSeen.resize_initialized(m_Types.size()))
            return false;

        // Runs before the script index is compared below, because that comparison needs the index
        // found here.
        if (version <= 10 && m_Types[static_cast<size_t>(recordIndex)].GetClassID() == kScriptComponentClassID)
        {
            if (!ExtractScriptReference<Swap>(entry, m_Types[static_cast<size_t>(recordIndex)], knownScripts, scriptTypeIndex))
            {
                ErrorString("Script extraction failure");
                return false;
            }
        }

        // The first object settles the record's stripped flag and script index. A later one that
        // differs in the flag makes the file invalid, while one with another script moves to a
        // record of its own. If the first object has script 0 and two others have script 1, those
        // two share one new record.
        if (version <= 16)
        {
            SerializedType& record = m_Types[static_cast<size_t>(recordIndex)];
            if (!recordSeen[static_cast<size_t>(recordIndex)])
            {
                recordSeen[static_cast<size_t>(recordIndex)] = 1;
                record.stripped = stripped != 0;
                record.scriptTypeIndex = scriptTypeIndex;
            }
            else if (record.stripped != (stripped != 0))
            {
                ErrorString(FormatString("Invalid serialized file. File: \"%s\"", GetPathName().c_str()).c_str());
                return false;
            }
            else if (record.scriptTypeIndex != scriptTypeIndex)
            {
                recordIndex = FindOrCreateType(record.type, stripped != 0, scriptTypeIndex, recordIndex);
                if (!recordSeen.resize_initialized(m_Types.size()))
                    return false;
                // The record was found or made with these very values, so it counts as seen and a
                // later object cannot reset them.
                recordSeen[static_cast<size_t>(recordIndex)] = 1;
            }
        }
        entry.typeIndex = recordIndex;
        m_Objects.push_back(entry);
    }

    // A file with no objects, one with type trees and one opened as built-in resources are
    // accepted whatever engine version they name.
    if (!m_Objects.empty() && !m_TypeTreesPresent && (m_Options & kLoadBuiltinResources) == 0 &&
        !CheckEngineVersion(engineVersion))
        return false;

    // Script references.
    if (version >= 11)
    {
        int32_t scriptCount = 0;
        // Each reference is a 4-byte file index and a local ID of 8 or 4 bytes, padding not
        // counted.
        if (!reader.Read(scriptCount) || !reader.CountFits(scriptCount, version >= 14 ? 12 : 8) ||
            !m_ScriptTypes.reserve(m_ScriptTypes.size() + static_cast<size_t>(scriptCount)))
            return false;
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            LocalSerializedObjectIdentifier script;
            if (!reader.Read(script.localSerializedFileIndex))
                return false;
            if (!ReadLocalID(reader, version, script.localIdentifierInFile))
                return false;
            m_ScriptTypes.push_back(script);
        }
    }

    // References to other files.
    int32_t externalCount = 0;
    if (!reader.Read(externalCount) || !reader.CountFits(externalCount, MinimumExternalBytes(version)))
        return false;
    m_Externals.reserve(static_cast<size_t>(externalCount));
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier file;
        if (version >= 6 && !reader.SkipString())
            return false;
        if (version >= 5)
        {
            for (uint32_t& word : file.guid)
                if (!reader.Read(word))
                    return false;
            if (!reader.Read(file.type))
                return false;
        }
        const char* path;
        size_t pathLength;
        if (!reader.ReadString(path, pathLength))
            return false;
        file.pathName.assign(path, pathLength);
        m_Externals.push_back(std::move(file));
    }
    if (version >= 5 && !reader.SkipString())
        return false;
    // Bytes left over mean the layout was misread somewhere, so the result is refused even though
    // each read succeeded.
    if (!reader.AtEnd())
        return false;

    // Every script index must name a script reference, and every script reference this file or
    // one of its externals.
    for (const SerializedType& record : m_Types)
        if (record.scriptTypeIndex < -1 || (record.scriptTypeIndex >= 0 && static_cast<size_t>(record.scriptTypeIndex) >= m_ScriptTypes.size()))
            return false;
    // File index 0 is this file and externals count from 1, so an index equal to the number of
    // externals is still valid: with two externals, 0, 1 and 2 are. FixUpTypes relies on this
    // check when it indexes both tables.
    for (const LocalSerializedObjectIdentifier& script : m_ScriptTypes)
        if (script.localSerializedFileIndex < 0 || static_cast<size_t>(script.localSerializedFileIndex) > m_Externals.size())
            return false;
    return true;
}

// Appends one record to m_Types and hands back the class ID exactly as stored, which the caller
// uses as the key for objects of versions up to 15.
template<bool Swap>
bool SerializedFile::ReadTypeRecord(SerializedFileMetadataReader<Swap>& reader, uint32_t version, int32_t& storedClassID)
{
    SerializedType record;
    if (!reader.Read(storedClassID))
        return false;
    int32_t classID = storedClassID;
    uint8_t stripped = 0;
    if (version >= 16 && !reader.Read(stripped))
        return false;
    if (version >= 17 && !reader.Read(record.scriptTypeIndex))
        return false;
    // Several negative IDs can stand in one file. They share the class -1 here, while the stored
    // values such as -2 and -3 stay apart as keys, so each object still finds its own record.
    if (version < 16 && classID < 0)
        classID = -1;
    if (version >= 13)
    {
        // The extra hash is present only for these records. Reading it for any other would consume
        // the type hash in its place.
        if (classID == -1 || classID == kScriptComponentClassID || record.scriptTypeIndex >= 0)
        {
            for (uint32_t& word : record.scriptIDHash)
                if (!reader.Read(word))
                    return false;
        }
        for (uint32_t& word : record.typeHash)
            if (!reader.Read(word))
                return false;
    }
    record.type = ClassIDToType(classID);
    record.stripped = stripped != 0;
    if (version >= 13 && classID == kAlwaysConvertedClassID && record.scriptTypeIndex < 0)
    {
        record.comparable = false;
        record.equalState = SerializedType::kDifferent;
    }
    if (m_TypeTreesPresent)
    {
        record.typeTree = ORVAN_NEW(TypeTree, kMemTypeTree, kMemTypeTree);
        if (record.typeTree == nullptr)
            return false;
        // The record owns the tree from here, so a failed read frees it with the file.
        m_Types.push_back(record);
        return ReadTypeTree(*m_Types.back().typeTree, reader.Cursor(), reader.End(), static_cast<int>(version), Swap);
    }
    m_Types.push_back(record);
    return true;
}

// Finds the script of an object from a file that stores no script index, by reading the two 32-bit
// IDs of its "m_Script" field straight from the object's data. A pair met before gets its earlier
// index through the known map; a new one is appended to m_ScriptTypes. Fails when the record has
// no type tree or the field cannot be located.
template<bool Swap>
bool SerializedFile::ExtractScriptReference(SerializedObjectEntry& entry, SerializedType& record, ScriptReferenceIndex& known,
                                            int16_t& scriptTypeIndex)
{
    if (record.typeTree == nullptr)
        return false;
    // Walk the root's children, adding their stored sizes, up to "m_Script".
    uint64_t offset = 0;
    TypeTreeIterator root(record.typeTree, 0);
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.GetNode();
        if (std::strcmp(child.Name(), "m_Script") == 0)
        {
            // The reference must lie inside the object's bytes.
            if (offset + 8 > entry.byteSize)
                return false;
            int32_t ids[2];
            if (!ReadFromCacher(*m_Cacher, ids, m_BaseOffset + entry.byteStart + offset, 8))
                return false;
            // These bytes come from the cacher and not through the metadata reader, so their order
            // has to be corrected here.
            if (Swap)
            {
                ids[0] = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(ids[0])));
                ids[1] = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(ids[1])));
            }
            auto found = known.find(std::make_pair(ids[0], ids[1]));
            if (found != known.end())
            {
                scriptTypeIndex = found->second;
                return true;
            }
            // Script indices are 16-bit.
            if (m_ScriptTypes.size() >= 0x7FFF)
                return false;
            m_ScriptTypes.push_back(LocalSerializedObjectIdentifier{ids[0], ids[1]});
            scriptTypeIndex = static_cast<int16_t>(m_ScriptTypes.size() - 1);
            known.emplace(std::make_pair(ids[0], ids[1]), scriptTypeIndex);
            return true;
        }
        // A size of -1 means the stored length varies, so the position of the fields after it
        // cannot be worked out from the tree.
        if (node.m_ByteSize == -1)
            return false;
        offset += static_cast<uint32_t>(node.m_ByteSize);
        // Alignment applies after the field: one of 12 bytes and an aligned one of 1 byte give 13,
        // rounded up to 16, where the next field begins.
        if (node.m_MetaFlag & kAlignBytesFlag)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return false;
}

// Files without type trees can only be read by the engine version that wrote them.
bool SerializedFile::CheckEngineVersion(const char* storedVersion) const
{
    // When the stored text has a line feed, only the part after it counts and must be exactly "2";
    // otherwise the whole text must equal this engine's version.
    const char* lineFeed = std::strchr(storedVersion, '\n');
    const bool matches = lineFeed != nullptr ? std::strcmp(lineFeed + 1, "2") == 0 : std::strcmp(storedVersion, kEngineVersionText) == 0;
    if (!matches)
    {
        core::string message = FormatString("Invalid serialized file version. File: \"%s\". Expected version: ", GetPathName().c_str());
        message += kEngineVersionText;
        message += FormatString(". Actual version: %s.", storedVersion);
        ErrorString(message.c_str());
    }
    return matches;
}

// Returns the index of a record with this class, stripped flag and script index, adding one if
// there is none. A negative source means the new record has no layout to inherit. The call may
// grow m_Types, so references to its records must not be used afterwards.
int32_t SerializedFile::FindOrCreateType(const TypeDescriptor* type, bool stripped, int16_t scriptTypeIndex, int32_t sourceRecord)
{
    const int32_t classID = type != nullptr ? type->persistentTypeID : -1;
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        const SerializedType& record = m_Types[i];
        if (record.GetClassID() != classID || record.stripped != stripped || record.scriptTypeIndex != scriptTypeIndex)
            continue;
        // A record derived from another class is shared only by entries of the same source, so
        // each stored layout stays with the objects that were written with it.
        if (sourceRecord < 0 || m_Types[static_cast<size_t>(sourceRecord)].GetClassID() == classID || record.sourceRecord == sourceRecord)
            return static_cast<int32_t>(i);
    }

    SerializedType record;
    record.type = type;
    record.stripped = stripped;
    record.scriptTypeIndex = scriptTypeIndex;
    record.sourceRecord = sourceRecord;
    if (sourceRecord >= 0)
    {
        const SerializedType& source = m_Types[static_cast<size_t>(sourceRecord)];
        // A source whose hash is all zero passes on neither hash nor tree; the new record then
        // carries only its class, flag and script index.
        const bool hasHash = (source.typeHash[0] | source.typeHash[1] | source.typeHash[2] | source.typeHash[3]) != 0;
        if (hasHash)
        {
            std::memcpy(record.typeHash, source.typeHash, sizeof(record.typeHash));
            // The tree is copied, not shared, because the destructor deletes the tree of each
            // record.
            if (source.typeTree != nullptr)
                record.typeTree = ORVAN_NEW(TypeTree, kMemTypeTree, *source.typeTree);
        }
    }
    m_Types.push_back(record);
    return static_cast<int32_t>(m_Types.size() - 1);
}

// Moves entries to another class after loading: objects of one built-in script go to
// kBuiltinScriptClassID, and objects whose class has a successor go to that. The records they
// leave stay in the table, so the indices of the other entries remain valid.
void SerializedFile::FixUpTypes()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        // Copied by value because FindOrCreateType can move the array while the record's fields
        // are still in use.
        const SerializedType record = m_Types[static_cast<size_t>(entry.typeIndex)];
        if (record.type == nullptr || IsScriptComponentType(record.type))
        {
            if (record.scriptTypeIndex < 0)
                continue;
            const LocalSerializedObjectIdentifier& script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
            // Index 0 is a script in this file, which cannot be the built-in one; n greater than 0
            // is external n - 1.
            if (script.localSerializedFileIndex <= 0)
                continue;
            const FileIdentifier& file = m_Externals[static_cast<size_t>(script.localSerializedFileIndex - 1)];
            if (IsBuiltinResourcesFile(file) && script.localIdentifierInFile == kBuiltinScriptLocalID)
                entry.typeIndex = FindOrCreateType(ClassIDToType(kBuiltinScriptClassID), record.stripped, -1, entry.typeIndex);
        }
        else
        {
            const int32_t classID = record.GetClassID();
            const int32_t successor = RemapClassID(classID);
            // Passing the old record as the source hands its hash and tree to the new one, so the
            // objects keep the layout they were stored with under the new class.
            if (successor != classID)
                entry.typeIndex = FindOrCreateType(ClassIDToType(successor), record.stripped, -1, entry.typeIndex);
        }
    }
}
