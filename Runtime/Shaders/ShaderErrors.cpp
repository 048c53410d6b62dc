/*
 * Orders shader messages for the set that collects them and adds new ones to it.
 */
#include "Runtime/Shaders/ShaderErrors.h"

bool ShaderError::operator<(const ShaderError& other) const
{
    // Differing flags mean one side is an error, and that side sorts first.
    if (warning != other.warning)
        return !warning;
    const int fileOrder = file.view().compare(other.file.view());
    if (fileOrder != 0)
        return fileOrder < 0;
    if (platform != other.platform)
        return platform < other.platform;
    if (line != other.line)
        return line < other.line;
    // The last tie-break: messageDetails and runtimeError are not compared, so they cannot keep
    // two messages apart.
    return message.view() < other.message.view();
}

void AddShaderError(ShaderErrors& errors, const core::string& message, int32_t platform, bool warning)
{
    ShaderError error;
    error.message = message;
    error.platform = platform;
    error.warning = warning;
    errors.Add(error);
}
