#pragma once
// A small TLS and X.509 layer over mbedTLS, as one table of functions: error states, keys,
// certificate lists, chain verification, TLS contexts driven by the caller's read and write
// callbacks, and random bytes. Every failure is recorded in the caller's error state (the first
// error sticks) and signalled by the function's failure value; nothing throws or logs.
//
//     const TlsInterface& tls = GetTlsInterface();
//     TlsErrorState state = tls.CreateErrorState();
//     TlsCertificateList* roots = tls.CreateCertificateList(&state);
//     tls.AppendCertificatesPem(roots, pem, pemLength, &state);
//     if (state.code != kTlsSuccess) ...
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kTlsErrorStateMagic = 0x06CBFAC7;

enum TlsErrorCode : uint32_t
{
    kTlsSuccess = 0,
    kTlsInvalidArgument = 1,
    kTlsInvalidFormat = 2,
    kTlsInvalidPassword = 3,
    kTlsInvalidState = 4,
    kTlsBufferOverflow = 5,
    kTlsInternalError = 7,
    kTlsRandomFailure = 9,
    kTlsStreamClosed = 10,
    kTlsWouldBlock = 0x100001,
    kTlsVerificationAborted = 0x100004,
};

struct TlsErrorState
{
    uint32_t magic;
    uint32_t code;
    int64_t raw;
};
static_assert(sizeof(TlsErrorState) == 16);

using TlsVerifyResult = uint32_t;
enum : uint32_t
{
    kTlsVerifySuccess = 0,
    kTlsVerifyExpired = 1,
    kTlsVerifyRevoked = 2,
    kTlsVerifyNameMismatch = 4,
    kTlsVerifyNotTrusted = 8,
    kTlsVerifyOther = 0x08000000,
    kTlsVerifyNotDone = 0x80000000,
    kTlsVerifyFatal = 0xFFFFFFFF,
};

enum TlsProtocol : uint32_t
{
    kTlsProtocol10 = 0,
    kTlsProtocol11 = 1,
    kTlsProtocol12 = 2,
    kTlsProtocolUnknown = 3,
};
inline constexpr uint32_t kTlsCipherSuiteUnknown = 0xFFFFFF;

struct TlsKey;
struct TlsCertificateList;
struct TlsCertificate;
struct TlsContext;

struct TlsProtocolRange
{
    uint32_t lowest;
    uint32_t highest;
};

// A callback that cannot proceed now raises kTlsWouldBlock in the state it is given.
using TlsReadCallback = size_t (*)(void* userData, uint8_t* buffer, size_t size, TlsErrorState* state);
using TlsWriteCallback = size_t (*)(void* userData, const uint8_t* data, size_t size, TlsErrorState* state);
struct TlsCallbacks
{
    TlsReadCallback read;
    TlsWriteCallback write;
    void* userData;
};

// Per certificate of a chain being verified: its converted flags in, the result to keep out.
using TlsChainVerifyCallback = TlsVerifyResult (*)(void* userData, TlsCertificate* certificate, TlsVerifyResult flags, TlsErrorState* state);
// A context's judgement of the peer's chain, in place of the system trust store.
using TlsContextVerifyCallback = TlsVerifyResult (*)(void* userData, TlsContext* context, TlsCertificateList* peerChain, TlsErrorState* state);
// A client asked for its certificate, or a server told the name the client requested: both outputs
// left invalid means none.
using TlsCertificateCallback = void (*)(void* userData, TlsContext* context, const char* hostName, size_t nameLength,
    TlsCertificateList** certificate, TlsKey** key, TlsErrorState* state);
using TlsTraceCallback = void (*)(void* userData, TlsContext* context, const char* text, size_t length);

struct TlsInterface
{
    uint64_t invalidHandle;
    uint32_t lowestProtocol;
    uint32_t highestProtocol;

    TlsErrorState (*CreateErrorState)();
    TlsErrorState* (*RaiseError)(TlsErrorState* state, uint32_t code);
    TlsKey* (*GetKeyRef)(TlsKey* key, TlsErrorState* state);
    TlsKey* (*ParseKeyDer)(const uint8_t* bytes, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
    TlsKey* (*ParseKeyPem)(const char* text, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
    void (*FreeKey)(TlsKey* key);
    size_t (*ExportCertificateDer)(TlsCertificate* certificate, uint8_t* buffer, size_t bufferSize, TlsErrorState* state);
    TlsCertificateList* (*GetCertificateListRef)(TlsCertificateList* list, TlsErrorState* state);
    TlsCertificate* (*GetCertificateAt)(TlsCertificateList* list, size_t index, TlsErrorState* state);
    TlsCertificateList* (*CreateCertificateList)(TlsErrorState* state);
    void (*AppendCertificate)(TlsCertificateList* list, TlsCertificate* certificate, TlsErrorState* state);
    void (*AppendCertificateDer)(TlsCertificateList* list, const uint8_t* bytes, size_t length, TlsErrorState* state);
    size_t (*AppendCertificatesPem)(TlsCertificateList* list, const char* text, size_t length, TlsErrorState* state);
    void (*FreeCertificateList)(TlsCertificateList* list);
    TlsVerifyResult (*VerifyWithSystemRoots)(TlsCertificateList* chain, const char* hostName, size_t nameLength,
        TlsChainVerifyCallback callback, void* userData, TlsErrorState* state);
    TlsVerifyResult (*VerifyWithExplicitRoots)(TlsCertificateList* chain, TlsCertificateList* trusted, const char* hostName,
        size_t nameLength, TlsChainVerifyCallback callback, void* userData, TlsErrorState* state);
    TlsContext* (*CreateServerContext)(TlsProtocolRange range, TlsCallbacks callbacks, TlsCertificateList* ownChain,
        TlsKey* ownKey, TlsErrorState* state);
    TlsContext* (*CreateClientContext)(TlsProtocolRange range, TlsCallbacks callbacks, const char* hostName, size_t nameLength,
        TlsErrorState* state);
    void (*RequireClientAuthentication)(TlsContext* context, TlsCertificateList* trustedClients, TlsErrorState* state);
    void (*SetCertificateCallback)(TlsContext* context, TlsCertificateCallback callback, void* userData, TlsErrorState* state);
    void (*SetTraceCallback)(TlsContext* context, TlsTraceCallback callback, void* userData, TlsErrorState* state);
    void (*SetVerifyCallback)(TlsContext* context, TlsContextVerifyCallback callback, void* userData, TlsErrorState* state);
    void (*SetCipherSuites)(TlsContext* context, const uint32_t* ids, size_t count, TlsErrorState* state);
    uint32_t (*GetCipherSuite)(TlsContext* context, TlsErrorState* state);
    uint32_t (*GetProtocol)(TlsContext* context, TlsErrorState* state);
    TlsVerifyResult (*ProcessHandshake)(TlsContext* context, TlsErrorState* state);
    size_t (*Read)(TlsContext* context, uint8_t* buffer, size_t size, TlsErrorState* state);
    size_t (*Write)(TlsContext* context, const uint8_t* data, size_t size, TlsErrorState* state);
    void (*NotifyClose)(TlsContext* context, TlsErrorState* state);
    void (*FreeContext)(TlsContext* context);
    void (*GenerateRandomBytes)(uint8_t* buffer, size_t size, TlsErrorState* state);
};
static_assert(sizeof(TlsInterface) == 16 + 31 * sizeof(void*));

// Built on first use and kept.
const TlsInterface& GetTlsInterface();

// Inside the engine: a new list holding the one certificate of the DER bytes, or null.
TlsCertificateList* ParseCertificateDer(const uint8_t* bytes, size_t length, TlsErrorState* state);

// mbedTLS verification flags to the layer's: the four lowest kept, anything else adds kTlsVerifyOther.
TlsVerifyResult ConvertVerifyFlags(uint32_t mbedtlsFlags);

// The password tried when a key is parsed without one.
extern const char kTlsDefaultKeyPassword[37];

// The PEM bundle that stands for the system's trust store (a setting tests point elsewhere).
void SetTlsSystemRootsPath(const char* path);

// Frees the shared random source; the next use creates it again.
void ShutdownTls();
