/*
 * Collects channel bindings, checking each pair against the accepted combinations when asked to.
 * The channels list holds one source per target, while sourceMap gathers a bit for each source
 * ever bound, so the two can differ after a rebind.
 */
#include <cstdio>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/SerializedBindChannels.h"
#include "Runtime/Shaders/ShaderErrors.h"

static uint32_t SourceBit(int32_t source)
{
    // The unsigned remainder keeps the shift in range for unchecked sources: -1 becomes
    // 4294967295, whose remainder 31 selects the top bit.
    return 1u << (static_cast<uint32_t>(source) % 32u);
}

static bool IsKnownChannelBinding(int32_t source, int32_t target)
{
    if (source < 0 || source >= kShaderChannelCount)
        return false;
    if ((source == 0 && target == 0) || target == -1 || (target >= 13 && target <= 28))
        return true;
    if (source == target && source >= 1 && source <= 3)
        return true;
    return source >= 4 && source <= 11 && target >= 4 && target <= 12;
}

bool IsValidChannelBinding(int32_t source, int32_t target, ShaderErrors& errors)
{
    if (IsKnownChannelBinding(source, target))
        return true;
    char message[64];
    std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
    AddShaderError(errors, core::string(message), 0, false);
    return false;
}

void ParserBindChannels::Bind(int32_t source, int32_t target, bool validate, ShaderErrors& errors)
{
    if (validate && !IsValidChannelBinding(source, target, errors))
        return;
    // Target -1 adds no channel yet still marks its source in sourceMap. Rebinding target 4 from
    // source 4 to 5 leaves one channel, but sourceMap keeps bits 4 and 5 (48) where
    // GetBoundSourceMask gives 32.
    if (target != -1)
    {
        ShaderBindChannel* existing = nullptr;
        for (ShaderBindChannel& channel : channels)
        {
            if (channel.target == target)
            {
                existing = &channel;
                break;
            }
        }
        if (existing != nullptr)
            existing->source = source;
        else
            channels.push_back(ShaderBindChannel{source, target});
    }
    sourceMap = static_cast<int32_t>(static_cast<uint32_t>(sourceMap) | SourceBit(source));
}

uint32_t ParserBindChannels::GetBoundSourceMask() const
{
    uint32_t mask = 0;
    for (const ShaderBindChannel& channel : channels)
    {
        if (channel.target != -1)
            mask |= SourceBit(channel.source);
    }
    return mask;
}
