#pragma once
// The float4 properties of a shader property sheet, as the math helpers read them. The shader
// property sheet implements this; it stays an interface here so the math library does not
// depend on the shader system.
#include "Runtime/Math/Vector4.h"

class ShaderVectorProperties
{
public:
    virtual ~ShaderVectorProperties() = default;
    virtual int GetVectorCount() const = 0;
    // The built-in property index of vector i, or -1 when its name is not a built-in one.
    virtual int GetVectorBuiltinIndex(int i) const = 0;
    virtual Vector4f GetVectorValue(int i) const = 0;
};
