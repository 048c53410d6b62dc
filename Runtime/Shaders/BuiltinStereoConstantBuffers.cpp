// Registers the names of the built-in stereo constant buffers once the property-name registry runs.
#include "Runtime/Shaders/BuiltinStereoConstantBuffers.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/StereoConstantBuffers.h"
#include "Runtime/Shaders/FastPropertyName.h"

void RegisterBuiltinStereoConstantBuffers()
{
    StereoConstantBufferRecord* records = GetBuiltinStereoConstantBuffers();
    for (int i = 0; i < kBuiltinStereoConstantBufferCount; ++i)
    {
        FastPropertyName name;
        InitFastPropertyName(name, GetBuiltinStereoConstantBufferName(i));
        records[i].name = name.index;
        records[i].size = GetBuiltinStereoConstantBufferSize(i);
    }
}

namespace
{
void RegisterCallback(void*)
{
    RegisterBuiltinStereoConstantBuffers();
}

// After the registry itself (default order).
RuntimeInitRegistration s_StereoBuffersInit(&RegisterCallback, nullptr, kRuntimeInitOrderAfterDefault);
}
