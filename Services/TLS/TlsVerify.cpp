/*
 * Checks a certificate chain with mbedTLS and turns the answer into the layer's own result bits.
 * VerifyWithSystemRoots loads the roots bundle and hands it to VerifyWithExplicitRoots, which does
 * the verification for both. With a caller's callback, ChainCallback passes the certificates
 * through it, and the results it collects replace mbedTLS's flags as the answer. A state that
 * already holds an error ends both functions at once with kTlsVerifyFatal.
 */
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/TLS/TlsInternal.h"

TlsVerifyResult ConvertVerifyFlags(uint32_t mbedtlsFlags)
{
    if (mbedtlsFlags == 0)
        return kTlsVerifySuccess;
    const uint32_t kept = MBEDTLS_X509_BADCERT_EXPIRED | MBEDTLS_X509_BADCERT_REVOKED | MBEDTLS_X509_BADCERT_CN_MISMATCH | MBEDTLS_X509_BADCERT_NOT_TRUSTED;
    // The four kept mbedTLS bits have the same values as the layer's own, so they pass unchanged:
    // 0x104 becomes 4 plus kTlsVerifyOther, 0x08000004.
    TlsVerifyResult result = mbedtlsFlags & kept;
    if ((mbedtlsFlags & ~kept) != 0)
        result |= kTlsVerifyOther;
    return result;
}

namespace tls
{
// The fields are the accepted signature digests, key types, curves and the smallest RSA key in
// bits. A certificate outside them gets flags that ConvertVerifyFlags reports as kTlsVerifyOther.
const mbedtls_x509_crt_profile kVerifyProfile = {
    MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA1) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA224) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA256)
        | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA384),
    0xFFFFFFF,
    0xFFFFFFF,
    2048,
};

namespace
{
struct ChainCallbackData
{
    TlsChainVerifyCallback callback;
    void* userData;
    TlsErrorState* state;
    // Any certificate the callback refused keeps the result refused.
    TlsVerifyResult result;
};

int ChainCallback(void* data, mbedtls_x509_crt* certificate, int, uint32_t* flags)
{
    ChainCallbackData& chain = *static_cast<ChainCallbackData*>(data);
    if (!IsUsable(chain.state))
    {
        *flags |= MBEDTLS_X509_BADCERT_OTHER;
        return -1;
    }
    const TlsVerifyResult result = chain.callback(chain.userData, reinterpret_cast<TlsCertificate*>(certificate), ConvertVerifyFlags(*flags), chain.state);
    chain.result |= result;
    if (result != 0 || !IsUsable(chain.state))
        *flags |= MBEDTLS_X509_BADCERT_OTHER;
    // A nonzero return makes mbedTLS stop the walk; a mere refusal returns 0, so the remaining
    // certificates are still shown to the callback.
    return IsUsable(chain.state) ? 0 : -1;
}
}

TlsVerifyResult VerifyWithExplicitRoots(TlsCertificateList* chain, TlsCertificateList* trusted, const char* hostName,
    size_t nameLength, TlsChainVerifyCallback callback, void* userData, TlsErrorState* state)
{
    if (!IsUsable(state))
        return kTlsVerifyFatal;
    // SIZE_MAX as the length turns the name check off, while 0 still checks, against an empty
    // name; only these two lengths allow a null hostName.
    if (!IsValidHandle(chain) || ToCrt(chain)->raw.len == 0 || !IsValidHandle(trusted) || (hostName == nullptr && nameLength != SIZE_MAX && nameLength != 0))
    {
        Raise(state, kTlsInvalidArgument);
        return kTlsVerifyFatal;
    }
    const bool checkName = nameLength != SIZE_MAX;
    char stackName[1999];
    char* name = nullptr;
    if (checkName)
    {
        // The copy adds the terminator mbedTLS needs: 1998 bytes still fit the stack buffer, 1999
        // need a heap block of 2000.
        name = nameLength < sizeof(stackName) ? stackName : static_cast<char*>(ORVAN_MALLOC_NULL(kMemTempAlloc, nameLength + 1));
        if (name == nullptr)
        {
            Raise(state, kTlsInternalError);
            return kTlsVerifyFatal;
        }
        if (nameLength != 0)
            std::memcpy(name, hostName, nameLength);
        name[nameLength] = 0;
    }
    uint32_t flags = 0;
    ChainCallbackData data{callback, userData, state, kTlsVerifySuccess};
    const int ret = mbedtls_x509_crt_verify_with_profile(ToCrt(chain), ToCrt(trusted), nullptr, &kVerifyProfile, name, &flags,
        callback != nullptr ? &ChainCallback : nullptr, &data);
    if (name != nullptr && name != stackName)
        ORVAN_FREE(kMemTempAlloc, name);
    if (!IsUsable(state))
        return kTlsVerifyFatal;
    // A failed verification is an ordinary answer, told by the flags; other codes mean the check
    // itself could not be done.
    if (ret != 0 && ret != MBEDTLS_ERR_X509_CERT_VERIFY_FAILED)
    {
        Raise(state, kTlsInternalError, ret);
        return kTlsVerifyFatal;
    }
    const TlsVerifyResult result = callback != nullptr ? data.result : ConvertVerifyFlags(flags);
    if (result == kTlsVerifyFatal)
        Raise(state, kTlsVerificationAborted);
    return result;
}

// The system's trust store here is the PEM bundle of the roots path.
TlsVerifyResult VerifyWithSystemRoots(TlsCertificateList* chain, const char* hostName, size_t nameLength,
    TlsChainVerifyCallback callback, void* userData, TlsErrorState* state)
{
    if (!IsUsable(state))
        return kTlsVerifyFatal;
    if (!IsValidHandle(chain))
    {
        Raise(state, kTlsInvalidArgument);
        return kTlsVerifyFatal;
    }
    mbedtls_x509_crt roots;
    mbedtls_x509_crt_init(&roots);
    const std::string path = SystemRootsPath();
    const int ret = path.empty() ? -1 : mbedtls_x509_crt_parse_file(&roots, path.c_str());
    // A bundle with some unreadable entries still serves; one with none does not.
    if (ret < 0 || roots.raw.len == 0)
    {
        mbedtls_x509_crt_free(&roots);
        Raise(state, kTlsInternalError, ret);
        return kTlsVerifyFatal;
    }
    const TlsVerifyResult result = VerifyWithExplicitRoots(chain, reinterpret_cast<TlsCertificateList*>(&roots), hostName, nameLength,
        callback, userData, state);
    mbedtls_x509_crt_free(&roots);
    return result;
}
}
