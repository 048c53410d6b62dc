#pragma once
// Typeless data: a raw byte block (texture or mesh bytes) stored as an int32 count, the bytes and
// padding to 4, described in a type tree by one "TypelessData" array node instead of a node per
// byte. Reading is two steps: the count first, so that the owner can allocate, then the bytes.
#include <cstddef>
#include <cstdint>

class ConvertingReadTransfer;

// The stored count (0 when the field is absent), leaving the reader just after it. A count that
// is negative or larger than the bytes left is refused with an error and read as 0, so no owner
// allocates for bytes that are not there.
int32_t TransferTypelessConvertingRead(const char* fieldName, ConvertingReadTransfer& transfer);
// Reads count bytes from where the count left the reader (nothing for count 0 or no destination).
void TransferTypelessDataConvertingRead(int32_t count, void* destination, ConvertingReadTransfer& transfer);
