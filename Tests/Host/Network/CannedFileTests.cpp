// Canned exchanges read from a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Network/CannedFile.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using host::network::AuthenticationChallenge;
using host::network::CannedExchange;
using host::network::CannedServer;
using host::network::TrustResult;

TEST(CannedFile, EveryMemberReachesItsExchange)
{
    orvan::test::TempFolder folder;
    folder.WriteFile("certs/leaf.der", std::string("\x30\x82\x01", 3));
    const std::string file = folder.WriteFile("net.json", R"({
        "https://example.org/a": {"status": 404, "headers": {"B": "2", "A": "1"}, "body": ["one", "two"], "contentLength": false},
        "https://example.org/old": {"status": 302, "redirect": "/a"},
        "https://example.org/cut": {"body": ["par"], "failWith": -1005},
        "https://self.example/": {"challenges": [{"method": "server-trust", "trust": "recoverable", "certificates": ["certs/leaf.der"]},
                                                 {"method": "digest", "user": "u", "password": "p"}]},
        "https://example.org/plain": {}
    })").string();
    CannedServer server;
    ASSERT_EQ(host::network::LoadCannedExchanges(file, server), "");

    const std::optional<CannedExchange> a = server.Find("https://example.org/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->statusCode, 404);
    EXPECT_EQ(a->headers, (host::network::Headers{{"B", "2"}, {"A", "1"}})) << "in the file's order";
    EXPECT_EQ(a->bodyPieces, (std::vector<std::vector<uint8_t>>{{'o', 'n', 'e'}, {'t', 'w', 'o'}}));
    EXPECT_FALSE(a->sendContentLength);
    EXPECT_EQ(server.Find("https://example.org/old")->redirectTo, "/a");
    EXPECT_EQ(server.Find("https://example.org/cut")->failWith, -1005);
    const std::optional<CannedExchange> trust = server.Find("https://self.example/");
    ASSERT_EQ(trust->challenges.size(), 2u);
    EXPECT_EQ(trust->challenges[0].method, AuthenticationChallenge::Method::ServerTrust);
    EXPECT_EQ(trust->challenges[0].trust, TrustResult::RecoverableTrustFailure);
    EXPECT_EQ(trust->challenges[0].certificates, (std::vector<std::vector<uint8_t>>{{0x30, 0x82, 0x01}}));
    EXPECT_EQ(trust->challenges[1].method, AuthenticationChallenge::Method::HttpDigest);
    EXPECT_EQ(trust->challenges[1].user, "u");
    EXPECT_EQ(trust->challenges[1].password, "p");
    const std::optional<CannedExchange> plain = server.Find("https://example.org/plain");
    EXPECT_EQ(plain->statusCode, 200);
    EXPECT_TRUE(plain->sendContentLength);
    EXPECT_FALSE(plain->redirectTo);
}

TEST(CannedFile, AFileWithAProblemAddsNothingAndSaysWhere)
{
    orvan::test::TempFolder folder;
    struct Case
    {
        std::string json;
        std::string problem;
    };
    const Case cases[] = {
        {"{\"u\": {\"status\": 200,}}", ": not JSON at offset 34: Missing a name for object member."},
        {"[]", ": not an object of URLs"},
        {R"({"u": 3})", ": \"u\" is not an object"},
        {R"({"u": {"status": "200"}})", ": \"u\" \"status\" is not a whole number"},
        {R"({"u": {"body": "x"}})", ": \"u\" \"body\" is not a list of texts"},
        {R"({"u": {"headers": {"A": 1}}})", ": \"u\" header \"A\" is not a text"},
        {R"({"u": {"colour": 1}})", ": \"u\" has an unknown member \"colour\""},
        {R"({"u": {"challenges": [{"method": "ntlm"}]}})", ": \"u\" has a challenge without a method of basic, digest or server-trust"},
        {R"({"u": {"challenges": [{"method": "server-trust", "trust": "maybe"}]}})",
         ": \"u\" has a challenge member \"trust\" that is unknown or of the wrong kind"},
        {R"({"u": {"challenges": [{"method": "server-trust", "certificates": ["none.der"]}]}})",
         ": \"u\" names a certificate that can't be read: " + (folder / "none.der").string()},
    };
    for (const Case& c : cases)
    {
        // A good exchange comes first in every object, and must not be added either.
        const std::string contents = c.json.front() == '{' ? R"({"first": {}, )" + c.json.substr(1) : c.json;
        const std::string json = folder.WriteFile("net.json", contents).string();
        CannedServer server;
        EXPECT_EQ(host::network::LoadCannedExchanges(json, server), json + c.problem) << c.json;
        EXPECT_FALSE(server.Find("first")) << "nothing is added: " << c.json;
    }
    CannedServer server;
    EXPECT_EQ(host::network::LoadCannedExchanges(folder / "missing.json", server), "can't read " + (folder / "missing.json").string());
}
}
