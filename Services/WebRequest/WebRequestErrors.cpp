/*
 * Translates numeric codes into fixed English texts: the request's own error codes by table index,
 * HTTP statuses by a search through pairs. Both lookups return pointers to string literals, so
 * callers neither free nor copy them. They differ on unknown input: an error code without a text
 * gives null, an unknown status gives a general text.
 */
#include "Services/WebRequest/WebRequestErrors.h"

#include <iterator>

namespace
{
// The position is the code minus 2, so the order is part of the contract: code 17 reads index 15,
// "Request aborted". A new text belongs at the end, together with a higher upper bound in
// GetWebErrorString.
constexpr const char* kErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
// Codes 2 to 38 make 37 entries. This catches a lost or added line, but not two that were swapped.
static_assert(std::size(kErrorTexts) == 37);

struct StatusName
{
    uint16_t status;
    const char* name;
};

// The search does not depend on the order of the entries. Numbers left out, such as 306, get the
// general text.
constexpr StatusName kStatusNames[] = {
    {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"},
    {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"}, {204, "No Content"},
    {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
    {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
    {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
    {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"}, {408, "Request Timeout"},
    {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
    {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
    {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
    {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
    {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"}, {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
};
}

// Codes 0 and 1 have no text and give null. A negative code widened by a caller becomes a huge
// unsigned number and is stopped by the upper bound.
const char* GetWebErrorString(uint64_t code)
{
    if (code < 2 || code > 38)
        return nullptr;
    return kErrorTexts[code - 2];
}

// The comparison is done in 64 bits, so 65736 is not mistaken for 200, which is what its low 16
// bits hold.
const char* GetHTTPStatusString(uint64_t status)
{
    for (const StatusName& entry : kStatusNames)
        if (entry.status == status)
            return entry.name;
    return "Unknown HTTP status";
}
