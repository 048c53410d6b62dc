/*
 * Carries script calls on materials, compute shaders, compute buffers, property blocks and shader
 * lookup over to the engine's objects. A call resolves the managed wrapper to its native object,
 * converts the arguments (name IDs, struct pointers, managed strings and arrays) and passes them
 * on. Two kinds of wrapper are in play: engine objects, resolved by RequireEngineObject or
 * LiveOrNull, and compute buffers, whose native pointer is read from the managed object itself.
 * SetPass also records the material's shader and pass state, which immediate drawing through
 * GL.Begin depends on.
 */
#include "Runtime/Mono/Bindings/MaterialBindings.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Mono/ShaderPropertyBindings.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
Material& MaterialSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Material>(self);
}

// A script's name ID is the index of the name itself, so it is stored as it comes, with no lookup
// and no range check.
FastPropertyName PropertyFromID(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// An optional engine-object argument: null for a null or destroyed wrapper.
template<class T>
T* LiveOrNull(ScriptingObjectRef wrapper)
{
    // The dynamic_cast also gives null for a live object of another type, so a wrapper of the
    // wrong class counts as none.
    return wrapper != nullptr ? dynamic_cast<T*>(GetCachedPtr(wrapper)) : nullptr;
}

// The managed object exists already; this makes the native material and ties the two together.
// When no material comes back, self is left unattached.
void Material_CreateWithShader(ScriptingObjectRef self, ScriptingObjectRef shader)
{
    Shader* source = RequireEngineObjectArgument<Shader>(shader, "shader");
    if (Material* material = CreateMaterialForShader(source, 0))
        AttachManagedWrapper(self, material);
}

void Material_CreateWithMaterial(ScriptingObjectRef self, ScriptingObjectRef source)
{
    Material* original = RequireEngineObjectArgument<Material>(source, "source");
    if (Material* material = CreateMaterialCopy(original, 0))
        AttachManagedWrapper(self, material);
}

// Logs the error but still makes a material, using the shader of the default material, so the
// script's object gets a native side. Without a default material, CreateMaterialForShader is given
// a null shader.
void Material_CreateWithString(ScriptingObjectRef self)
{
    ErrorString("Trying to create a material from string - this is no longer supported.");
    Material* fallback = GetDefaultMaterialOrStandard();
    if (Material* material = CreateMaterialForShader(fallback != nullptr ? fallback->GetShader() : nullptr, 0))
        AttachManagedWrapper(self, material);
}

ScriptingObjectRef Material_get_shader(ScriptingObjectRef self)
{
    // Falls back to the default shader, so a script that has set the shader to null may still read
    // one here.
    return WrapperOrNull(MaterialSelf(self).GetShaderOrDefault());
}

// A destroyed shader counts as none: the material is left without a shader reference.
void Material_set_shader(ScriptingObjectRef self, ScriptingObjectRef shader)
{
    MaterialSelf(self).SetShader(LiveOrNull<Shader>(shader));
}

bool Material_HasProperty(ScriptingObjectRef self, int32_t nameID)
{
    return MaterialSelf(self).HasProperty(PropertyFromID(nameID));
}

void Material_set_renderQueue(ScriptingObjectRef self, int32_t queue)
{
    Material& material = MaterialSelf(self);
    // Setting the queue the material already has is skipped, which spares it a needless change.
    if (material.GetCustomRenderQueue() != queue)
        material.SetCustomRenderQueue(queue);
}

void Material_EnableKeyword(ScriptingObjectRef self, ScriptingStringPtr keyword)
{
    // The material is resolved before the keyword is converted, so a bad self ends the call first.
    Material& material = MaterialSelf(self);
    ManagedStringArg name(keyword);
    material.EnableKeyword(name.Str());
}

void Material_DisableKeyword(ScriptingObjectRef self, ScriptingStringPtr keyword)
{
    Material& material = MaterialSelf(self);
    ManagedStringArg name(keyword);
    material.DisableKeyword(name.Str());
}

void Material_SetShaderKeywords(ScriptingObjectRef self, ScriptingObjectRef keywords)
{
    Material& material = MaterialSelf(self);
    dynamic_array<ScriptingObjectRef> entries =
        BorrowManagedArray<ScriptingObjectRef>(reinterpret_cast<ScriptingArrayPtr>(keywords));
    dynamic_array<core::string> names(kMemTempAlloc);
    names.reserve(entries.size());
    // A null entry becomes an empty string instead of being dropped, so names keeps the length and
    // order of the script's array.
    for (ScriptingObjectRef entry : entries)
        names.push_back(entry != nullptr ? ManagedStringToUtf8(AsScriptingString(entry)) : core::string(kMemString));
    material.SetShaderKeywords(names);
}

void Material_SetFloatImpl(ScriptingObjectRef self, int32_t nameID, float value)
{
    MaterialSelf(self).SetFloat(PropertyFromID(nameID), value);
}

// The struct arrives by address, as for the other calls registered with an _Injected name, so
// value must point at a whole ColorRGBAf.
void Material_SetColorImpl(ScriptingObjectRef self, int32_t nameID, const void* value)
{
    MaterialSelf(self).SetColor(PropertyFromID(nameID), ReadValueArg<ColorRGBAf>(value));
}

void Material_SetMatrixImpl(ScriptingObjectRef self, int32_t nameID, const void* value)
{
    MaterialSelf(self).SetMatrix(PropertyFromID(nameID), ReadValueArg<Matrix4x4f>(value));
}

// A null or destroyed texture clears the property.
void Material_SetTextureImpl(ScriptingObjectRef self, int32_t nameID, ScriptingObjectRef texture)
{
    MaterialSelf(self).SetTexture(PropertyFromID(nameID), LiveOrNull<Texture>(texture));
}

ScriptingObjectRef Material_GetTextureImpl(ScriptingObjectRef self, int32_t nameID)
{
    return WrapperOrNull(MaterialSelf(self).GetTexture(PropertyFromID(nameID)));
}

void Material_GetTextureScaleAndOffsetImpl(ScriptingObjectRef self, int32_t nameID, void* result)
{
    WriteValueResult(result, MaterialSelf(self).GetTextureScaleAndOffset(PropertyFromID(nameID)));
}

void Material_SetTextureOffsetImpl(ScriptingObjectRef self, int32_t nameID, const void* offset)
{
    MaterialSelf(self).SetTextureOffset(PropertyFromID(nameID), ReadValueArg<Vector2f>(offset));
}

// A pass that asks for soft vegetation is not set up while the current quality level has it off.
bool PassNeedsSoftVegetationOff(const Material& material, int32_t pass)
{
    // Looks at the default shader when the material has none of its own, the same choice
    // get_shader makes.
    const Shader* shader = material.GetShaderOrDefault();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    // A negative index or one past the list means there is no active subshader to ask. The answer
    // is then false, and SetPass goes on to apply the pass.
    if (runtime == nullptr || runtime->activeSubShader < 0 || static_cast<size_t>(runtime->activeSubShader) >= runtime->subShaders.size())
        return false;
    const SubShader* subShader = runtime->subShaders[static_cast<size_t>(runtime->activeSubShader)];
    // SetPass has checked the index against GetPassCount, not against this subshader's list, so it
    // is tested again before the list is read.
    if (subShader == nullptr || static_cast<size_t>(pass) >= subShader->passes.size() || subShader->passes[static_cast<size_t>(pass)] == nullptr ||
        (subShader->passes[static_cast<size_t>(pass)]->options & kPassOptionSoftVegetation) == 0)
        return false;
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // Missing quality settings count as soft vegetation being off, so a pass that asks for it is
    // refused then too.
    return level == nullptr || !level->softVegetation;
}

// Sets up one pass for immediate drawing and tells the script whether that worked. The two early
// exits return before the pass state is recorded, so GL.Begin keeps the state of the previous
// SetPass; once a pass has been applied its state is recorded, failed or not.
bool Material_SetPass(ScriptingObjectRef self, int32_t pass)
{
    Material& material = MaterialSelf(self);
    const int32_t passCount = material.GetPassCount();
    // Valid passes run from 0 to passCount - 1: with 2 passes, pass 2 is refused. This logs an
    // error against the material and answers false, and raises no exception.
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringObject(FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                              material.GetName(), passCount)
                              .c_str(),
            material.GetInstanceID());
        return false;
    }
    if (PassNeedsSoftVegetationOff(material, pass))
        return false;
    // This is the material's own shader, without the fallback to the default one; a material that
    // has none is recorded under ID 0.
    const Shader* shader = material.GetShader();
    const int32_t passState = ApplyMaterialPass(&material, pass, GetSharedPassContext(), 0);
    // GL.Begin draws with what this pass set up.
    SetLastSetPassState(shader != nullptr ? shader->GetInstanceID() : 0, passState);
    // -1 stands for a failed set-up; other values, 0 among them, count as success.
    return passState != -1;
}

ComputeBuffer* ComputeBufferOrNull(ScriptingObjectRef wrapper)
{
    // The native pointer is the first field of the managed object, directly after the object
    // header. A field placed ahead of it in the managed class would make this read the wrong
    // bytes. A null wrapper and a null field give the same answer.
    return wrapper != nullptr ? *reinterpret_cast<ComputeBuffer* const*>(reinterpret_cast<const uint8_t*>(wrapper) + kScriptingObjectHeaderSize) : nullptr;
}

// A null wrapper or a released buffer clears the property.
void Material_SetBufferImpl(ScriptingObjectRef self, int32_t nameID, ScriptingObjectRef buffer)
{
    Material& material = MaterialSelf(self);
    const ComputeBuffer* native = ComputeBufferOrNull(buffer);
    material.SetBufferObject(PropertyFromID(nameID), native);
}

ComputeShader& ComputeShaderSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<ComputeShader>(self);
}

// Kernels are looked up by name ID, so the string is first turned into one just as a property name
// is. A negative index means there is no such kernel; the message gets its text back from the ID.
int32_t ComputeShader_FindKernel(ScriptingObjectRef self, ScriptingStringPtr name)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    const FastPropertyName kernelName = PropertyFromID(Shader_PropertyToID(name));
    const int32_t kernel = shader.FindKernel(kernelName);
    if (kernel < 0)
        RaiseManagedException(CreateArgumentException("Kernel '%s' not found.", GetFastPropertyNameString(kernelName)));
    return kernel;
}

void ComputeShader_SetVector_Injected(ScriptingObjectRef self, int32_t nameID, const void* value)
{
    // The pointer is passed on with its size, so value must cover sizeof(Vector4f) bytes.
    ComputeShaderSelf(self).SetValue(PropertyFromID(nameID), sizeof(Vector4f), value, false);
}

void ComputeShader_SetTexture(ScriptingObjectRef self, int32_t kernel, int32_t nameID, ScriptingObjectRef texture, int32_t mipLevel)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    Texture* native = RequireEngineObjectArgument<Texture>(texture, "texture");
    // Both checks are made before anything is raised; a bad kernel index is the one reported.
    ScriptingExceptionPtr exception = nullptr;
    // With 4 mips, levels 0 to 3 pass and level 4 is refused.
    if (mipLevel < 0 || mipLevel >= native->GetMipCount())
    {
        exception = CreateArgumentException(COMPUTE_MIP_OUT_OF_RANGE_FORMAT, mipLevel,
            static_cast<int>(native->GetTextureID()), native->GetMipCount());
        // Level 0 takes its place so that, with a good kernel, the texture is still bound before
        // the exception is raised.
        mipLevel = 0;
    }
    if (kernel < 0 || kernel >= shader.GetKernelCount())
        exception = CreateArgumentException("Invalid kernelIndex (%d) passed, must be non-negative less than %d.", kernel, shader.GetKernelCount());
    else
        shader.SetTexture(kernel, PropertyFromID(nameID), native->GetTextureID(), static_cast<int32_t>(native->GetDimension()), mipLevel, false,
            !native->IsRandomWriteEnabled());
    if (exception != nullptr)
        RaiseManagedException(exception);
}

void ComputeShader_SetBuffer(ScriptingObjectRef self, int32_t kernel, int32_t nameID, ScriptingObjectRef buffer)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    const ComputeBuffer* native = ComputeBufferOrNull(buffer);
    // A missing buffer is an error here, whereas Material's SetBufferImpl takes it as a request to
    // clear, because the buffer's ID is read next.
    if (native == nullptr)
        RaiseManagedException(CreateArgumentNullException("buffer"));
    shader.SetBuffer(kernel, PropertyFromID(nameID), native->GetBufferID(), false);
}

void ComputeShader_Dispatch(ScriptingObjectRef self, int32_t kernel, int32_t groupsX, int32_t groupsY, int32_t groupsZ)
{
    ComputeShaderSelf(self).Dispatch(kernel, groupsX, groupsY, groupsZ, nullptr);
}

// Makes the native buffer and returns its address as the handle. It lives until
// ComputeBuffer_DestroyBuffer deletes it, and both must name the same memory label, kMemGfxDevice.
intptr_t ComputeBuffer_InitBuffer(int32_t count, int32_t stride, int32_t type)
{
    // Going through uint32_t first makes the widening zero-extend, so the upper 32 bits of count
    // and stride are clear.
    auto* buffer = ORVAN_NEW(ComputeBuffer, kMemGfxDevice, uint64_t(uint32_t(count)), uint64_t(uint32_t(stride)), uint32_t(type));
    return reinterpret_cast<intptr_t>(buffer);
}

// A released buffer (or none) has nothing left to destroy.
void ComputeBuffer_DestroyBuffer(ScriptingObjectRef self)
{
    if (ComputeBuffer* buffer = ComputeBufferOrNull(self))
        ORVAN_DELETE(buffer, kMemGfxDevice);
}

// Copies count elements of a managed array into the buffer. The managed range is checked first,
// then the signs of bufferStart and elementSize, then the buffer validates its own side and gives
// the byte count; nothing is written until all of that has passed. Both start indexes count in
// elements, not bytes.
void ComputeBuffer_InternalSetData(ScriptingObjectRef self, ScriptingObjectRef data, int32_t managedStart, int32_t bufferStart, int32_t count,
    int32_t elementSize)
{
    // The native buffer is required here, whereas DestroyBuffer accepts a wrapper without one.
    ComputeBuffer* buffer = static_cast<ComputeBuffer*>(RequireNativeHandle(self));
    auto* array = reinterpret_cast<ScriptingArrayPtr>(data);
    if (array == nullptr)
        RaiseManagedException(CreateArgumentNullException("data"));
    // The managed range must lie inside the array; the buffer's own checks cover the rest.
    const size_t length = GetScriptingArrayLength(array);
    // Written as a subtraction so that no sum can overflow: with length 10 and managedStart 8,
    // count may be at most 10 - 8 = 2. The test of managedStart against length must come first, or
    // the unsigned subtraction could wrap round to a huge number.
    if (managedStart < 0 || count < 0 || size_t(managedStart) > length || size_t(count) > length - size_t(managedStart))
        RaiseManagedException(CreateArgumentException("ComputeBuffer.SetData() : Accessing %d elements at index %d of an array of %d elements.", count,
            managedStart, int(length)));
    // These are widened to uint64_t below, where a negative value would turn into an enormous one.
    if (bufferStart < 0 || elementSize <= 0)
        RaiseManagedException(CreateArgumentException("ComputeBuffer.SetData() : Bad start index %d or element size %d.", bufferStart, elementSize));
    core::string error(kMemString);
    const uint64_t bytes = buffer->ValidateSetData(uint64_t(bufferStart), uint64_t(count), uint64_t(elementSize), "ComputeBuffer.SetData()", error);
    // Zero bytes has two meanings: a refusal, with the reason in error, or nothing to copy, in
    // which case the call ends quietly.
    if (bytes == 0)
    {
        // The reason is passed as an argument to "%s", so a percent sign in it is not read as a
        // format.
        if (!error.empty())
            RaiseManagedException(CreateArgumentException("%s", error.c_str()));
        return;
    }
    // Starts from element 0 and steps managedStart elements on: index 3 with 16-byte elements
    // begins 48 bytes in. The buffer's offset below is scaled the same way.
    const auto* source = static_cast<const uint8_t*>(ScriptingArrayElementAddress(array, 0, size_t(elementSize))) + size_t(managedStart) * size_t(elementSize);
    buffer->SetData(source, bytes, uint64_t(bufferStart) * uint64_t(elementSize));
}

// One reference of the block's property sheet; the last one destroys it.
void MaterialPropertyBlock_DestroyImpl(intptr_t handle)
{
    // A zero handle is skipped, so a block without a native sheet can be destroyed without harm.
    if (handle != 0)
        reinterpret_cast<ShaderPropertySheet*>(handle)->Release();
}

ScriptingObjectRef Shader_Find(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    // A missing mapper or a null name gives the script null, with no exception raised.
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    ManagedStringArg text(name);
    return WrapperOrNull(mapper->FindShader(text.Str()));
}
}

// The strings must match the managed declarations, while the function names need not:
// SetColorImpl_Injected is served by Material_SetColorImpl. The suffix marks calls here that pass
// a struct by address. Shader_PropertyToID is not defined here but comes from an included header,
// and FindKernel uses it as well.
void RegisterMaterialBindings()
{
    RegisterInternalCall("OrvanEngine.Material::CreateWithShader", &Material_CreateWithShader);
    RegisterInternalCall("OrvanEngine.Material::CreateWithMaterial", &Material_CreateWithMaterial);
    RegisterInternalCall("OrvanEngine.Material::CreateWithString", &Material_CreateWithString);
    RegisterInternalCall("OrvanEngine.Material::get_shader", &Material_get_shader);
    RegisterInternalCall("OrvanEngine.Material::set_shader", &Material_set_shader);
    RegisterInternalCall("OrvanEngine.Material::HasProperty", &Material_HasProperty);
    RegisterInternalCall("OrvanEngine.Material::set_renderQueue", &Material_set_renderQueue);
    RegisterInternalCall("OrvanEngine.Material::EnableKeyword", &Material_EnableKeyword);
    RegisterInternalCall("OrvanEngine.Material::DisableKeyword", &Material_DisableKeyword);
    RegisterInternalCall("OrvanEngine.Material::SetShaderKeywords", &Material_SetShaderKeywords);
    RegisterInternalCall("OrvanEngine.Material::SetFloatImpl", &Material_SetFloatImpl);
    RegisterInternalCall("OrvanEngine.Material::SetColorImpl_Injected", &Material_SetColorImpl);
    RegisterInternalCall("OrvanEngine.Material::SetMatrixImpl_Injected", &Material_SetMatrixImpl);
    RegisterInternalCall("OrvanEngine.Material::SetTextureImpl", &Material_SetTextureImpl);
    RegisterInternalCall("OrvanEngine.Material::GetTextureImpl", &Material_GetTextureImpl);
    RegisterInternalCall("OrvanEngine.Material::GetTextureScaleAndOffsetImpl_Injected", &Material_GetTextureScaleAndOffsetImpl);
    RegisterInternalCall("OrvanEngine.Material::SetTextureOffsetImpl_Injected", &Material_SetTextureOffsetImpl);
    RegisterInternalCall("OrvanEngine.Material::SetPass", &Material_SetPass);
    RegisterInternalCall("OrvanEngine.Material::SetBufferImpl", &Material_SetBufferImpl);
    RegisterInternalCall("OrvanEngine.MaterialPropertyBlock::DestroyImpl", &MaterialPropertyBlock_DestroyImpl);
    RegisterInternalCall("OrvanEngine.ComputeShader::FindKernel", &ComputeShader_FindKernel);
    RegisterInternalCall("OrvanEngine.ComputeShader::SetVector_Injected", &ComputeShader_SetVector_Injected);
    RegisterInternalCall("OrvanEngine.ComputeShader::SetTexture", &ComputeShader_SetTexture);
    RegisterInternalCall("OrvanEngine.ComputeShader::SetBuffer", &ComputeShader_SetBuffer);
    RegisterInternalCall("OrvanEngine.ComputeShader::Dispatch", &ComputeShader_Dispatch);
    RegisterInternalCall("OrvanEngine.ComputeBuffer::InitBuffer", &ComputeBuffer_InitBuffer);
    RegisterInternalCall("OrvanEngine.ComputeBuffer::DestroyBuffer", &ComputeBuffer_DestroyBuffer);
    RegisterInternalCall("OrvanEngine.ComputeBuffer::InternalSetData", &ComputeBuffer_InternalSetData);
    RegisterInternalCall("OrvanEngine.Shader::Find", &Shader_Find);
    RegisterInternalCall("OrvanEngine.Shader::PropertyToID", &Shader_PropertyToID);
}
