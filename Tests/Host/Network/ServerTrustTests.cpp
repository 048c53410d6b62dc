// The platform's own judgement of a server chain, with certificates made at test start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <mbedtls/x509_crt.h>

#include "Host/Network/ServerTrust.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TLS/GeneratedPki.h"

namespace
{
using host::network::EvaluateServerTrust;
using host::network::TrustResult;

// Turns the first certificate of a PEM text into the raw DER bytes that a chain is made of. A
// parse failure is reported as a test failure, but the function still returns, with an empty
// vector if nothing was parsed.
std::vector<uint8_t> Der(const std::string& pem)
{
    mbedtls_x509_crt certificate;
    mbedtls_x509_crt_init(&certificate);
    // For PEM input mbedTLS wants the length to count the closing null, hence the + 1; without it
    // the text is not recognised as PEM.
    EXPECT_EQ(mbedtls_x509_crt_parse(&certificate, reinterpret_cast<const unsigned char*>(pem.c_str()), pem.size() + 1), 0);
    // raw points into memory owned by the certificate, so the bytes are copied before the free
    // below.
    std::vector<uint8_t> der(certificate.raw.p, certificate.raw.p + certificate.raw.len);
    mbedtls_x509_crt_free(&certificate);
    return der;
}

TEST(ServerTrust, ChainsAreTrustedRecoverableOrRefused)
{
    const orvan::test::GeneratedPki& pki = orvan::test::Pki();
    orvan::test::TempFolder folder;
    const std::string roots = folder.WriteFile("roots.pem", pki.caPem).string();
    const std::string otherRoots = folder.WriteFile("other.pem", pki.otherCaPem).string();
    const std::vector<uint8_t> leaf = Der(pki.leafPem);
    struct Case
    {
        const char* what;
        std::string rootsPath;
        std::vector<std::vector<uint8_t>> chain;
        std::string host;
        TrustResult expected;
    };
    // Unspecified is the passing verdict here. A wrong name or an unknown root is recoverable,
    // while a weak key, an empty or unreadable chain and a missing roots file (none.pem is not
    // written) give OtherError.
    const Case cases[] = {
        {"issued by a trusted root", roots, {leaf}, "localhost", TrustResult::Unspecified},
        {"the leaf with its root presented too", roots, {leaf, Der(pki.caPem)}, "localhost", TrustResult::Unspecified},
        {"issued for another name", roots, {leaf}, "example.org", TrustResult::RecoverableTrustFailure},
        {"issued by a root nobody trusts", otherRoots, {leaf}, "localhost", TrustResult::RecoverableTrustFailure},
        {"a key too small to trust", roots, {Der(pki.smallRsaLeafPem)}, "localhost", TrustResult::OtherError},
        {"no certificate", roots, {}, "localhost", TrustResult::OtherError},
        {"bytes that are no certificate", roots, {{0x30, 0x03, 0x02, 0x01, 0x00}}, "localhost", TrustResult::OtherError},
        {"no roots to judge by", (folder.Path() / "none.pem").string(), {leaf}, "localhost", TrustResult::OtherError},
    };
    for (const Case& c : cases)
    {
        // The roots path is a process-wide setting that EvaluateServerTrust reads, so it has to be
        // set before the call.
        host::network::SetTrustRootsPath(c.rootsPath);
        EXPECT_EQ(EvaluateServerTrust(c.chain, c.host), c.expected) << c.what;
    }
    // Leaves the setting on the system's roots, so later tests in this process don't judge by this
    // test's temporary files.
    host::network::SetTrustRootsPath("/etc/ssl/certs/ca-certificates.crt");
}
}
