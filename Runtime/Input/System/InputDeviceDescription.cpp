// The description a device registers with: a compact JSON object of six string fields in a fixed order.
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

int32_t InputRegistry::DescribeAndRegisterInputDevice(const char* interfaceName, const char* type,
    const char* product, const char* manufacturer, const char* serial, const char* version,
    InputDeviceCallbacks* callbacks)
{
    core::string description;
    {
        JsonWriteTransfer writer(0);
        WriteTextField(writer, interfaceName, "interface");
        WriteTextField(writer, type, "type");
        WriteTextField(writer, product, "product");
        WriteTextField(writer, manufacturer, "manufacturer");
        WriteTextField(writer, serial, "serial");
        WriteTextField(writer, version, "version");
        JsonWriteTransferOutput(writer, description, 0);
    }
    return RegisterInputDevice(description, callbacks);
}
