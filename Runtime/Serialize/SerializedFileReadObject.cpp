// Reading one object from an open serialized file: by binary read when the stored layout equals
// the class's current one, by converting read through the stored type tree otherwise.
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

namespace
{
constexpr uint32_t kAllHideFlags = 0x3F;
constexpr int kResolveThroughManager = 1;
}

void CheckLayoutRead(const TypeDescriptor* type, uint32_t storedSize, size_t bytesRead, Object& object)
{
    (void)object;
    const int read = static_cast<int>(bytesRead);
    const int expected = static_cast<int>(storedSize);
    core::string message;
    if (type == nullptr)
    {
        message = FormatString("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", read, expected);
    }
    else if (type->persistentTypeID == kScriptComponentClassID || type->IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour)))
    {
        // The script asset's class name would say more; script assets cannot be asked yet.
        message = FormatString("A scripted object (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                               "Did you #ifdef ORVAN_EDITOR a section of your serialized properties in any of your scripts?",
                               "script unknown or not yet loaded", read, expected);
    }
    else if (FindTypeByPersistentID(type->persistentTypeID) == type)
    {
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", type->className, read,
                               expected);
    }
    else
    {
        message = FormatString("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)",
                               type->persistentTypeID, read, expected);
    }
    ErrorString(message.c_str());
}

bool SerializedFile::ReadObject(int64_t localID, int resolveMode, bool persistent, const TypeTree** storedTree, bool* converted, Object& object)
{
    if (converted != nullptr)
        *converted = false;
    const SerializedObjectEntry* entry = FindObject(localID);
    if (entry == nullptr)
        return false;
    SerializedType& record = m_Types[static_cast<size_t>(entry->typeIndex)];
    if (storedTree != nullptr)
        *storedTree = record.typeTree;

    // Compared once per record: every further object of an unchanged class takes the binary read.
    if (m_TypeTreesPresent && record.comparable && record.equalState == SerializedType::kNotCompared)
    {
        TypeTree current(kMemTypeTree);
        GenerateTypeTree(object, current, m_Options | kBuildTypeTreeForComparison);
        const bool equal = record.typeTree != nullptr && TypeTreesEqual(*record.typeTree, current);
        record.equalState = equal ? SerializedType::kEqual : SerializedType::kDifferent;
    }

    SetPersistentFlag(object, persistent);
    uint32_t options = m_Options | kReadWriteFromSerializedFile;
    if (m_BigEndian)
        options |= kSwapEndianess;
    if (resolveMode == kResolveThroughManager)
        options |= kThreadedReferenceResolve;
    const size_t start = static_cast<size_t>(entry->byteStart + m_BaseOffset);
    const uint32_t size = entry->byteSize;

    if (record.typeTree != nullptr && (record.equalState != SerializedType::kEqual || m_BigEndian))
    {
        ConvertingReadTransfer transfer;
        transfer.SetupConvertingRead(record.typeTree->Root(), *m_Cacher, start, size, options, object.GetMemoryLabel());
        // Fields the stored layout lacks keep their defaults.
        object.Reset();
        const TypeDescriptor* type = object.GetTypeDescriptor();
        transfer.BeginField("Base", type != nullptr ? type->className : "", true);
        object.TransferConvertingRead(transfer);
        transfer.EndField();
        const size_t read = transfer.End() - start;
        if (transfer.GetReader().HadError())
            m_HadReadError.store(true, std::memory_order_relaxed);
        if (read > size)
            CheckLayoutRead(record.type, size, read, object);
        if (converted != nullptr)
            *converted = true;
    }
    else if (!m_BigEndian)
    {
        StreamReadTransfer transfer(options, object.GetMemoryLabel());
        CachedStreamReader& reader = transfer.GetCachedReader();
        reader.Init(*m_Cacher, start, size);
        for (int slot = 0; slot < kResourceImageCount; ++slot)
            reader.SetResourceImage(slot, m_ResourceImages[slot]);
        object.TransferRead(transfer);
        const size_t read = reader.End() - start;
        if (reader.HadError())
            m_HadReadError.store(true, std::memory_order_relaxed);
        if (read != size)
            CheckLayoutRead(record.type, size, read, object);
    }
    // A big-endian file without a stored layout cannot be read: the object stays as created.

    if (m_Options & kLoadBuiltinResources)
        object.SetHideFlags(kAllHideFlags);
    return true;
}
