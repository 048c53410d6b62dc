/*
 * Carries a MinMaxGradient through type tree building, converting read, raw stream read and write,
 * and reference remap. The stored order is state, padding, min colour, max colour, max gradient,
 * min gradient: the colours go min first, the gradients max first. The raw read and write have to
 * keep to that order, as the stream holds no names to recover by. The state is read first because
 * it selects between an owned record and a scratch gradient for each stored gradient.
 */
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kMinMaxGradientVersion = 2;
constexpr const char* kChannelNames[] = {"r", "g", "b", "a"};

// Random time counts here as well, since it samples the max gradient, only at a random position.
bool UsesMaxGradient(uint16_t state)
{
    return state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients || state == kMinMaxGradientRandomTime;
}

bool UsesMinGradient(uint16_t state)
{
    return state == kMinMaxGradientTwoGradients;
}

// Relies on gradient.minMaxState already holding the state that was read. A needed record is
// created on the spot; for an unused one the caller's scratch takes the data and is dropped.
Gradient& GradientReadTarget(MinMaxGradient& gradient, bool max, Gradient& scratch)
{
    const bool used = max ? UsesMaxGradient(gradient.minMaxState) : UsesMinGradient(gradient.minMaxState);
    Gradient* record = !used ? nullptr
                       : max ? MinMaxGradientGetOrCreateMaxGradient(gradient)
                             : MinMaxGradientGetOrCreateMinGradient(gradient);
    return record != nullptr ? *record : scratch;
}

// Old data stored the colours packed as one "rgba" word (bytes r, g, b, a); absent is white.
void ReadPackedColor(ConvertingReadTransfer& transfer, const char* name, ColorRGBAf& color)
{
    uint32_t rgba = 0xFFFFFFFFu;
    transfer_detail::ReadStoredField(transfer, name, "ColorRGBA", [&] {
        // Tells a word that came from the data from the white default, so that only the former has
        // its swap undone.
        bool stored = false;
        transfer_detail::ReadStoredValue(transfer, "rgba", "unsigned int", rgba, &stored);
        // The word was reversed as a 32-bit value; the bytes keep their stored order.
        if (stored && transfer.NeedsSwap())
            ConvertingReadTransfer::SwapValue(rgba);
    });
    uint8_t bytes[4];
    // Copying in memory order makes byte 0 red whatever the byte order of the machine. Bytes 255,
    // 128, 0, 255 become about 1, 0.502, 0 and 1.
    __builtin_memcpy(bytes, &rgba, sizeof(bytes));
    for (int c = 0; c < 4; ++c)
        color.GetPtr()[c] = bytes[c] / 255.0f;
}

void ReadColor(ConvertingReadTransfer& transfer, const char* name, ColorRGBAf& color)
{
    transfer_detail::ReadStoredField(transfer, name, "ColorRGBA", [&] {
        for (int c = 0; c < 4; ++c)
            transfer_detail::ReadStoredValue(transfer, kChannelNames[c], "float", color.GetPtr()[c]);
    });
}

void ReadStoredGradient(ConvertingReadTransfer& transfer, const char* name, Gradient& target)
{
    transfer_detail::ReadStoredField(transfer, name, "Gradient", [&] { TransferGradientConvertingRead(target, transfer); });
}
}

void TransferMinMaxGradient(MinMaxGradient& gradient, TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kMinMaxGradientVersion);
    transfer.TransferValue("minMaxState", "UInt16", &gradient.minMaxState, 2, 0);
    transfer.Align();
    for (ColorRGBAf* color : {&gradient.minColor, &gradient.maxColor})
    {
        // The name is picked by comparing addresses, so the loop must run over the members
        // themselves and not over copies.
        transfer.BeginField(color == &gradient.minColor ? "minColor" : "maxColor", "ColorRGBA", color, 0);
        for (int c = 0; c < 4; ++c)
            transfer.TransferValue(kChannelNames[c], "float", color->GetPtr() + c, 4, 0);
        transfer.EndField();
    }
    // A default gradient supplies the shape, so the tree comes out the same whether or not the
    // records exist.
    Gradient defaults;
    for (const char* name : {"maxGradient", "minGradient"})
    {
        transfer.BeginField(name, "Gradient", nullptr, 0);
        GradientTransfer::BuildTypeTree(defaults, transfer);
        transfer.EndField();
    }
}

void TransferMinMaxGradient(MinMaxGradient& gradient, ConvertingReadTransfer& transfer)
{
    transfer.SetVersion(kMinMaxGradientVersion);
    transfer_detail::ReadStoredValue(transfer, "minMaxState", "UInt16", gradient.minMaxState);
    // Version 1 packs each colour into one word, while later data has a float per channel; both
    // use the same field names, so the stored version has to decide.
    if (transfer.StoredVersionAtMost(1))
    {
        ReadPackedColor(transfer, "minColor", gradient.minColor);
        ReadPackedColor(transfer, "maxColor", gradient.maxColor);
    }
    else
    {
        ReadColor(transfer, "minColor", gradient.minColor);
        ReadColor(transfer, "maxColor", gradient.maxColor);
    }
    // Two scratch objects, so that nothing read for an unused max gradient is still there when the
    // min gradient is read.
    Gradient scratch, minScratch;
    ReadStoredGradient(transfer, "maxGradient", GradientReadTarget(gradient, true, scratch));
    ReadStoredGradient(transfer, "minGradient", GradientReadTarget(gradient, false, minScratch));
}

bool TransferMinMaxGradient(MinMaxGradient& gradient, StreamReadTransfer& transfer)
{
    uint16_t state = 0;
    ColorRGBAf colors[2];
    if (!transfer.ReadBytes(&state, sizeof(state)))
        return false;
    transfer.Align();
    // Both colours arrive in one read, which depends on ColorRGBAf being four packed floats and on
    // min being stored before max. Nothing in the gradient changes until this has succeeded.
    if (!transfer.ReadBytes(colors, sizeof(colors)))
        return false;
    gradient.minMaxState = state;
    gradient.minColor = colors[0];
    gradient.maxColor = colors[1];
    Gradient scratch, minScratch;
    // Read even when the state ignores it, because the min gradient's bytes come right after. If
    // this fails the min read is skipped, but the new state and colours stay.
    const bool ok = TransferGradientBinaryRead(GradientReadTarget(gradient, true, scratch), transfer);
    return ok && TransferGradientBinaryRead(GradientReadTarget(gradient, false, minScratch), transfer);
}

void TransferMinMaxGradient(MinMaxGradient& gradient, StreamWriteTransfer& transfer)
{
    transfer.WriteBytes(&gradient.minMaxState, sizeof(gradient.minMaxState));
    transfer.Align();
    transfer.WriteBytes(&gradient.minColor, sizeof(gradient.minColor));
    transfer.WriteBytes(&gradient.maxColor, sizeof(gradient.maxColor));
    const Gradient defaults;
    // A default gradient is written where the state uses none or the record is missing, so a
    // reader finds two gradients in either case.
    const bool max = UsesMaxGradient(gradient.minMaxState) && gradient.maxGradient != nullptr;
    const bool min = UsesMinGradient(gradient.minMaxState) && gradient.minGradient != nullptr;
    TransferGradientBinaryWrite(max ? *gradient.maxGradient : defaults, transfer);
    TransferGradientBinaryWrite(min ? *gradient.minGradient : defaults, transfer);
}

void TransferMinMaxGradient(MinMaxGradient& gradient, ReferenceRemapTransfer&)
{
    // Setting the state it already has changes no value but creates any record that state lacks.
    MinMaxGradientSetState(gradient, gradient.minMaxState);
}

void TransferMinMaxGradientField(MinMaxGradient& gradient, const char* name, TypeTreeBuilderTransfer& transfer)
{
    transfer.BeginField(name, "MinMaxGradient", &gradient, 0);
    TransferMinMaxGradient(gradient, transfer);
    transfer.EndField();
}

void TransferMinMaxGradientField(MinMaxGradient& gradient, const char* name, ConvertingReadTransfer& transfer)
{
    transfer_detail::ReadStoredField(transfer, name, "MinMaxGradient", [&] { TransferMinMaxGradient(gradient, transfer); });
}
