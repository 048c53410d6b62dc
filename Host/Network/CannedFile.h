#pragma once
// The canned server's exchanges read from a JSON file, for runs that drive the web connection
// without a network (the player's "--host-net canned:FILE"). The file is one object, URL to
// exchange:
//
//   {
//     "https://example.org/a": {"status": 200, "headers": {"Content-Type": "text/plain"},
//                               "body": ["first piece", "second"], "contentLength": true},
//     "https://example.org/old": {"status": 302, "redirect": "/a"},
//     "https://example.org/broken": {"status": 200, "body": ["par"], "failWith": -1005},
//     "https://example.org/private": {"challenges": [{"method": "basic", "user": "u", "password": "p"}]},
//     "https://self.example/": {"challenges": [{"method": "server-trust", "trust": "recoverable",
//                                               "certificates": ["leaf.der"]}]}
//   }
//
// Every member is optional (status 200, no headers, no body, the length sent). Challenge methods:
// "basic", "digest", "server-trust"; trust results: "proceed", "unspecified", "recoverable",
// "deny", "other". Certificate files are DER, relative to the JSON file's folder.
#include <filesystem>
#include <string>

#include "Host/Network/UrlConnection.h"

namespace host::network
{
// Adds the file's exchanges to the server; the first problem found (nothing is added then), or empty.
std::string LoadCannedExchanges(const std::filesystem::path& file, CannedServer& server);
}
