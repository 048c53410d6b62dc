#pragma once
// A serialized file of the player data: a 20-byte big-endian header, the metadata (stored classes
// with their type trees, the object table, script references, references to other files) and the
// objects' bytes. Opening reads and checks the header and parses the whole metadata; objects are
// read on demand through the file's cacher (ReadObject).
//
// Everything read from the file is checked before use: sizes against the file, counts against
// the bytes left, strings against the metadata's end, indices against their tables, object
// ranges against the object area, and local IDs must ascend. A file that fails any check is
// refused as a whole with a logged error.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/SerializedFileTypes.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class CacheReaderBase;
class ResourceImage;
class Object;

// Format versions this engine reads.
enum : uint32_t
{
    kSerializedFileHeaderSize = 20,
    kSerializedFileNewestVersion = 17,
};

// The target platform every readable file must name.
inline constexpr int32_t kSerializedFileTargetPlatform = 9;
// Class IDs the reader treats specially.
inline constexpr int32_t kScriptComponentClassID = 114;
inline constexpr int32_t kBuiltinScriptClassID = 218;
inline constexpr int32_t kAlwaysConvertedClassID = 2089858483;
inline constexpr int64_t kBuiltinScriptLocalID = 12000;

// Resource-image slots: the suffixes "resG", "res" and "resS".
enum : int
{
    kResourceImageCount = 3,
};

// Script references found in object data, by (file ID, path ID), while a file is parsed.
using ScriptReferenceIndex =
    std::map<std::pair<int32_t, int32_t>, int16_t, std::less<std::pair<int32_t, int32_t>>, stl_allocator<std::pair<const std::pair<int32_t, int32_t>, int16_t>>>;

class SerializedFile
{
public:
    explicit SerializedFile(MemLabelId label);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path (a serialized file may start at baseOffset inside a larger file and
    // run for length bytes, -1 meaning to the file's end), takes over the resource images and
    // reads header and metadata. Returns a SerializedFileLoadError; failures are logged.
    int Open(const char* path, ResourceImage* resourceImages[kResourceImageCount], size_t cacheSize, bool prefetch, uint32_t options,
             uint64_t baseOffset = 0, int64_t length = -1);

    // Reads the object of localID into object: binary read when the record's stored layout equals
    // the class's current one, converting read otherwise (and always for big-endian data). Resolve
    // mode 1 resolves references through the persistent manager while it loads. storedTree
    // receives the record's tree (null when none); converted is set when the converting read was
    // used. False when the file has no such object.
    bool ReadObject(int64_t localID, int resolveMode, bool persistent, const TypeTree** storedTree, bool* converted, Object& object);

    // Appends a reference to another file (its file ID is the new count of externals).
    void AddExternal(const FileIdentifier& file) { m_Externals.push_back(file); }
    // Installs another cacher over the same file (a larger read cache for a whole-file load) and
    // returns the previous one; the caller owns whichever is not installed.
    CacheReaderBase* ExchangeCacher(CacheReaderBase* cacher)
    {
        CacheReaderBase* previous = m_Cacher;
        m_Cacher = cacher;
        return previous;
    }

    // Index of a type record matching (type, stripped, script index), appended when absent.
    int32_t FindOrCreateType(const TypeDescriptor* type, bool stripped, int16_t scriptTypeIndex, int32_t sourceRecord);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the file when the last reference goes.
    void Release();

    const dynamic_array<SerializedType>& GetTypes() const { return m_Types; }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    const SerializedObjectEntry* FindObject(int64_t localID) const;
    const dynamic_array<LocalSerializedObjectIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    const std::vector<FileIdentifier, stl_allocator<FileIdentifier>>& GetExternals() const { return m_Externals; }
    bool IsBigEndian() const { return m_BigEndian; }
    bool HasTypeTrees() const { return m_TypeTreesPresent; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetOptions() const { return m_Options; }
    uint64_t GetBaseOffset() const { return m_BaseOffset; }
    uint64_t GetLength() const { return m_Length; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    core::string GetPathName() const;
    // True once any object read from this file ran past its stored bytes: the file is damaged
    // even though each object kept what it could read.
    bool HadReadError() const { return m_HadReadError.load(std::memory_order_relaxed); }

    // Flags that keep the file loaded.
    bool keepLoaded = false;
    bool keepLoadedWhileReferenced = false;

private:
    ~SerializedFile();

    int ReadHeader();
    template<bool Swap>
    bool ReadMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* buffer, size_t size, uint64_t objectLimit);
    template<bool Swap>
    bool ReadTypeRecord(SerializedFileMetadataReader<Swap>& reader, uint32_t version, int32_t& storedClassID);
    template<bool Swap>
    bool ExtractScriptReference(SerializedObjectEntry& entry, SerializedType& record, ScriptReferenceIndex& known, int16_t& scriptTypeIndex);
    bool CheckEngineVersion(const char* storedVersion) const;
    void FixUpTypes();

    dynamic_array<SerializedType> m_Types;
    MemLabelId m_Label;
    uint64_t m_BaseOffset = 0;
    uint64_t m_Length = 0;
    // The size the header gives, once read: more than the bytes there are means a cut-off file.
    uint64_t m_StoredSize = 0;
    dynamic_array<SerializedObjectEntry> m_Objects;
    bool m_BigEndian = false;
    uint32_t m_Options = 0;
    bool m_TypeTreesPresent = false;
    int32_t m_TargetPlatform = 0;
    dynamic_array<LocalSerializedObjectIdentifier> m_ScriptTypes;
    std::vector<FileIdentifier, stl_allocator<FileIdentifier>> m_Externals;
    CacheReaderBase* m_Cacher = nullptr;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
    std::atomic<int> m_RefCount{1};
    std::atomic<bool> m_HadReadError{false};
};

// Logs the layout-mismatch message of an object that read bytesRead of its storedSize bytes.
void CheckLayoutRead(const TypeDescriptor* type, uint32_t storedSize, size_t bytesRead, Object& object);

// Logs the message of an Open result (1 newer version, 2 too large, -1 invalid).
void ReportLoadError(const char* path, uint64_t fileSize, int result);

// Former class IDs mapped to current ones; filled at engine start-up, emptied at shutdown.
void AddFormerClassID(int32_t formerClassID, int32_t currentClassID);
void ClearClassIDRemap();
// -1 for negative IDs; an ID without a successor maps to itself.
int32_t RemapClassID(int32_t classID);

// The descriptor for a class ID: null for -1, the registered class, or the registry's
// placeholder for a class the build does not have.
const TypeDescriptor* ClassIDToType(int32_t classID);
