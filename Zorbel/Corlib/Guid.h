// System.Guid: sixteen bytes, compared whole; the text forms read and written are the 32 hexadecimal digits with
// hyphens ("D", the default), without ("N") or in braces ("B").
#pragma once
#include <cstdint>

#include "Zorbel/Runtime.h"

namespace Managed::System {

struct Guid {
    ZORBEL_STRUCT(Guid)
    int32_t _a;
    int16_t _b;
    int16_t _c;
    uint8_t _d[8];

    static Guid get_Empty() { return Guid{}; }
    // A random version-4 GUID.
    static Guid NewGuid();
    // A malformed text raises FormatException; null raises ArgumentNullException.
    static Guid Parse(Ref<String> input);
    static bool TryParse(Ref<String> input, Guid& result);
    // "D" (also for null or empty), "N" or "B"; another format raises FormatException.
    Ref<String> ToString(Ref<String> format) const;
    Ref<String> ToString() const;
    bool Equals(const Guid& other) const;
    // Orders by the first three fields as unsigned numbers, then the last eight bytes.
    int32_t CompareTo(const Guid& other) const;
    friend bool operator==(const Guid& a, const Guid& b) { return a.Equals(b); }
    friend bool operator!=(const Guid& a, const Guid& b) { return !a.Equals(b); }
};
static_assert(sizeof(Guid) == 16, "a GUID is sixteen bytes");

}  // namespace Managed::System
