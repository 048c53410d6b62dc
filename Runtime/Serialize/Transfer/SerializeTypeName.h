/*
 * Maps C++ types to stored type names at compile time: the primary template answers false, and
 * each specialisation answers true and carries its name. The stream transfers test the flag to
 * tell values they copy directly from structures with their own Transfer.
 */
#pragma once
// The stored type name of each plain value type, and which C++ types are plain values.
#include <cstdint>
#include <type_traits>

template<class T>
struct SerializePlainValue : std::false_type
{
};

#define ORVAN_SERIALIZE_PLAIN_VALUE(T, NAME)                                     \
    template<>                                                                   \
    struct SerializePlainValue<T> : std::true_type                               \
    {                                                                            \
        static constexpr const char* kTypeName = NAME;                           \
    };

// In C++ char, int8_t and uint8_t are three distinct types, so each has its own entry.
ORVAN_SERIALIZE_PLAIN_VALUE(bool, "bool")
ORVAN_SERIALIZE_PLAIN_VALUE(char, "char")
ORVAN_SERIALIZE_PLAIN_VALUE(int8_t, "SInt8")
ORVAN_SERIALIZE_PLAIN_VALUE(uint8_t, "UInt8")
ORVAN_SERIALIZE_PLAIN_VALUE(int16_t, "SInt16")
ORVAN_SERIALIZE_PLAIN_VALUE(uint16_t, "UInt16")
ORVAN_SERIALIZE_PLAIN_VALUE(int32_t, "int")
ORVAN_SERIALIZE_PLAIN_VALUE(uint32_t, "unsigned int")
ORVAN_SERIALIZE_PLAIN_VALUE(int64_t, "SInt64")
ORVAN_SERIALIZE_PLAIN_VALUE(uint64_t, "UInt64")
ORVAN_SERIALIZE_PLAIN_VALUE(float, "float")
ORVAN_SERIALIZE_PLAIN_VALUE(double, "double")

#undef ORVAN_SERIALIZE_PLAIN_VALUE

template<class T>
inline constexpr bool kIsSerializePlainValue = SerializePlainValue<T>::value;

// Compiles just for the types listed above: the primary template has no kTypeName to return.
template<class T>
constexpr const char* SerializeTypeName()
{
    return SerializePlainValue<T>::kTypeName;
}
