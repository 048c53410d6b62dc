#pragma once
// A property name is stored as its text, exactly like an engine string; reading registers the
// text again, so handles never reach a file.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

inline void TransferFastPropertyName(TypeTreeBuilderTransfer& transfer, const FastPropertyName& name, const char* fieldName)
{
    transfer.TransferStringField(fieldName, &name, 0);
}

inline void TransferFastPropertyName(StreamWriteTransfer& transfer, const FastPropertyName& name, const char* fieldName)
{
    const core::string text(GetFastPropertyNameString(name), kMemTempAlloc);
    transfer.Transfer(text, fieldName);
}

inline void TransferFastPropertyName(StreamReadTransfer& transfer, FastPropertyName& name, const char* fieldName)
{
    core::string text(kMemTempAlloc);
    transfer.Transfer(text, fieldName);
    name.index = -1;
    InitFastPropertyName(name, text.c_str());
}

// Data without the field keeps the handle: its current text is read back unchanged.
inline void TransferFastPropertyName(ConvertingReadTransfer& transfer, FastPropertyName& name, const char* fieldName)
{
    core::string text(GetFastPropertyNameString(name), kMemTempAlloc);
    transfer.Transfer(text, fieldName);
    name.index = -1;
    InitFastPropertyName(name, text.c_str());
}
