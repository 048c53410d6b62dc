/*
 * Builds the whole state out of one small value type, a float paired with a property name, which
 * blend, stencil and vector values nest. Transfer calls run from the state down to that type, and
 * their order fixes the stored layout for reading and writing alike. Enumerations, masks and
 * switches are held as floats too, so that a material property can stand in for them. States
 * stored as version 1 take an extra step that only the converting reader compiles and runs.
 */
#pragma once
// The stored fixed-function render state of a pass. Every state value is a fixed number plus the
// name of a material property that may give the value instead; the name is held as a property
// name handle (stored as its text, "<noninit>" for a handle never read).
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Shaders/FastPropertyNameTransfer.h"
#include "Runtime/Shaders/SerializedTagMap.h"

// Shared by the float and vector values, which both call it last, so the name follows the numbers
// in the stored layout. The test is on the exact transfer type and is made at compile time, so the
// reference walk never instantiates the name transfer.
template<class TTransfer>
void TransferSerializedStateName(TTransfer& transfer, FastPropertyName& name)
{
    // A name refers to no object: the reference walk has nothing to visit.
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferFastPropertyName(transfer, name, "name");
}

struct SerializedShaderFloatValue
{
    float val = 0.0f;
    FastPropertyName name;

    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(val, "val");
        TransferSerializedStateName(transfer, name);
    }

    // Floats are compared exactly: 0 equals -0, while a NaN makes a value unequal even to itself,
    // and so also the state that holds it.
    bool operator==(const SerializedShaderFloatValue&) const = default;
};

struct SerializedShaderRTBlendState
{
    // The braces fill val and then name in declaration order, so reordering the fields of the
    // float value would break these initialisers. Source factors start at 1 and destination
    // factors at 0.
    SerializedShaderFloatValue srcBlend{1.0f, {}};
    SerializedShaderFloatValue destBlend;
    SerializedShaderFloatValue srcBlendAlpha{1.0f, {}};
    SerializedShaderFloatValue destBlendAlpha;
    SerializedShaderFloatValue blendOp;
    SerializedShaderFloatValue blendOpAlpha;
    // 15 is 8 + 4 + 2 + 1, the four lowest bits set, kept as a float like the other state values.
    SerializedShaderFloatValue colMask{15.0f, {}};

    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(destBlend, "destBlend");
        transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
        transfer.Transfer(destBlendAlpha, "destBlendAlpha");
        transfer.Transfer(blendOp, "blendOp");
        transfer.Transfer(blendOpAlpha, "blendOpAlpha");
        transfer.Transfer(colMask, "colMask");
    }

    bool operator==(const SerializedShaderRTBlendState&) const = default;
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass;
    SerializedShaderFloatValue fail;
    SerializedShaderFloatValue zFail;
    SerializedShaderFloatValue comp;

    static const char* GetTypeString() { return "SerializedStencilOp"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(pass, "pass");
        transfer.Transfer(fail, "fail");
        transfer.Transfer(zFail, "zFail");
        transfer.Transfer(comp, "comp");
    }

    bool operator==(const SerializedStencilOp&) const = default;
};

// A colour or vector whose one name refers to a property for all four components.
struct SerializedShaderVectorValue
{
    // Each component is a complete float value with a name of its own, so one vector stores four
    // numbers and five names, and equality looks at all of them.
    SerializedShaderFloatValue x;
    SerializedShaderFloatValue y;
    SerializedShaderFloatValue z;
    SerializedShaderFloatValue w;
    FastPropertyName name;

    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
        TransferSerializedStateName(transfer, name);
    }

    bool operator==(const SerializedShaderVectorValue&) const = default;
};

// Sizes both the blend array and the table of its field names, and so is part of the stored
// layout. Raising it without adding names would leave null entries in that table; lowering it
// would give the table too many initialisers to compile.
constexpr int kSerializedRenderTargetCount = 8;

struct SerializedShaderState
{
    core::string name;
    SerializedShaderRTBlendState rtBlend[kSerializedRenderTargetCount];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zClip;
    SerializedShaderFloatValue zTest;
    SerializedShaderFloatValue zWrite;
    SerializedShaderFloatValue culling;
    SerializedShaderFloatValue offsetFactor;
    SerializedShaderFloatValue offsetUnits;
    SerializedShaderFloatValue alphaToMask;
    SerializedStencilOp stencilOp;
    SerializedStencilOp stencilOpFront;
    SerializedStencilOp stencilOpBack;
    SerializedShaderFloatValue stencilReadMask;
    SerializedShaderFloatValue stencilWriteMask;
    SerializedShaderFloatValue stencilRef;
    SerializedShaderFloatValue fogStart;
    SerializedShaderFloatValue fogEnd;
    SerializedShaderFloatValue fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap tags;
    int32_t lod = 0;
    bool lighting = false;

    static const char* GetTypeString() { return "SerializedShaderState"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // Version 2 is the layout with one blend state per render target; the check for stored
        // version 1 further down depends on this distinction.
        transfer.SetVersion(2);
        transfer.Transfer(name, "m_Name");
        static constexpr const char* kRTBlendFieldNames[kSerializedRenderTargetCount] = {
            "rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3", "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
        // The targets are stored as eight separately named fields, not as an array, so no element
        // count is written and entry i must keep its own name.
        for (int i = 0; i < kSerializedRenderTargetCount; ++i)
            transfer.Transfer(rtBlend[i], kRTBlendFieldNames[i]);
        transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
        transfer.Align();
        // The helper accepts only a ConvertingReadTransfer, so the branch has to be discarded at
        // compile time for other transfer types. It comes after the current blend fields so that
        // what it sets is not overwritten by them.
        if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        {
            if (transfer.StoredVersionIs(1))
                ReadVersion1Blend(transfer);
        }
        transfer.Transfer(zClip, "zClip");
        transfer.Transfer(zTest, "zTest");
        transfer.Transfer(zWrite, "zWrite");
        transfer.Transfer(culling, "culling");
        transfer.Transfer(offsetFactor, "offsetFactor");
        transfer.Transfer(offsetUnits, "offsetUnits");
        transfer.Transfer(alphaToMask, "alphaToMask");
        transfer.Transfer(stencilOp, "stencilOp");
        transfer.Transfer(stencilOpFront, "stencilOpFront");
        transfer.Transfer(stencilOpBack, "stencilOpBack");
        transfer.Transfer(stencilReadMask, "stencilReadMask");
        transfer.Transfer(stencilWriteMask, "stencilWriteMask");
        transfer.Transfer(stencilRef, "stencilRef");
        transfer.Transfer(fogStart, "fogStart");
        transfer.Transfer(fogEnd, "fogEnd");
        transfer.Transfer(fogDensity, "fogDensity");
        transfer.Transfer(fogColor, "fogColor");
        transfer.Transfer(fogMode, "fogMode");
        transfer.Transfer(gpuProgramID, "gpuProgramID");
        transfer.Transfer(tags, "m_Tags");
        transfer.Transfer(lod, "m_LOD");
        transfer.Transfer(lighting, "lighting");
        // Pads after the lone bool that ends the state, so the next field of the pass starts
        // aligned.
        transfer.Align();
    }

    // Can be defaulted because no member is a dynamic array; the eight blend states are compared
    // element by element, and a field added to the struct is included without further work.
    bool operator==(const SerializedShaderState& other) const = default;

private:
    // Version-1 states stored one blend state for the whole pass, as top-level fields; it becomes
    // the first render target's, and blending is no longer separate.
    void ReadVersion1Blend(ConvertingReadTransfer& transfer)
    {
        // Calls the blend state's own Transfer instead of passing it to the transfer under a field
        // name. No nested level is opened, so srcBlend, destBlend and the others are looked up
        // directly among the fields of the pass state, where version 1 kept them.
        rtBlend[0].Transfer(transfer);
        // Set after the current field was transferred, so it replaces whatever value that left
        // behind.
        rtSeparateBlend = false;
    }
};
