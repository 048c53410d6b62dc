/*
 * Parses JSON with RapidJSON's reader but takes over the conversion of numbers. ParseJsonExactly
 * has the document populate itself from a ParseGenerator, which runs the reader over the bytes and
 * sends its events through ExactNumberHandler back into the same document. Numbers arrive there as
 * text and leave as integers or doubles. The parse result is returned to the caller through a
 * reference the generator holds.
 */
#include "Host/Input/ExactJsonParse.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace host::input
{
namespace
{
// The handler relies on the numbers-as-strings flag: without it the reader would convert numbers
// itself and RawNumber would not be called.
constexpr unsigned kFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

// Forwards the reader's events to the document, converting each number from its text with the
// standard library's correctly rounded conversion (the reader's own precise conversion misbehaves
// on long runs of zeros).
class ExactNumberHandler
{
public:
    explicit ExactNumberHandler(rapidjson::Document& document) : m_Document(document) {}

    bool TooBig() const { return m_TooBig; }

    // Tries an integer first and falls back to a double. 7 becomes a Uint64 and -7 an Int64;
    // 18446744073709551616 is one past the unsigned range, so from_chars reports an error and the
    // digits are converted again as a double. Returning false stops the reader.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        if (!std::memchr(text, '.', length) && !std::memchr(text, 'e', length) && !std::memchr(text, 'E', length))
        {
            if (text[0] == '-')
            {
                int64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Document.Int64(value);
            }
            else
            {
                uint64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Document.Uint64(value);
            }
        }
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(text, end, value);
        if (result.ec == std::errc::result_out_of_range)
        {
            // Too small rounds to zero or a subnormal; too big has no double. The reader ends the
            // text it hands over with a zero byte.
            value = std::strtod(text, nullptr);
            // 1e-400 comes back from strtod as zero and is kept, while 1e400 comes back as
            // infinity and ends the parse.
            if (std::isinf(value))
            {
                m_TooBig = true;
                return false;
            }
        }
        else if (result.ec != std::errc() || result.ptr != end)
            return false;
        return m_Document.Double(value);
    }

    bool Null() { return m_Document.Null(); }
    bool Bool(bool b) { return m_Document.Bool(b); }
    // With the flags above numbers come through RawNumber; these number events complete the
    // handler interface the reader is compiled against.
    bool Int(int i) { return m_Document.Int(i); }
    bool Uint(unsigned u) { return m_Document.Uint(u); }
    bool Int64(int64_t i) { return m_Document.Int64(i); }
    bool Uint64(uint64_t u) { return m_Document.Uint64(u); }
    bool Double(double d) { return m_Document.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_Document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_Document.Key(s, n, copy); }
    bool StartObject() { return m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { return m_Document.EndObject(count); }
    bool StartArray() { return m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_Document.EndArray(count); }

private:
    rapidjson::Document& m_Document;
    bool m_TooBig = false;
};

struct ParseGenerator
{
    const char* text;
    size_t length;
    rapidjson::ParseResult& result;

    bool operator()(rapidjson::Document& document)
    {
        // The stream is bounded by `length`, so the text needs no terminating zero, and the
        // encoded stream skips a UTF-8 byte order mark.
        rapidjson::MemoryStream bytes(text, length);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        ExactNumberHandler handler(document);
        result = reader.Parse<kFlags>(stream, handler);
        // A handler that returns false makes the reader report a general termination error, so the
        // real cause is put in its place at the same offset.
        if (result.IsError() && handler.TooBig())
            result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
        // Populate takes the root value off the document's stack only when this is true, so a
        // failed parse must return false.
        return !result.IsError();
    }
};
}

rapidjson::ParseResult ParseJsonExactly(rapidjson::Document& document, const char* text, size_t length)
{
    rapidjson::ParseResult result;
    ParseGenerator generator{text, length, result};
    document.Populate(generator);
    return result;
}
}
