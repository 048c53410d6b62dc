#pragma once
// JSON text read into a document with every number converted exactly: a double is the one nearest
// to its digits, so a number written in its shortest form reads back as the same double.
#include <rapidjson/document.h>

#include <cstddef>

namespace host::input
{
// Parses iteratively (no stack per nesting level) and checks the text is UTF-8. An integer without
// fraction or exponent keeps its integer kind while it fits in 64 bits; a number beyond a double's
// range fails as "Number too big to be stored in double.".
rapidjson::ParseResult ParseJsonExactly(rapidjson::Document& document, const char* text, size_t length);
}
