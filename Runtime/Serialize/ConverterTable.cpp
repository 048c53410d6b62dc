// The converters of the converting read: each reads the stored value at the current field's
// position with the stored type's size (byte-reversed for big-endian data) and stores it in the
// wanted type with the usual integer conversions.
#include <cstring>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
template<class Stored, class Wanted>
bool Convert(void* data, ConvertingReadTransfer& transfer)
{
    Stored stored{};
    transfer.ReadValue(stored);
    Wanted wanted;
    if constexpr (std::is_same_v<Wanted, bool>)
        wanted = stored != 0;
    else
        wanted = static_cast<Wanted>(stored);
    std::memcpy(data, &wanted, sizeof(Wanted));
    return true;
}

// A stored class ID into a type descriptor; -1 (all ones of the stored width) means none.
template<class Stored>
bool ConvertClassID(void* data, ConvertingReadTransfer& transfer)
{
    Stored stored{};
    transfer.ReadValue(stored);
    const bool none = stored == static_cast<Stored>(-1);
    const TypeDescriptor* type = none ? nullptr : ClassIDToType(static_cast<int32_t>(stored));
    std::memcpy(data, &type, sizeof(type));
    return true;
}

struct ConverterEntry
{
    const char* stored;
    const char* wanted;
    ConvertingReadTransfer::ConversionFunction convert;
};

// "bool" sources are stored bytes; reading them as uint8_t keeps any non-zero byte meaningful.
#define ORVAN_INTEGER_TARGETS(STORED_NAME, STORED)                                                       \
    {STORED_NAME, "UInt64", &Convert<STORED, uint64_t>}, {STORED_NAME, "SInt64", &Convert<STORED, int64_t>}, \
        {STORED_NAME, "int", &Convert<STORED, int32_t>}, {STORED_NAME, "unsigned int", &Convert<STORED, uint32_t>}, \
        {STORED_NAME, "UInt16", &Convert<STORED, uint16_t>}, {STORED_NAME, "SInt16", &Convert<STORED, int16_t>},    \
        {STORED_NAME, "UInt8", &Convert<STORED, uint8_t>}, {STORED_NAME, "SInt8", &Convert<STORED, int8_t>},        \
        {STORED_NAME, "bool", &Convert<STORED, bool>}

const ConverterEntry kConverters[] = {
    {"float", "double", &Convert<float, double>},
    {"double", "float", &Convert<double, float>},
    {"int", "float", &Convert<int32_t, float>},
    ORVAN_INTEGER_TARGETS("UInt64", uint64_t),
    ORVAN_INTEGER_TARGETS("int", int32_t),
    ORVAN_INTEGER_TARGETS("unsigned int", uint32_t),
    ORVAN_INTEGER_TARGETS("UInt16", uint16_t),
    ORVAN_INTEGER_TARGETS("SInt16", int16_t),
    ORVAN_INTEGER_TARGETS("UInt8", uint8_t),
    ORVAN_INTEGER_TARGETS("SInt8", int8_t),
    ORVAN_INTEGER_TARGETS("bool", uint8_t),
    {"SInt16", "Type*", &ConvertClassID<int16_t>},
    {"UInt16", "Type*", &ConvertClassID<uint16_t>},
    {"int", "Type*", &ConvertClassID<int32_t>},
    {"unsigned int", "Type*", &ConvertClassID<uint32_t>},
};
#undef ORVAN_INTEGER_TARGETS
static_assert(sizeof(kConverters) / sizeof(kConverters[0]) == 79);
}

ConvertingReadTransfer::ConversionFunction FindConverter(const char* storedType, const char* wantedType)
{
    for (const ConverterEntry& entry : kConverters)
        if (std::strcmp(entry.stored, storedType) == 0 && std::strcmp(entry.wanted, wantedType) == 0)
            return entry.convert;
    return nullptr;
}
