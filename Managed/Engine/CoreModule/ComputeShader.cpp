/*
 * Forwards kernel lookup, parameter binding and dispatch to the engine, keeping no state of its
 * own on the managed side. The overloads that take a name turn it into an ID with
 * Shader::PropertyToID and then call the ID form, so each kind of binding has a single engine
 * call. A caller usually finds a kernel, binds what it reads and writes under that index, and then
 * dispatches it.
 */
#include "Managed/Engine/CoreModule/ComputeShader.h"

#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The index returned here is what SetTexture, SetBuffer and Dispatch expect as kernelIndex.
int32_t ComputeShader::FindKernel(Ref<System::String> name) {
    return ZORBEL_ICALL(int32_t(native::Obj, native::Str), "OrvanEngine.ComputeShader::FindKernel(System.String)")(this, name.Get());
}

void ComputeShader::SetVector(int32_t nameID, Vector4 value) {
    // The engine entry takes the vector by reference, so the address of the by-value parameter is
    // passed; it points to this call's own copy and is good only until the method returns.
    ZORBEL_ICALL(void(native::Obj, int32_t, native::In), "OrvanEngine.ComputeShader::SetVector_Injected(System.Int32,OrvanEngine.Vector4&)")(
        this, nameID, &value);
}
// Takes no kernel index, unlike the texture and buffer setters: a vector is set on the shader as a
// whole.
void ComputeShader::SetVector(Ref<System::String> name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }

void ComputeShader::SetTexture(int32_t kernelIndex, int32_t nameID, Ref<Texture> texture, int32_t mipLevel) {
    ZORBEL_ICALL(void(native::Obj, int32_t, int32_t, native::Obj, int32_t),
                 "OrvanEngine.ComputeShader::SetTexture(System.Int32,System.Int32,OrvanEngine.Texture,System.Int32)")(
        this, kernelIndex, nameID, native::Raw(texture), mipLevel);
}
void ComputeShader::SetTexture(int32_t kernelIndex, Ref<System::String> name, Ref<Texture> texture) {
    // The name form has no mip parameter and binds level 0; a caller who wants another level must
    // use the ID form.
    SetTexture(kernelIndex, Shader::PropertyToID(name), texture, 0);
}

void ComputeShader::SetBuffer(int32_t kernelIndex, int32_t nameID, Ref<ComputeBuffer> buffer) {
    // The ComputeBuffer object itself is passed, not its m_NativeHandle, which is why that field's
    // offset is fixed by an assertion in its class.
    ZORBEL_ICALL(void(native::Obj, int32_t, int32_t, native::Obj), "OrvanEngine.ComputeShader::SetBuffer(System.Int32,System.Int32,OrvanEngine.ComputeBuffer)")(
        this, kernelIndex, nameID, native::Raw(buffer));
}
void ComputeShader::SetBuffer(int32_t kernelIndex, Ref<System::String> name, Ref<ComputeBuffer> buffer) {
    // The name is looked up on every call, so code that binds often can keep the ID and call the
    // other overload.
    SetBuffer(kernelIndex, Shader::PropertyToID(name), buffer);
}

// The three counts are thread groups, not threads: with a kernel declared as 8 by 8 by 1, counts
// of 4, 4 and 1 run 32 by 32 by 1 threads.
void ComputeShader::Dispatch(int32_t kernelIndex, int32_t threadGroupsX, int32_t threadGroupsY, int32_t threadGroupsZ) {
    ZORBEL_ICALL(void(native::Obj, int32_t, int32_t, int32_t, int32_t),
                 "OrvanEngine.ComputeShader::Dispatch(System.Int32,System.Int32,System.Int32,System.Int32)")(this, kernelIndex, threadGroupsX,
                                                                                                            threadGroupsY, threadGroupsZ);
}

// Overloaded methods are listed with their full signature because the name alone would not say
// which one is meant; a changed parameter list must be changed here too.
ZORBEL_CLASS_BEGIN(ComputeShader, "OrvanEngine", "ComputeShader", CoreModuleImage)
    ZORBEL_METHOD(FindKernel, zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetVector, void (Self::*)(int32_t, Vector4), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetVector, void (Self::*)(Ref<System::String>, Vector4), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTexture, void (Self::*)(int32_t, int32_t, Ref<Texture>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTexture, void (Self::*)(int32_t, Ref<System::String>, Ref<Texture>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetBuffer, void (Self::*)(int32_t, int32_t, Ref<ComputeBuffer>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetBuffer, void (Self::*)(int32_t, Ref<System::String>, Ref<ComputeBuffer>), zorbel::kPublic)
    ZORBEL_METHOD(Dispatch, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
