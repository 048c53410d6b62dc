// Serialized files: the header and metadata of every version and byte order, then each object
// read into a fresh object of its stored class (binary read, or the converting read through the
// stored type tree).
#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartObjectModelOnce();
    const std::string& path = orvan::fuzz::WriteScratchFile(data, size);

    orvan::fuzz::QuietLog quiet;
    SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
    if (file->Open(path.c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0) == 0)
    {
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            const TypeDescriptor* type = file->GetTypes()[static_cast<size_t>(entry.typeIndex)].type;
            if (type == nullptr || type->isAbstract || type->factory == nullptr)
                continue;
            Object* object = CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefault);
            if (object == nullptr)
                continue;
            file->ReadObject(entry.localID, 0, false, nullptr, nullptr, *object);
            DeleteObject(object);
        }
    }
    file->Release();
    return 0;
}
