// The description a device registers with: a compact JSON object of six string fields in a fixed
// order, and for some devices a seventh, "capabilities", itself a JSON text.
#include "Runtime/Input/System/InputRegistry.h"

#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace
{
void WriteTextField(JsonWriteTransfer& writer, const char* text, const char* name)
{
    const core::string value(text != nullptr ? text : "");
    JsonWriteStringField(writer, &value, name, 0);
}
}

core::string DescribeInputDevice(const char* interfaceName, const char* type, const char* product,
    const char* manufacturer, const char* serial, const char* version, const char* capabilities)
{
    core::string description;
    JsonWriteTransfer writer(0);
    WriteTextField(writer, interfaceName, "interface");
    WriteTextField(writer, type, "type");
    WriteTextField(writer, product, "product");
    WriteTextField(writer, manufacturer, "manufacturer");
    WriteTextField(writer, serial, "serial");
    WriteTextField(writer, version, "version");
    if (capabilities != nullptr)
        WriteTextField(writer, capabilities, "capabilities");
    JsonWriteTransferOutput(writer, description, 0);
    return description;
}

int32_t InputRegistry::DescribeAndRegisterInputDevice(const char* interfaceName, const char* type,
    const char* product, const char* manufacturer, const char* serial, const char* version,
    InputDeviceCallbacks* callbacks)
{
    return RegisterInputDevice(
        DescribeInputDevice(interfaceName, type, product, manufacturer, serial, version, nullptr), callbacks);
}
