// The stream callbacks through which the engine's asset loading reads a managed stream: each checks its result
// address and the stream, calls the stream and writes the result through the raw address the engine gave.
#pragma once
#include <cstdint>

#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Stream.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class ManagedStreamHelpers final : public System::Object {
    ZORBEL_CLASS(ManagedStreamHelpers, System::Object)
    static constexpr const char* kNullStreamMessage = "The stream is null.";
    static constexpr const char* kNotReadableMessage = "The stream cannot be read.";
    static constexpr const char* kNotSeekableMessage = "The stream cannot seek.";
    static constexpr const char* kStreamParameter = "stream";
    static constexpr const char* kNullResultMessage = "The address for the result is zero.";
    static constexpr const char* kResultParameter = "returnValueAddress";

    // The 32-bit count of bytes read goes to the address.
    static void ManagedStreamRead(Ref<System::Array<uint8_t>> buffer, int32_t offset, int32_t count, Ref<System::IO::Stream> stream,
        System::IntPtr returnValueAddress);
    // The new 64-bit position goes to the address.
    static void ManagedStreamSeek(int64_t offset, uint32_t origin, Ref<System::IO::Stream> stream, System::IntPtr returnValueAddress);
    // The 64-bit length goes to the address.
    static void ManagedStreamLength(Ref<System::IO::Stream> stream, System::IntPtr returnValueAddress);

private:
    static void ValidateLoadFromStream(Ref<System::IO::Stream> stream);
    static void CheckResultAddress(System::IntPtr address);
};

void RegisterManagedStreamHelpers(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine
