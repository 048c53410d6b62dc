/*
 * Creates, fills and frees a GPU buffer through engine calls, with m_NativeHandle as the state
 * they share. The constructor checks its sizes and keeps the handle InitBuffer returns; SetData
 * checks an array and passes the whole of it to InternalSetData. Dispose and Finalize both go
 * through ReleaseBuffer, which destroys the buffer and then zeroes the handle. The expected order
 * is construction, SetData as often as needed, then Release.
 */
#include "Managed/Engine/CoreModule/ComputeBuffer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Api.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {
[[noreturn]] void RaiseComputeArgument(const char* message, const char* parameter) {
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(message), System::String::FromUtf8(parameter)).Get());
}
}  // namespace

void ComputeBuffer::ctor(int32_t count, int32_t stride, int32_t type) {
    // Both sizes are checked before the engine is called, so a count of 0 or a stride of -4 raises
    // with no native buffer made and no handle stored.
    if (count <= 0) RaiseComputeArgument(kCountMessage, kCountParameter);
    if (stride <= 0) RaiseComputeArgument(kStrideMessage, kStrideParameter);
    m_NativeHandle = System::IntPtr{InitBuffer(count, stride, type)};
}

void ComputeBuffer::ReleaseBuffer(bool disposing) {
    // The warning needs both conditions: a finalizer call and a handle that is still set. An
    // explicit release passes true and stays silent.
    if (!disposing && m_NativeHandle.value != 0) Debug::LogWarning(System::String::FromUtf8(kReclaimedWarning));
    // A forgotten buffer is still released: only its owner's thread would otherwise free the device memory.
    DestroyBuffer(this);
    m_NativeHandle = System::IntPtr::Zero();
}

void ComputeBuffer::Dispose() {
    ReleaseBuffer(true);
    // Comes after the release on purpose: if ReleaseBuffer raises, the finalizer is still armed
    // and gets another try.
    zorbel::SuppressFinalize(this);
}

void ComputeBuffer::Finalize() {
    // Declared before the release so that the base finalizer runs on leaving the scope, even when
    // ReleaseBuffer raises.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    ReleaseBuffer(false);
}

void ComputeBuffer::SetData(Ref<System::ArrayBase> data) {
    if (zorbel::IsNull(data))
        zorbel::Raise(zorbel::New<System::ArgumentNullException>(System::String::FromUtf8("Value cannot be null."),
                                                                 System::String::FromUtf8(kDataParameter)).Get());
    using Orvan::Collections::LowLevel::Unsafe::UnsafeUtility;
    if (!UnsafeUtility::IsArrayBlittable(data)) {
        const std::string reason = UnsafeUtility::GetArrayNonBlittableReason(data)->ToUtf8();
        // The fixed part of the format is 64 characters, so 128 spare bytes hold it and the
        // terminator whatever the length of the reason.
        std::vector<char> message(reason.size() + 128);
        std::snprintf(message.data(), message.size(), kNotBlittableFormat, reason.c_str());
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(message.data())).Get());
    }
    // The size comes from the array's element class, not from the buffer's stride. An array of ten
    // 32-bit integers gives elementSize 4 and a count of 10, so the count is in elements, not
    // bytes.
    const int32_t elementSize = UnsafeUtility::SizeOf(Ref<System::Type>::FromObject(zorbel::TypeObjectOf(data.Object()->klass_->element)));
    InternalSetData(data, 0, 0, data->get_Length(), elementSize);
}

intptr_t ComputeBuffer::InitBuffer(int32_t count, int32_t stride, int32_t type) {
    return ZORBEL_ICALL(intptr_t(int32_t, int32_t, int32_t),
                        "OrvanEngine.ComputeBuffer::InitBuffer(System.Int32,System.Int32,OrvanEngine.ComputeBufferType)")(count, stride, type);
}

void ComputeBuffer::DestroyBuffer(Ref<ComputeBuffer> buffer) {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.ComputeBuffer::DestroyBuffer(OrvanEngine.ComputeBuffer)")(native::Raw(buffer));
}

void ComputeBuffer::InternalSetData(Ref<System::ArrayBase> data, int32_t managedBufferStartIndex, int32_t computeBufferStartIndex, int32_t count,
                                    int32_t elemSize) {
    ZORBEL_ICALL(void(native::Obj, native::Obj, int32_t, int32_t, int32_t, int32_t),
                 "OrvanEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32,System.Int32,System.Int32,System.Int32)")(
        this, native::Raw(data), managedBufferStartIndex, computeBufferStartIndex, count, elemSize);
}

ZORBEL_CLASS_BEGIN(ComputeBuffer, "OrvanEngine", "ComputeBuffer", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ctor, void (Self::*)(int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(SetData, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
