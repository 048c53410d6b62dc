/*
 * Judges a server's certificate chain against a bundle of root certificates with mbedTLS. The
 * bundle's path is the shared state: a mutex guards it and an evaluation works on its own copy, so
 * a new path applies from the next evaluation on. Both certificate lists are parsed afresh for a
 * call and freed on whichever return it takes.
 */
#include "Host/Network/ServerTrust.h"

#include <mutex>

#include <mbedtls/x509_crt.h>

namespace host::network
{
namespace
{
std::mutex gRootsMutex;
std::string gRootsPath = "/etc/ssl/certs/ca-certificates.crt";

// The TLS layer's profile: SHA-1 and up, any key type and curve, RSA keys of 2048 bits or more.
const mbedtls_x509_crt_profile kProfile = {
    MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA1) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA224) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA256) |
        MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA384),
    0xFFFFFFF,
    0xFFFFFFF,
    2048,
};

// A failed verification counts as recoverable only while all its flags come from this set: expired
// plus wrong name is recoverable, expired plus a key the profile rejects is OtherError.
constexpr uint32_t kRecoverableFlags =
    MBEDTLS_X509_BADCERT_EXPIRED | MBEDTLS_X509_BADCERT_REVOKED | MBEDTLS_X509_BADCERT_CN_MISMATCH | MBEDTLS_X509_BADCERT_NOT_TRUSTED;

class CertificateChain
{
public:
    CertificateChain() { mbedtls_x509_crt_init(&chain); }
    ~CertificateChain() { mbedtls_x509_crt_free(&chain); }
    // A copy would point at the same mbedTLS allocations, and both destructors would free them.
    CertificateChain(const CertificateChain&) = delete;
    CertificateChain& operator=(const CertificateChain&) = delete;
    mbedtls_x509_crt chain;
};
}

void SetTrustRootsPath(const std::string& path)
{
    std::lock_guard lock(gRootsMutex);
    gRootsPath = path;
}

std::string TrustRootsPath()
{
    std::lock_guard lock(gRootsMutex);
    return gRootsPath;
}

TrustResult EvaluateServerTrust(const std::vector<std::vector<uint8_t>>& chain, const std::string& hostName)
{
    if (chain.empty())
        return TrustResult::OtherError;
    CertificateChain presented;
    // Parsing appends to the list, so the first certificate stays the one being verified. One that
    // fails to parse rejects the whole chain.
    for (const std::vector<uint8_t>& der : chain)
        if (der.empty() || mbedtls_x509_crt_parse_der(&presented.chain, der.data(), der.size()) != 0)
            return TrustResult::OtherError;
    CertificateChain roots;
    const std::string path = TrustRootsPath();
    // A bundle with some unreadable entries still serves; one with none does not.
    if (path.empty() || mbedtls_x509_crt_parse_file(&roots.chain, path.c_str()) < 0 || roots.chain.raw.len == 0)
        return TrustResult::OtherError;
    uint32_t flags = 0;
    const int result = mbedtls_x509_crt_verify_with_profile(&presented.chain, &roots.chain, nullptr, &kProfile,
                                                            hostName.empty() ? nullptr : hostName.c_str(), &flags, nullptr, nullptr);
    if (result == 0 && flags == 0)
        return TrustResult::Unspecified;
    // Any other error code means the check itself broke off, so its flags are not used to sort the
    // failure.
    if (result == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED && flags != 0 && (flags & ~kRecoverableFlags) == 0)
        return TrustResult::RecoverableTrustFailure;
    return TrustResult::OtherError;
}
}
