#pragma once
// What the parts of the TLS layer share: the error-state rules, handle casts and the shared
// random source.
#include <string>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>

#include "Services/TLS/TlsInterface.h"

namespace tls
{
inline bool IsUsable(const TlsErrorState* state)
{
    return state != nullptr && state->magic == kTlsErrorStateMagic && state->code == kTlsSuccess;
}

// Writes code and raw only into a valid state that holds no error yet.
inline void Raise(TlsErrorState* state, uint32_t code, int64_t raw = 0)
{
    if (IsUsable(state))
    {
        state->code = code;
        state->raw = raw;
    }
}

template<class T>
T* InvalidHandle()
{
    return reinterpret_cast<T*>(uintptr_t{1});
}

template<class T>
bool IsValidHandle(const T* handle)
{
    return handle != nullptr && handle != InvalidHandle<T>();
}

inline mbedtls_pk_context* ToPk(TlsKey* key) { return reinterpret_cast<mbedtls_pk_context*>(key); }
inline mbedtls_x509_crt* ToCrt(TlsCertificateList* list) { return reinterpret_cast<mbedtls_x509_crt*>(list); }
inline mbedtls_x509_crt* ToCrt(TlsCertificate* certificate) { return reinterpret_cast<mbedtls_x509_crt*>(certificate); }

// Debian's mbedTLS is built with its own pthread threading and without the alternative threading
// hooks, so its internal locks (the generator's among them) are its own pthread mutexes.
struct SharedRandom
{
    mbedtls_x509_crt emptyCaChain;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
};
// Created on first use; null when the generator could not be seeded.
SharedRandom* GetSharedRandom();

extern const mbedtls_x509_crt_profile kVerifyProfile;

TlsErrorState CreateErrorState();
TlsVerifyResult VerifyWithExplicitRoots(TlsCertificateList* chain, TlsCertificateList* trusted, const char* hostName,
    size_t nameLength, TlsChainVerifyCallback callback, void* userData, TlsErrorState* state);
TlsVerifyResult VerifyWithSystemRoots(TlsCertificateList* chain, const char* hostName, size_t nameLength,
    TlsChainVerifyCallback callback, void* userData, TlsErrorState* state);
void FillContextFunctions(TlsInterface& table);
std::string SystemRootsPath();
}
