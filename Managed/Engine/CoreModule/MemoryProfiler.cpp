/*
 * Packs script-supplied snapshot metadata into one byte block and passes the end of a snapshot on
 * to a script callback. PrepareMetadata lets the callback fill a fresh object, works out the exact
 * block size, then writes the fields front to back, each writer returning the offset where the
 * next one starts. The size formula and the sequence of writes describe the same layout and have
 * to change together. Both callbacks are static state shared by all callers.
 */
#include "Managed/Engine/CoreModule/MemoryProfiler.h"

#include "Managed/Engine/CoreModule/Assertions.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Profiling::Memory::Experimental {

namespace {
// Asks about the engine object, not just whether the reference is set, because the pixels, width,
// height and format are read from it later.
bool HasScreenshot(const Ref<SnapshotMetadata>& metadata) { return Object::EngineObjectIsAlive(metadata->screenshot.Get()); }
}  // namespace

int32_t MemoryProfiler::WriteIntToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int32_t i = 0; i < 4; ++i) (*array)[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    return offset + 4;
}

// Writes neither a length nor a terminator, so the caller must store the length first for a reader
// to find the end. The text must not be null. "AB" becomes 41 00 42 00 and moves the offset by 4.
int32_t MemoryProfiler::WriteStringToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, Ref<System::String> value) {
    const int32_t length = value->get_Length();
    if (length == 0) return offset;
    const char16_t* units = value->Chars();
    for (int32_t i = 0; i < length; ++i) {
        (*array)[offset + 2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        (*array)[offset + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return offset + 2 * length;
}

Ref<System::Array<uint8_t>> MemoryProfiler::PrepareMetadata() {
    // With no callback set, the result is an empty array, not a block of empty fields.
    if (!createMetadata) return System::Array<uint8_t>::New(0);
    Ref<SnapshotMetadata> metadata = zorbel::New<SnapshotMetadata>();
    createMetadata->Invoke(metadata);
    // The callback may leave either text null, while the size sum and the writers need real
    // strings.
    if (!metadata->content) metadata->content = System::String::Empty();
    if (!metadata->platform) metadata->platform = System::String::Empty();
    // Tested once, so that the size and the layout written below rest on the same answer.
    const bool withScreenshot = HasScreenshot(metadata);
    Ref<System::Array<uint8_t>> raw = withScreenshot ? metadata->screenshot->GetRawTextureData() : nullptr;
    const int32_t rawLength = raw ? raw->get_Length() : 0;
    // Two bytes per code unit plus four per integer: three integers without a screenshot, six with
    // one. Texts "ab" and "pc" alone take 8 + 12 = 20 bytes; with 16 raw bytes they take 8 + 16 +
    // 24 = 48.
    const int32_t size = 2 * (metadata->content->get_Length() + metadata->platform->get_Length()) +
                         (withScreenshot ? rawLength + 24 : 12);
    Ref<System::Array<uint8_t>> block = System::Array<uint8_t>::New(size);
    // The stored length counts UTF-16 units, not bytes.
    int32_t offset = WriteIntToByteArray(block, 0, metadata->content->get_Length());
    offset = WriteStringToByteArray(block, offset, metadata->content);
    offset = WriteIntToByteArray(block, offset, metadata->platform->get_Length());
    offset = WriteStringToByteArray(block, offset, metadata->platform);
    if (withScreenshot) {
        offset = WriteIntToByteArray(block, offset, rawLength);
        for (int32_t i = 0; i < rawLength; ++i) (*block)[offset + i] = (*raw)[i];
        offset += rawLength;
        offset = WriteIntToByteArray(block, offset, metadata->screenshot->get_width());
        offset = WriteIntToByteArray(block, offset, metadata->screenshot->get_height());
        offset = WriteIntToByteArray(block, offset, static_cast<int32_t>(metadata->screenshot->get_format()));
    } else {
        // A zero length ends the block here; width, height and format are left out.
        offset = WriteIntToByteArray(block, offset, 0);
    }
    // Catches a size formula that no longer matches the writes.
    Assertions::Assert::AreEqual(block->get_Length(), offset);
    return block;
}

void MemoryProfiler::FinalizeSnapshot(Ref<System::String> path, bool result) {
    if (!snapshotFinished) return;
    // Each assignment of the callback hears of one snapshot.
    Ref<System::Action<Ref<System::String>, bool>> finished = snapshotFinished;
    // Cleared before the call, so a callback that assigns a new one for the next snapshot doesn't
    // have it wiped afterwards.
    snapshotFinished = nullptr;
    finished->Invoke(path, result);
}

ZORBEL_CLASS_BEGIN(SnapshotMetadata, "OrvanEngine.Profiling.Memory.Experimental", "SnapshotMetadata", CoreModuleImage)
    ZORBEL_FIELD(content, zorbel::kPublic)
    ZORBEL_FIELD(platform, zorbel::kPublic)
    ZORBEL_FIELD(screenshot, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MemoryProfiler, "OrvanEngine.Profiling.Memory.Experimental", "MemoryProfiler", CoreModuleImage)
    ZORBEL_STATIC_FIELD(snapshotFinished, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(createMetadata, zorbel::kPublic)
    ZORBEL_METHOD(PrepareMetadata, zorbel::kPrivate)
    ZORBEL_METHOD(FinalizeSnapshot, zorbel::kPrivate)
    ZORBEL_METHOD(WriteIntToByteArray, zorbel::kPrivate)
    ZORBEL_METHOD(WriteStringToByteArray, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Profiling::Memory::Experimental
