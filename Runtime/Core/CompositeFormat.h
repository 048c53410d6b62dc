#pragma once
// Formatting from a pattern with numbered or named placeholders, "{0}.{1} {2}", "{0,5}",
// "{0:X4}", "{name}". Each argument's formatter is chosen at compile time from its type.
//
//     core::string name = FormatComposite("{0}.{1} {2}", "Job", "Worker", 3);   // "Job.Worker 3"
//     FormatCompositeTo(out, "{count:D3}", FormatNamedArg("count", 7));       // appends "007"
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/TextRef.h"

// Appends the argument to the output following the format specification.
using FormatArgFormatter = void (*)(core::string& output, TextRef specification, const void* argument);

struct FormatArgInfo
{
    FormatArgFormatter formatter;
    const void* typeIdentity;
};

struct FormatArgsDescriptor
{
    uint32_t count;
    // Bit i set: argument i is named; its value begins with a pointer to its name.
    uint32_t namedMask;
    const FormatArgInfo* arguments;
};

// A descriptor followed by one pointer per argument.
struct FormatArgList
{
    const FormatArgsDescriptor* descriptor;
    const void* const* values;
};

template<typename T>
struct NamedFormatArg
{
    const char* name;
    const T* value;
};

template<typename T>
NamedFormatArg<T> FormatNamedArg(const char* name, const T& value)
{
    return NamedFormatArg<T>{name, &value};
}

// The argument points at a const char*, at the characters of a char array, at an engine string
// or at an int32.
void FormatCStringArg(core::string& output, TextRef specification, const void* argument);
void FormatCharArrayArg(core::string& output, TextRef specification, const void* argument);
void FormatCoreStringArg(core::string& output, TextRef specification, const void* argument);
void FormatInt32Arg(core::string& output, TextRef specification, const void* argument);

// Appends to the output, which first reserves the pattern's length.
void FormatCompositeTo(core::string& output, TextRef pattern, const FormatArgList& arguments);
// A new string under the TempAlloc label.
core::string FormatComposite(TextRef pattern, const FormatArgList& arguments);

// Appends the decimal text of a value.
void TextStreamWriteInt(core::string& output, int32_t value);
void TextStreamWriteUInt(core::string& output, uint32_t value);

namespace formatdetail
{
template<typename T>
struct Formatter;
template<>
struct Formatter<const char*>
{
    static constexpr FormatArgFormatter kFunction = &FormatCStringArg;
};
template<>
struct Formatter<char*> : Formatter<const char*>
{
};
template<size_t N>
struct Formatter<char[N]>
{
    static constexpr FormatArgFormatter kFunction = &FormatCharArrayArg;
};
template<>
struct Formatter<core::string>
{
    static constexpr FormatArgFormatter kFunction = &FormatCoreStringArg;
};
template<>
struct Formatter<int32_t>
{
    static constexpr FormatArgFormatter kFunction = &FormatInt32Arg;
};

template<typename T>
void FormatNamed(core::string& output, TextRef specification, const void* argument)
{
    Formatter<T>::kFunction(output, specification, static_cast<const NamedFormatArg<T>*>(argument)->value);
}

template<typename T>
struct Formatter<NamedFormatArg<T>>
{
    static constexpr FormatArgFormatter kFunction = &FormatNamed<T>;
};

template<typename T>
struct IsNamed : std::false_type
{
};
template<typename T>
struct IsNamed<NamedFormatArg<T>> : std::true_type
{
};

template<typename T>
struct TypeTag
{
    static constexpr char kTag = 0;
};

template<typename... Ts>
struct Descriptor
{
    using Bare = std::tuple<std::remove_cv_t<Ts>...>;
    static constexpr FormatArgInfo kInfos[sizeof...(Ts) == 0 ? 1 : sizeof...(Ts)] = {
        FormatArgInfo{Formatter<std::remove_cv_t<Ts>>::kFunction, &TypeTag<std::remove_cv_t<Ts>>::kTag}...};
    static constexpr uint32_t NamedMask()
    {
        uint32_t mask = 0;
        uint32_t bit = 0;
        ((mask |= (IsNamed<std::remove_cv_t<Ts>>::value ? 1u << bit : 0u), ++bit), ...);
        return mask;
    }
    static constexpr FormatArgsDescriptor kDescriptor = {sizeof...(Ts), NamedMask(), kInfos};
};
}

template<typename... Ts>
void FormatCompositeTo(core::string& output, TextRef pattern, const Ts&... arguments)
{
    const void* values[sizeof...(Ts) == 0 ? 1 : sizeof...(Ts)] = {static_cast<const void*>(&arguments)...};
    FormatCompositeTo(output, pattern, FormatArgList{&formatdetail::Descriptor<Ts...>::kDescriptor, values});
}

template<typename... Ts>
core::string FormatComposite(TextRef pattern, const Ts&... arguments)
{
    const void* values[sizeof...(Ts) == 0 ? 1 : sizeof...(Ts)] = {static_cast<const void*>(&arguments)...};
    return FormatComposite(pattern, FormatArgList{&formatdetail::Descriptor<Ts...>::kDescriptor, values});
}
