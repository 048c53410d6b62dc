// The start of the exported symbol holding a code address, as dladdr reports it in dli_saddr, answered for the
// program's own addresses from a table read once instead of a walk over every exported symbol per call.
#pragma once

namespace zorbel {

// dladdr's dli_saddr for 'address': the exported symbol containing it with the highest start, or null when none
// does. Thread-safe.
const void* ContainingSymbolStart(const void* address);

}  // namespace zorbel
