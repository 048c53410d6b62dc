/*
 * Carries the texture-sheet settings through five serialization backends, choosing at compile time
 * what each one needs. Plain values skip the remapping backend, which only has references to
 * visit, while curves and sprites are handed to every backend. Limits are applied between the
 * groups of fields, after the values have passed, so a read leaves the limited values in the
 * module. The order of the calls is the stored order and has to stay the same for reading and
 * writing.
 */
#include <algorithm>
#include <type_traits>

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace uv_transfer_detail
{
constexpr uint32_t kSpeedRangeMetaFlags = 0x200000u;

// The polynomial bit is refreshed after the transfer so that it describes the curve just read and
// not the one held before.
template<class TTransfer>
void TransferSheetCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    MinMaxCurveRefreshPolynomialBit(curve);
}

// A bool is followed by alignment so that the next field starts on a boundary; the converting
// reader has its own routine, and remapping does nothing because a bool holds no reference.
template<class TTransfer>
void TransferSheetBool(bool& value, const char* name, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        transfer.Transfer(value, name);
        transfer.Align();
    }
}

// "sprites": a vector of "SpriteData" holding one "sprite" reference each.
template<class TTransfer>
void TransferSprites(dynamic_array<int32_t>& sprites, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        for (int32_t& sprite : sprites)
            transfer.TransferReference(sprite, 0);
    }
    else if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        // Only the shape of one element is described here, so a local reference stands for it and
        // the list's own entries are not touched.
        transfer.TransferContainer("sprites", "vector", &sprites, 0, [&transfer]() {
            int32_t sprite = 0;
            transfer.BeginField("data", "SpriteData", nullptr, 0);
            TransferPPtr(transfer, sprite, "sprite", "PPtr<Object>");
            transfer.EndField();
        });
    }
    else if constexpr (std::is_same_v<TTransfer, StreamWriteTransfer>)
    {
        int32_t count = int32_t(sprites.size());
        transfer.Transfer(count, "size");
        for (int32_t& sprite : sprites)
            TransferPPtr(transfer, sprite, "sprite", "PPtr<Object>");
        transfer.Align();
    }
    else if constexpr (std::is_same_v<TTransfer, StreamReadTransfer>)
    {
        int32_t count = 0;
        transfer.Transfer(count, "size");
        // The count is checked before anything is allocated. At 12 bytes an element, a count of
        // 100 needs 1200 bytes left in the stream; with fewer, or with a negative count, the
        // transfer is marked failed and the list keeps its old contents.
        if (count < 0 || size_t(count) * 12 > transfer.GetCachedReader().BytesLeft())
        {
            transfer.MarkFailed();
            return;
        }
        sprites.resize_initialized(size_t(count), 0);
        for (int32_t& sprite : sprites)
            TransferPPtr(transfer, sprite, "sprite", "PPtr<Object>");
        transfer.Align();
    }
    else
    {
        int32_t count = 0;
        // Data without this field leaves the list as it was, so the defaults survive.
        if (transfer.BeginField("sprites", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        if (transfer.BeginArray("Array", "Array", count) && count >= 0)
        {
            // An element stored without a sprite refers to nothing, not to what the list held.
            sprites.clear();
            sprites.resize_initialized(size_t(count), 0);
            for (int32_t i = 0; i < count; ++i)
            {
                // The reader has to be told which element is current before its fields are looked
                // up.
                transfer.SetArrayElementIndex(i);
                if (transfer.BeginField("data", "SpriteData", true) != ConvertingReadTransfer::kFieldAbsent)
                {
                    TransferPPtr(transfer, sprites[size_t(i)], "sprite", "PPtr<Object>");
                    transfer.EndField();
                }
            }
            transfer.EndArray();
        }
        transfer.EndField();
    }
}
}

template<class TTransfer>
void UVModule::Transfer(TTransfer& transfer)
{
    using namespace uv_transfer_detail;
    constexpr bool kPlain = !std::is_same_v<TTransfer, ReferenceRemapTransfer>;
    TransferEnabled(enabled, transfer);
    if constexpr (kPlain)
    {
        transfer.Transfer(mode, "mode");
        transfer.Transfer(timeMode, "timeMode");
        transfer.Transfer(fps, "fps");
    }
    // The limits stand outside the kPlain blocks and so run for every backend: a mode of 5 becomes
    // 1, a timeMode of -3 becomes 0.
    mode = std::clamp(mode, 0, 1);
    timeMode = std::clamp(timeMode, 0, 2);
    fps = ClampStoredFloat(fps, 0.0001f, 100000.0f);
    TransferSheetCurve(frameOverTime, "frameOverTime", transfer);
    TransferSheetCurve(startFrame, "startFrame", transfer);
    if constexpr (kPlain)
    {
        TransferVector2f(transfer, speedRange, "speedRange", kSpeedRangeMetaFlags);
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(uvChannelMask, "uvChannelMask");
    }
    speedRange.x = speedRange.x <= 0.0f ? 0.0f : speedRange.x;
    speedRange.y = speedRange.y <= 0.0f ? 0.0f : speedRange.y;
    // Only the lower limit is applied here, so a stored 4000 is kept; UVModuleSheetLayout caps it
    // at 1023 when it derives the layout.
    tilesX = tilesX <= 0 ? 1 : tilesX;
    tilesY = tilesY <= 0 ? 1 : tilesY;
    animationType = std::clamp(animationType, 0, 1);
    // Written so that NaN becomes 1 too.
    cycles = cycles >= 1.0f ? cycles : 1.0f;
    TransferSheetBool(randomRow, "randomRow", transfer);
    TransferSprites(sprites, transfer);
    if constexpr (kPlain)
    {
        transfer.Transfer(flipU, "flipU");
        transfer.Transfer(flipV, "flipV");
    }
}

// The template body is visible only in this source file, so every backend used elsewhere must be
// instantiated here or its callers will not link.
template void UVModule::Transfer(TypeTreeBuilderTransfer&);
template void UVModule::Transfer(ConvertingReadTransfer&);
template void UVModule::Transfer(StreamReadTransfer&);
template void UVModule::Transfer(StreamWriteTransfer&);
template void UVModule::Transfer(ReferenceRemapTransfer&);
