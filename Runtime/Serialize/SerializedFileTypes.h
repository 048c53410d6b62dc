#pragma once
// The records a serialized file's metadata describes: type records, object entries, script
// references and references to other files.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/IPersistentManager.h"

class TypeTree;
struct TypeDescriptor;

// A class stored in the file. The stored tree is owned by the file.
struct SerializedType
{
    enum : int8_t
    {
        kNotCompared = -1,
        kEqual = 0,
        kDifferent = 1,
    };

    const TypeDescriptor* type = nullptr;   // null for class ID -1
    uint32_t scriptIDHash[4] = {};
    uint32_t typeHash[4] = {};
    bool stripped = false;
    // Whether the stored layout may be compared with the class's current one.
    bool comparable = true;
    int16_t scriptTypeIndex = -1;
    TypeTree* typeTree = nullptr;
    int8_t equalState = kNotCompared;
    // The file record this one was derived from (a class fix-up); -1 for records of the file.
    int32_t sourceRecord = -1;

    int32_t GetClassID() const;
};

struct SerializedObjectEntry
{
    int64_t localID = 0;
    uint64_t byteStart = 0;    // absolute: stored start + data offset
    uint32_t byteSize = 0;
    int32_t typeIndex = 0;     // index of the type record
};

// Script references are LocalSerializedObjectIdentifier records (0 = this file, n = external n - 1).

// A file this one refers to.
struct FileIdentifier
{
    uint32_t guid[4] = {};
    int32_t type = 0;
    core::string pathName;
};

// Results of SerializedFile::Open.
enum SerializedFileLoadError : int
{
    kSerializedFileLoadErrorNone = 0,
    kSerializedFileLoadErrorHigherVersion = 1,
    kSerializedFileLoadErrorTooLarge = 2,
    kSerializedFileLoadErrorUnknown = -1,
};
