#pragma once
// One plain value field of a converting read: read in place when stored with the wanted type
// (byte-reversed for the other byte order), through the transfer's converter when stored with
// another type, left as it is when absent, when no converter exists or when its bytes cannot be
// read. Only a field that was found is closed again. The transfer's operations are listed in
// ConvertingArrayRead.h.
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"

namespace transfer_detail
{
// Runs read() on the named field when it is stored with the wanted type, and closes only a field
// that was found. True when read() ran.
template<class TTransfer, class TRead>
bool ReadStoredField(TTransfer& transfer, const char* name, const char* typeName, TRead&& read)
{
    typename TTransfer::ConversionFunction conversion = nullptr;
    const int found = transfer.BeginField(name, typeName, conversion, 0);
    if (found > 0)
        read();
    if (found != 0)
        transfer.EndField();
    return found > 0;
}

// False only when a stored value could not be read; stored (when given) tells whether the field
// gave the value.
template<class TTransfer, class T>
bool ReadStoredValue(TTransfer& transfer, const char* name, const char* typeName, T& value, bool* stored = nullptr)
{
    typename TTransfer::ConversionFunction conversion = nullptr;
    const int found = transfer.BeginField(name, typeName, conversion, 0);
    bool ok = true;
    bool given = false;
    if (found > 0)
    {
        T read{};
        ok = ReadFieldInPlace(transfer, &read, sizeof(read));
        if (ok)
            value = read;
        given = ok;
    }
    else if (found < 0 && conversion != nullptr)
    {
        ok = conversion(&value, transfer);
        given = ok;
    }
    if (found != 0)
        transfer.EndField();
    if (stored != nullptr)
        *stored = given;
    return ok;
}
}
