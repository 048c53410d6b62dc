#pragma once
// An ordered list of (name, value) header pairs, names compared without regard to ASCII case:
// the request headers of a web request and the headers of each response.
#include <cstddef>
#include <string_view>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

struct HeaderPair
{
    core::string name{kMemWebRequest};
    core::string value{kMemWebRequest};
};

class HeaderHelper
{
public:
    HeaderHelper() = default;
    HeaderHelper(const HeaderHelper& other) = default;
    HeaderHelper& operator=(const HeaderHelper& other) = default;

    // The value of the first pair whose name matches, or null.
    const core::string* Find(std::string_view name) const;
    // Appends a pair when none matches; else replaces its value, or (replace false) appends ","
    // and the new value. A name or value holding CR, LF or NUL is refused (false, list unchanged):
    // it would split the header line on the wire.
    bool Set(std::string_view name, std::string_view value, bool replace);
    bool Remove(std::string_view name);
    void Clear() { m_Pairs.clear(); }

    size_t Count() const { return m_Pairs.size(); }
    const HeaderPair& At(size_t index) const { return m_Pairs[index]; }

private:
    HeaderPair* FindPair(std::string_view name);
    dynamic_array<HeaderPair> m_Pairs{kMemWebRequest};
};

// Header names compare with A-Z folded to a-z, nothing else folded.
bool HeaderNameEquals(std::string_view a, std::string_view b);

// The rules a caller's header must pass: returns 0 and sets it, else 32 (bad name), 33 (bad value)
// or 34 (system-specified name), leaving the list unchanged. A folded value (CR LF then a blank) is
// accepted and stored unfolded, each fold as one space, so no CR or LF reaches the list.
int SetRequestHeader(HeaderHelper& headers, std::string_view name, std::string_view value, bool replace);
bool IsValidHeaderName(std::string_view name);
bool IsValidHeaderValue(std::string_view value, bool commentsAllowed);
