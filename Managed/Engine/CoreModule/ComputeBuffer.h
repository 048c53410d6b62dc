// OrvanEngine.ComputeBuffer: a GPU data buffer that shaders read and write, held natively. Scripts release it;
// one the collector reclaims first is reported and released then.
#pragma once
#include <cstddef>

#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// Managed wrapper that carries just the engine's handle; the buffer's contents are never mirrored
// in a field here.
class ComputeBuffer final : public System::Object {
    ZORBEL_CLASS(ComputeBuffer, System::Object)
    static constexpr const char* kCountMessage = "Attempting to create a zero length compute buffer";
    static constexpr const char* kCountParameter = "count";
    static constexpr const char* kStrideMessage = "Attempting to create a compute buffer with a zero or negative stride";
    static constexpr const char* kStrideParameter = "stride";
    static constexpr const char* kDataParameter = "data";
    // The %s takes the reason the array is not blittable; SetData sizes its message buffer around
    // this text, so a much longer text needs more room there.
    static constexpr const char* kNotBlittableFormat = "Array passed to ComputeBuffer.SetData(array) must be blittable.\n%s";
    static constexpr const char* kReclaimedWarning =
        "A ComputeBuffer was reclaimed by the garbage collector before it was released; call Release() when a buffer is no longer needed.";

    // Set by the constructor and zeroed by ReleaseBuffer; a non-zero value at finalization means
    // nobody released the buffer.
    System::IntPtr m_NativeHandle;

    // Passes type 0 when the caller names none; the size checks are left to the three-argument
    // form.
    void ctor(int32_t count, int32_t stride) { ctor(count, stride, 0); }
    void ctor(int32_t count, int32_t stride, int32_t type);
    void Dispose();
    void Release() { Dispose(); }
    void Finalize() override;
    void SetData(Ref<System::ArrayBase> data);

    static intptr_t InitBuffer(int32_t count, int32_t stride, int32_t type);
    static void DestroyBuffer(Ref<ComputeBuffer> buffer);
    void InternalSetData(Ref<System::ArrayBase> data, int32_t managedBufferStartIndex, int32_t computeBufferStartIndex, int32_t count,
                         int32_t elemSize);

private:
    // disposing is true from Dispose and false from Finalize; it decides whether the warning may
    // be logged, while the destruction happens either way.
    void ReleaseBuffer(bool disposing);
};
// Placing another field ahead of the handle would move it from offset 16 and stop the build here.
static_assert(offsetof(ComputeBuffer, m_NativeHandle) == 16, "the engine reads the native buffer as the first field");

}  // namespace Managed::OrvanEngine
