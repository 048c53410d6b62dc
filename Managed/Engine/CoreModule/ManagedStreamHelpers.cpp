/*
 * Lets native code read, seek and measure a managed stream. Each callback checks the result
 * address, then the stream, and only then calls the stream and copies the answer to the address.
 * Failures leave as managed exceptions, with nothing written to the address.
 */
#include "Managed/Engine/CoreModule/ManagedStreamHelpers.h"

#include <cstring>

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

namespace {
// Does not return, so the checks below need no else branch.
[[noreturn]] void RaiseStreamArgument(const char* message, const char* parameter) {
    zorbel::Raise(
        zorbel::New<System::ArgumentException>(System::String::FromUtf8(message), System::String::FromUtf8(parameter)).Get());
}
}  // namespace

// The null test comes first because the next two call methods on the stream. Seeking is required
// even for a plain read or a length query.
void ManagedStreamHelpers::ValidateLoadFromStream(Ref<System::IO::Stream> stream) {
    if (!stream)
        zorbel::Raise(zorbel::New<System::ArgumentNullException>(System::String::FromUtf8(kNullStreamMessage),
            System::String::FromUtf8(kStreamParameter)).Get());
    if (!stream->get_CanRead())
        RaiseStreamArgument(kNotReadableMessage, kStreamParameter);
    if (!stream->get_CanSeek())
        RaiseStreamArgument(kNotSeekableMessage, kStreamParameter);
}

void ManagedStreamHelpers::CheckResultAddress(System::IntPtr address) {
    if (address.value == 0)
        RaiseStreamArgument(kNullResultMessage, kResultParameter);
}

void ManagedStreamHelpers::ManagedStreamRead(Ref<System::Array<uint8_t>> buffer, int32_t offset, int32_t count,
    Ref<System::IO::Stream> stream, System::IntPtr returnValueAddress) {
    // Checked before the stream is touched, so a zero address cannot cost the stream its position.
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    // May be less than count, and 0 at the end of the stream; the caller has to use the number
    // written back.
    const int32_t read = stream->Read(buffer, offset, count);
    // Copies 4 bytes, where seek and length copy 8; the caller's variable must have that width.
    // memcpy puts no alignment demand on the address.
    std::memcpy(reinterpret_cast<void*>(returnValueAddress.value), &read, sizeof(read));
}

void ManagedStreamHelpers::ManagedStreamSeek(int64_t offset, uint32_t origin, Ref<System::IO::Stream> stream,
    System::IntPtr returnValueAddress) {
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    // origin follows SeekOrigin: 0 from the beginning, 1 from the current position, 2 from the
    // end.
    const int64_t position = stream->Seek(offset, static_cast<System::IO::SeekOrigin>(origin));
    std::memcpy(reinterpret_cast<void*>(returnValueAddress.value), &position, sizeof(position));
}

void ManagedStreamHelpers::ManagedStreamLength(Ref<System::IO::Stream> stream, System::IntPtr returnValueAddress) {
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    const int64_t length = stream->get_Length();
    std::memcpy(reinterpret_cast<void*>(returnValueAddress.value), &length, sizeof(length));
}

ZORBEL_CLASS_BEGIN(ManagedStreamHelpers, "OrvanEngine", "ManagedStreamHelpers", CoreModuleImage)
    ZORBEL_METHOD(ManagedStreamRead, zorbel::kAssembly)
    ZORBEL_METHOD(ManagedStreamSeek, zorbel::kAssembly)
    ZORBEL_METHOD(ManagedStreamLength, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterManagedStreamHelpers(zorbel::ImageBuilder& b) { b.Add<ManagedStreamHelpers>(); }

}  // namespace Managed::OrvanEngine
