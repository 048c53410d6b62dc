#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
namespace cbexec
{
constexpr uint32_t kNoPreviousCommand = 50;

template<class T>
T ReadAt(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

bool IsComputeKind(uint32_t kind)
{
    return kind >= static_cast<uint32_t>(CommandKind::SetComputeValueParam) && kind <= static_cast<uint32_t>(CommandKind::CopyCounterValue);
}

// A variable kind's payload size: its head plus count elements; the count is the head's last int.
size_t PayloadBytes(const uint8_t* data, size_t payloadOffset, const CommandPayloadLayout& layout)
{
    if (layout.elementBytes == 0)
        return layout.fixedBytes;
    const auto count = ReadAt<int32_t>(data, payloadOffset + layout.fixedBytes - sizeof(int32_t));
    return layout.fixedBytes + (count > 0 ? size_t(count) * layout.elementBytes : 0);
}

void SetGlobalArray(ShaderPassContext& context, const uint8_t* payload, ShaderPropertyKind kind)
{
    const FastPropertyName name{ReadAt<int32_t>(payload, 0)};
    const auto count = ReadAt<int32_t>(payload, 4);
    if (count > 0)
        context.properties.SetArray(name, kind, payload + 8, count);
}

// Performs one known kind; false when this build cannot run it.
bool RunCommand(uint32_t kind, const uint8_t* payload, ShaderPassContext& context)
{
    switch (static_cast<CommandKind>(kind))
    {
    case CommandKind::SetGlobalFloat:
        context.properties.SetFloat(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<float>(payload, 4));
        return true;
    case CommandKind::SetGlobalVector:
        context.properties.SetVector(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<Vector4f>(payload, 4));
        return true;
    case CommandKind::SetGlobalMatrix:
        context.properties.SetMatrix(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<Matrix4x4f>(payload, 4));
        return true;
    case CommandKind::SetGlobalBuffer:
        context.properties.SetBuffer(FastPropertyName{ReadAt<int32_t>(payload, 0)}, ReadAt<uint32_t>(payload, 4));
        return true;
    case CommandKind::SetGlobalFloatArray:
        SetGlobalArray(context, payload, kShaderPropFloat);
        return true;
    case CommandKind::SetGlobalVectorArray:
        SetGlobalArray(context, payload, kShaderPropVector);
        return true;
    case CommandKind::SetGlobalMatrixArray:
        SetGlobalArray(context, payload, kShaderPropMatrix);
        return true;
    case CommandKind::SetGlobalShaderKeyword:
    {
        const auto keyword = ReadAt<uint32_t>(payload, 0);
        if (payload[4] != 0)
            context.keywords.Enable(keyword);
        else
            context.keywords.Disable(keyword);
        return true;
    }
    case CommandKind::Reserved38:
    case CommandKind::Reserved39:
        return true;
    default:
        return false;
    }
}
}
}

CommandStreamRunResult ExecuteCommandStream(const RenderingCommandBuffer& buffer, ShaderPassContext& context)
{
    CommandStreamRunResult result;
    const CommandStream& stream = buffer.Stream();
    if (stream.Size() == 0)
        return result;
    const bool savedStencilFlag = context.applyStencilState;
    context.applyStencilState = true;
    const uint8_t* data = stream.Data();
    const size_t size = stream.Size();
    uint32_t previous = cbexec::kNoPreviousCommand;
    size_t offset = 0;
    while (offset < size)
    {
        const size_t kindOffset = AlignCommandOffset(offset, 4);
        if (kindOffset + sizeof(uint32_t) > size)
            break;
        const auto kind = cbexec::ReadAt<uint32_t>(data, kindOffset);
        if (kind >= kCommandKindCount)
        {
            LogMessageOnce(FormatString(kUnknownCommandFormat, int(kind), int(previous), buffer.GetName().c_str()), kError, 0);
            result.stoppedAtUnknownKind = true;
            break;
        }
        const CommandPayloadLayout& layout = kCommandPayloadLayouts[kind];
        const size_t payloadOffset = AlignCommandOffset(kindOffset + sizeof(uint32_t), layout.alignment);
        // A stream cut short inside a payload ends the run there.
        if (payloadOffset + layout.fixedBytes > size)
            break;
        const size_t payloadBytes = layout.elementBytes == 0 ? layout.fixedBytes : cbexec::PayloadBytes(data, payloadOffset, layout);
        if (payloadOffset + payloadBytes > size)
            break;
        if (cbexec::RunCommand(kind, data + payloadOffset, context))
        {
            ++result.commandsRun;
        }
        else
        {
            ++result.commandsSkipped;
            if (cbexec::IsComputeKind(kind))
                LogMessageOnce(kComputeCommandsUnsupported, kLog, 0);
            else
                LogMessageOnce(FormatString(kCommandNotRunFormat, buffer.GetName().c_str(), int(kind)), kScriptingWarning, 0);
        }
        previous = kind;
        offset = payloadOffset + payloadBytes;
    }
    context.applyStencilState = savedStencilFlag;
    return result;
}
