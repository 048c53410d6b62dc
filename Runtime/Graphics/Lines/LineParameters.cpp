/*
 * Holds the look of a line or trail (width, colours, rounding, shadow bias) in a reference-counted
 * block that renderers share with geometry jobs. The line pass retains a block for each job and
 * the job releases it when done, so a block outlives its renderer's hold while workers still read
 * it. Code about to change values goes through Unshare first, which copies a block that others
 * hold. The four Transfer overloads walk the same fields in one order for writing, plain reading,
 * describing the layout and reading older data, so a field added to one belongs in all of them.
 */
#include "Runtime/Graphics/Lines/LineParameters.h"

#include <algorithm>
#include <new>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace line_parameters_detail
{
// The alpha in each colour also goes into a separate key list, since the gradient takes colour and
// alpha keys apart.
void SetTwoKeyGradient(Gradient& gradient, const ColorRGBAf& start, const ColorRGBAf& end)
{
    const GradientColorKey colors[2] = {{start, 0.0f}, {end, 1.0f}};
    const GradientAlphaKey alphas[2] = {{start.a, 0.0f}, {end.a, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
}

// Maps 0..255 to 0..1, so 51 becomes 0.2 and 255 exactly 1.
ColorRGBAf ColorFromBytes(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f);
}
}

LineParameters::LineParameters(MemLabelId memLabel) : label(memLabel)
{
    SetDefaults();
}

// Returns null when the allocation fails. The label is stored in the block because Release must
// free with the same one.
LineParameters* LineParameters::Create(MemLabelId memLabel)
{
    void* memory = ORVAN_MALLOC_ALIGNED(memLabel, sizeof(LineParameters), alignof(LineParameters) < 8 ? 8 : alignof(LineParameters));
    if (memory == nullptr)
        return nullptr;
    return new (memory) LineParameters(memLabel);
}

void LineParameters::Release(LineParameters* params)
{
    if (params == nullptr)
        return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    if (params->referenceCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Pairs with the release decrements of other threads, so their last use of the block happens
    // before it is destroyed.
    std::atomic_thread_fence(std::memory_order_acquire);
    // Copied out first, because the destructor ends the life of the field that the free below
    // needs.
    const MemLabelId memLabel = params->label;
    params->~LineParameters();
    ORVAN_FREE(memLabel, params);
}

// Gives the caller a block it can write to. A sole holder gets its own block back; otherwise the
// caller's reference moves from the shared block to the copy, so the old pointer must be replaced
// by the result.
LineParameters* LineParameters::Unshare(LineParameters* params)
{
    if (params == nullptr || params->referenceCount.load(std::memory_order_acquire) == 1)
        return params;
    LineParameters* copy = Create(params->label);
    // Without memory for a copy the shared block is returned, its reference still held.
    if (copy == nullptr)
        return params;
    copy->CopyValuesFrom(*params);
    Release(params);
    return copy;
}

// Leaves out the label and the reference count, which belong to each block's own allocation and
// holders.
void LineParameters::CopyValuesFrom(const LineParameters& other)
{
    widthMultiplier = other.widthMultiplier;
    widthCurve = other.widthCurve;
    colorGradient = other.colorGradient;
    numCornerVertices = other.numCornerVertices;
    numCapVertices = other.numCapVertices;
    alignment = other.alignment;
    textureMode = other.textureMode;
    shadowBias = other.shadowBias;
    generateLightingData = other.generateLightingData;
}

void LineParameters::SetDefaults()
{
    widthMultiplier = 1.0f;
    // Old keys go first, so the curve ends with a single key of value 1 whatever it held before.
    widthCurve.RemoveKeys(0, widthCurve.GetKeyCount());
    widthCurve.AddKey(Keyframe(0.0f, 1.0f));
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    line_parameters_detail::SetTwoKeyGradient(colorGradient, white, white);
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = 0;
    textureMode = 0;
    shadowBias = 0.5f;
    generateLightingData = false;
}

void LineParameters::Validate()
{
    // Written as "not greater than 0" so that NaN also becomes 0.
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = std::clamp<int32_t>(numCornerVertices, 0, kMaxRoundingVertices);
    numCapVertices = std::clamp<int32_t>(numCapVertices, 0, kMaxRoundingVertices);
    if (!(shadowBias > 0.0f))
        shadowBias = 0.0f;
}

void LineParameters::Transfer(StreamWriteTransfer& transfer)
{
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    TransferAnimationCurveBinaryWrite(widthCurve, transfer);
    TransferGradient(transfer, colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(shadowBias, "shadowBias");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
}

void LineParameters::Transfer(StreamReadTransfer& transfer)
{
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    // A curve that cannot be read marks the whole transfer as failed, while the remaining fields
    // are still read.
    if (!TransferAnimationCurveBinaryRead(widthCurve, transfer))
        transfer.MarkFailed();
    TransferGradient(transfer, colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(shadowBias, "shadowBias");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
}

void LineParameters::Transfer(TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kVersion);
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    // The curve helper gets no field name, so the enclosing node is opened and closed here by
    // hand.
    transfer.BeginField("widthCurve", "AnimationCurve", &widthCurve, 0);
    TransferAnimationCurveTypeTree(widthCurve, transfer);
    transfer.EndField();
    TransferGradient(transfer, colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(shadowBias, "shadowBias");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
}

void LineParameters::Transfer(ConvertingReadTransfer& transfer)
{
    using namespace line_parameters_detail;
    transfer.SetVersion(kVersion);
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    transfer_detail::ReadStoredField(transfer, "widthCurve", "AnimationCurve", [&] { TransferAnimationCurveConvertingRead(widthCurve, transfer); });
    TransferGradient(transfer, colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(shadowBias, "shadowBias");
    transfer.Transfer(generateLightingData, "generateLightingData");
    if (transfer.StoredVersionAtMost(1))
    {
        // Version 1 kept two widths and two colours.
        float startWidth = 1.0f, endWidth = 1.0f;
        ColorRGBA32 startColor(255, 255, 255, 255), endColor(255, 255, 255, 255);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        TransferColorRGBA32(transfer, startColor, "m_StartColor");
        TransferColorRGBA32(transfer, endColor, "m_EndColor");
        const float larger = std::max(startWidth, endWidth);
        // The multiplier is at least 1, so the divisions below never divide by zero. Widths 4 and
        // 1 give multiplier 4 with keys 1 and 0.25; widths 0.5 and 0.2 keep multiplier 1 and
        // become the keys themselves.
        widthMultiplier = larger > 1.0f ? larger : 1.0f;
        widthCurve.RemoveKeys(0, widthCurve.GetKeyCount());
        widthCurve.AddKey(Keyframe(0.0f, startWidth / widthMultiplier));
        widthCurve.AddKey(Keyframe(1.0f, endWidth / widthMultiplier));
        SetTwoKeyGradient(colorGradient, ColorFromBytes(startColor), ColorFromBytes(endColor));
    }
    // Version 1 data passes this test too. A bias of 0 replaces the default 0.5, so lines from
    // such data are not pushed in shadow-caster views.
    if (transfer.StoredVersionAtMost(2))
        shadowBias = 0.0f;
}
