// The memory profiler's managed side: the metadata block scripts attach to a snapshot (two texts and an optional
// screenshot, little-endian, texts as UTF-16 code units), and the one-shot snapshot-finished callback.
#pragma once
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::Profiling::Memory::Experimental {

class SnapshotMetadata final : public System::Object {
    ZORBEL_CLASS(SnapshotMetadata, System::Object)
    Ref<System::String> content;
    Ref<System::String> platform;
    Ref<Texture2D> screenshot;
};

class MemoryProfiler final : public System::Object {
    ZORBEL_CLASS(MemoryProfiler, System::Object)
    // Called by the native profiler by name.
    static Ref<System::Array<uint8_t>> PrepareMetadata();
    static void FinalizeSnapshot(Ref<System::String> path, bool result);

    // Return the offset after what they wrote; an offset out of range raises the index exception.
    static int32_t WriteIntToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, int32_t value);
    static int32_t WriteStringToByteArray(Ref<System::Array<uint8_t>> array, int32_t offset, Ref<System::String> value);

    static inline Ref<System::Action<Ref<System::String>, bool>> snapshotFinished;
    static inline Ref<System::Action<Ref<SnapshotMetadata>>> createMetadata;
};

}  // namespace Managed::OrvanEngine::Profiling::Memory::Experimental
