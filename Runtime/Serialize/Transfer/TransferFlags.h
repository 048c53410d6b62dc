#pragma once
// Transfer options (one 32-bit word per transfer, tested by transfer bodies) and meta flags (one
// 32-bit word per field, stored in type-tree nodes).
#include <cstdint>

enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // Object references are stored as (file ID, path ID) and mapped through the persistent manager;
    // without it a reference is stored as the instance ID.
    kReadWriteFromSerializedFile = 0x1,
    // The JSON transfers skip fields whose meta flags hold kIgnoreInJsonFlag.
    kSkipJsonIgnoredFields = 0x2,
    // A type-tree build gives no field index to fields with kNoFieldIndexFlag.
    kIgnoreFieldIndexFlags = 0x20,
    kCloneReadFlag = 0x80,
    // Added to every read of an opened serialized file.
    kSerializedFileRead = 0x100,
    // The stored data has the other byte order; converting reads byte-reverse values.
    kSwapEndianess = 0x200,
    // A type tree built to compare with a stored one.
    kBuildTypeTreeForComparison = 0x2000,
    // Copying objects through memory: links to the owner are skipped.
    kCopyThroughMemory = 0x4000,
    // References resolve through the persistent manager even while it is loading.
    kThreadedReferenceResolve = 0x800000,
    // Built-in resource files: no engine-version check, every object gets hide flags 0x3F.
    kLoadBuiltinResources = 0x1000000,
    kSkipShaderTable = 0x2000000,
    kCloneReadFlag2 = 0x10000000,
};

enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kHiddenFieldFlag = 0x1,
    // A strong reference: the ID collector follows only these.
    kStrongPPtrFlag = 0x40,
    kNoFieldIndexFlag = 0x1000,
    // The stream is aligned to 4 bytes after this field.
    kAlignBytesFlag = 0x4000,
    // Some descendant aligns, so the node's size cannot be used to step over it element by element.
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kIgnoreInJsonFlag = 0x80000,
    kColorFlag = 0x200000,
    kReferenceIDFieldFlag = 0x800000,
};
