/*
 * Runs TLS sessions on top of mbedTLS and offers them to callers through a function table.
 * Creation builds a configuration and session around the caller's read and write callbacks;
 * optional settings follow, then the handshake is driven step by step until records can be read
 * and written. mbedTLS calls back into this code for transport, certificate checks, server names
 * and traces, each time with the TlsContext as user data, so that object is the shared state.
 * Errors travel in a TlsErrorState, while the outcome of the certificate check is kept in the
 * context and returned by the handshake call.
 */
#include <climits>
#include <cstring>
#include <new>

#include <mbedtls/debug.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/ssl.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/TLS/TlsInternal.h"

// One session with everything it owns. mbedTLS keeps pointers to this object and to several of its
// members, so it must stay at one address from creation until FreeContext.
struct TlsContext
{
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config config;
    // The configuration refers to this chain and to ownKey by pointer, so both have to live as
    // long as it does.
    mbedtls_x509_crt ownChain;
    mbedtls_pk_context ownKey;
    mbedtls_x509_crt trustedChain;
    bool isServer = false;
    bool requiresClientCertificates = false;
    TlsCallbacks callbacks{};
    // A terminated copy of the client's target name; stays null on a server.
    char* hostName = nullptr;
    size_t hostNameLength = 0;
    TlsCertificateCallback certificateCallback = nullptr;
    void* certificateUserData = nullptr;
    // Limits the client's certificate callback to one call per context, even when the handshake is
    // resumed several times.
    bool certificateCallbackDone = false;
    TlsTraceCallback traceCallback = nullptr;
    void* traceUserData = nullptr;
    TlsContextVerifyCallback verifyCallback = nullptr;
    void* verifyUserData = nullptr;
    // Stays kTlsVerifyNotDone until mbedTLS presents the peer's leaf certificate to
    // VerifyCallback.
    TlsVerifyResult verifyResult = kTlsVerifyNotDone;
    // Set once either side's close notification has gone through; from then on reads, writes and a
    // further close are refused with kTlsStreamClosed.
    bool closed = false;
    mbedtls_x509_crt* peerChain = nullptr;
    // Zero-terminated list which the configuration points to without copying; null while mbedTLS's
    // default suites are in use.
    int* cipherSuites = nullptr;
};

namespace tls
{
namespace
{
// Upper limit for the DER form of an own key. A key that needs more makes the export return a
// negative code, and CopyOwnCertificate passes that on.
constexpr size_t kKeyExportBufferSize = 5679;

bool IsHandshakeOver(const TlsContext* context)
{
    return context->ssl.state == MBEDTLS_SSL_HANDSHAKE_OVER;
}

// Adapts the caller's write callback to mbedTLS, which understands only an int: a byte count or a
// negative code. The callback gets a fresh error state, so its own error code ends here and
// reaches the caller as a would-block or a general failure.
int SendCallback(void* data, const unsigned char* bytes, size_t length)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    TlsErrorState state = CreateErrorState();
    const size_t written = context->callbacks.write(context->callbacks.userData, bytes, length, &state);
    if (state.code == kTlsWouldBlock)
        return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (state.code != kTlsSuccess)
        return -1;
    // The count is capped because a size_t above INT_MAX would turn into a wrong or negative int,
    // which mbedTLS would take for an error.
    return static_cast<int>(written > static_cast<size_t>(INT_MAX) ? INT_MAX : written);
}

// The mirror of SendCallback for incoming bytes. A successful read of 0 bytes is passed on as 0,
// which mbedTLS treats as the end of the connection.
int ReceiveCallback(void* data, unsigned char* bytes, size_t length)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    TlsErrorState state = CreateErrorState();
    const size_t read = context->callbacks.read(context->callbacks.userData, bytes, length, &state);
    if (state.code == kTlsWouldBlock)
        return MBEDTLS_ERR_SSL_WANT_READ;
    if (state.code != kTlsSuccess)
        return -1;
    return static_cast<int>(read > static_cast<size_t>(INT_MAX) ? INT_MAX : read);
}

// mbedTLS's own check runs against an empty CA chain; the decision is made here, for the leaf.
int VerifyCallback(void* data, mbedtls_x509_crt* certificate, int depth, uint32_t* flags)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    // mbedTLS walks the chain from the top down to the leaf at depth 0. Clearing the flags of the
    // upper certificates keeps their missing root from counting as a failure, since the leaf's
    // check below judges the whole chain.
    if (depth != 0)
    {
        *flags = 0;
        return 0;
    }
    context->peerChain = certificate;
    TlsErrorState state = CreateErrorState();
    // The handle is the mbedTLS object under another type, not a copy. It belongs to mbedTLS, so a
    // verify callback must not free it.
    TlsCertificateList* peer = reinterpret_cast<TlsCertificateList*>(certificate);
    TlsVerifyResult result;
    if (context->verifyCallback != nullptr)
        result = context->verifyCallback(context->verifyUserData, context, peer, &state);
    else if (context->requiresClientCertificates)
        // A server asking for client certificates trusts the chain it was given for them.
        result = VerifyWithExplicitRoots(peer, reinterpret_cast<TlsCertificateList*>(&context->trustedChain), nullptr, SIZE_MAX, nullptr, nullptr, &state);
    else
        result = VerifyWithSystemRoots(peer, context->hostName, context->isServer ? SIZE_MAX : context->hostNameLength, nullptr, nullptr, &state);
    // An error raised during the check overrides whatever result came with it, so a check that
    // broke down can't count as a success.
    if (state.code != kTlsSuccess)
        result = kTlsVerifyFatal;
    context->verifyResult = result;
    *flags = result != kTlsVerifySuccess ? MBEDTLS_X509_BADCERT_OTHER : 0;
    // The verdict travels in the flags. A non-zero return would instead tell mbedTLS that the
    // verification itself broke down.
    return 0;
}

// Buffer dumps are left out: at the levels that print them mbedTLS also dumps key material.
void DebugCallback(void* data, int, const char*, int, const char* text)
{
    // The debug threshold is global to mbedTLS, so contexts that never set a trace callback can be
    // called here too; the null test drops their lines.
    TlsContext* context = static_cast<TlsContext*>(data);
    if (context->traceCallback == nullptr || std::strncmp(text, "dumping '", 9) == 0)
        return;
    context->traceCallback(context->traceUserData, context, text, std::strlen(text));
}

// Releases a context at any stage after the init calls in CreateContext, which is why the creation
// functions use it on their failure paths. The mbedTLS free functions accept members that were
// initialised but never filled.
void FreeContext(TlsContext* context)
{
    if (!IsValidHandle(context))
        return;
    // mbedTLS traces its own clean-up; the caller's trace target may already be gone.
    context->traceCallback = nullptr;
    mbedtls_x509_crt_free(&context->trustedChain);
    mbedtls_pk_free(&context->ownKey);
    mbedtls_x509_crt_free(&context->ownChain);
    mbedtls_ssl_free(&context->ssl);
    mbedtls_ssl_config_free(&context->config);
    // mbedTLS made its own copy of the name in mbedtls_ssl_set_hostname and has freed that
    // already; this one is separate.
    if (context->hostName != nullptr)
        ORVAN_FREE(kMemSecure, context->hostName);
    if (context->cipherSuites != nullptr)
        ORVAN_FREE(kMemSecure, context->cipherSuites);
    // The object was built with placement new, so its destructor has to be called by hand before
    // the memory goes back.
    context->~TlsContext();
    ORVAN_FREE(kMemSecure, context);
}

// The key and chain copied into the context's own: the caller keeps and frees its own.
int CopyOwnCertificate(TlsContext* context, TlsCertificateList* chain, TlsKey* key)
{
    // An initialised but unfilled certificate has a raw length of 0, so an empty list copies
    // nothing. Each parse appends to ownChain, which keeps the order of the source chain.
    for (mbedtls_x509_crt* element = ToCrt(chain); element != nullptr && element->raw.len != 0; element = element->next)
        if (int ret = mbedtls_x509_crt_parse_der(&context->ownChain, element->raw.p, element->raw.len); ret != 0)
            return ret;
    unsigned char der[kKeyExportBufferSize];
    const int length = mbedtls_pk_write_key_der(ToPk(key), der, sizeof(der));
    if (length < 0)
        return length;
    // mbedTLS writes the DER data at the end of the buffer, so it starts at the buffer size minus
    // the length: a key of 1200 bytes begins at offset 5679 - 1200 = 4479.
    const int ret = mbedtls_pk_parse_key(&context->ownKey, der + sizeof(der) - length, static_cast<size_t>(length), nullptr, 0);
    // Wiped before the parse result is looked at, so the plain key leaves the stack whether or not
    // parsing worked. The mbedTLS call is used because a compiler may drop a memset on a buffer
    // that is not read again.
    mbedtls_platform_zeroize(der, sizeof(der));
    if (ret != 0)
        return ret;
    return mbedtls_ssl_conf_own_cert(&context->config, &context->ownChain, &context->ownKey);
}

// Common part of both creation functions. It leaves mbedtls_ssl_setup to them, so that a server
// can add its certificate first, and it relies on them to have checked the error state.
TlsContext* CreateContext(bool server, TlsProtocolRange range, TlsCallbacks callbacks, TlsErrorState* state)
{
    if (range.lowest > range.highest || range.highest > kTlsProtocol12 || callbacks.read == nullptr || callbacks.write == nullptr)
    {
        Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    SharedRandom* shared = GetSharedRandom();
    if (shared == nullptr)
    {
        Raise(state, kTlsRandomFailure);
        return nullptr;
    }
    void* memory = ORVAN_MALLOC_ALIGNED(kMemSecure, sizeof(TlsContext), 16);
    if (memory == nullptr)
    {
        Raise(state, kTlsInternalError);
        return nullptr;
    }
    TlsContext* context = new (memory) TlsContext();
    // All five members are initialised before anything can fail, because FreeContext passes each
    // of them to its mbedTLS free function.
    mbedtls_ssl_init(&context->ssl);
    mbedtls_ssl_config_init(&context->config);
    mbedtls_x509_crt_init(&context->ownChain);
    mbedtls_pk_init(&context->ownKey);
    mbedtls_x509_crt_init(&context->trustedChain);
    context->isServer = server;
    context->callbacks = callbacks;
    int ret = mbedtls_ssl_config_defaults(&context->config, server ? MBEDTLS_SSL_IS_SERVER : MBEDTLS_SSL_IS_CLIENT,
        MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT);
    if (ret == 0)
    {
        // The configuration keeps a pointer to the shared generator, so the shared object must
        // outlive every context.
        mbedtls_ssl_conf_rng(&context->config, mbedtls_ctr_drbg_random, &shared->drbg);
        // Protocol values start at 0 for TLS 1.0, while mbedTLS's minor version starts at 1 for
        // it: 0 becomes 1, and 2 becomes 3, which is TLS 1.2. GetProtocol does the reverse.
        mbedtls_ssl_conf_min_version(&context->config, MBEDTLS_SSL_MAJOR_VERSION_3, static_cast<int>(range.lowest + 1));
        mbedtls_ssl_conf_max_version(&context->config, MBEDTLS_SSL_MAJOR_VERSION_3, static_cast<int>(range.highest + 1));
        // The chain holds no certificates but is not null; mbedTLS reports a missing CA chain as
        // an error when verification is required.
        mbedtls_ssl_conf_ca_chain(&context->config, &shared->emptyCaChain, nullptr);
        mbedtls_ssl_conf_verify(&context->config, &VerifyCallback, context);
        mbedtls_ssl_conf_dbg(&context->config, &DebugCallback, context);
        mbedtls_ssl_set_bio(&context->ssl, context, &SendCallback, &ReceiveCallback, nullptr);
    }
    if (ret != 0)
    {
        FreeContext(context);
        Raise(state, kTlsInternalError, ret);
        return nullptr;
    }
    return context;
}

// Both handles are copied into the context, so the caller may free them once this returns.
TlsContext* CreateServerContext(TlsProtocolRange range, TlsCallbacks callbacks, TlsCertificateList* ownChain, TlsKey* ownKey, TlsErrorState* state)
{
    if (!IsUsable(state))
        return nullptr;
    if (!IsValidHandle(ownChain) || !IsValidHandle(ownKey))
    {
        Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    TlsContext* context = CreateContext(true, range, callbacks, state);
    if (context == nullptr)
        return nullptr;
    int ret = CopyOwnCertificate(context, ownChain, ownKey);
    if (ret == 0)
        ret = mbedtls_ssl_setup(&context->ssl, &context->config);
    if (ret != 0)
    {
        FreeContext(context);
        Raise(state, kTlsInternalError, ret);
        return nullptr;
    }
    return context;
}

// The name need not be terminated, since its length is given. A null name is accepted only with
// length 0 and is stored as an empty string.
TlsContext* CreateClientContext(TlsProtocolRange range, TlsCallbacks callbacks, const char* hostName, size_t nameLength, TlsErrorState* state)
{
    if (!IsUsable(state))
        return nullptr;
    if (hostName == nullptr && nameLength != 0)
    {
        Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    TlsContext* context = CreateContext(false, range, callbacks, state);
    if (context == nullptr)
        return nullptr;
    int ret = mbedtls_ssl_setup(&context->ssl, &context->config);
    if (ret == 0)
    {
        // One extra byte for the terminator that mbedtls_ssl_set_hostname depends on: a name of 11
        // characters takes 12 bytes.
        context->hostName = static_cast<char*>(ORVAN_MALLOC_NULL(kMemSecure, nameLength + 1));
        if (context->hostName == nullptr)
            ret = -1;
        else
        {
            if (nameLength != 0)
                std::memcpy(context->hostName, hostName, nameLength);
            context->hostName[nameLength] = 0;
            context->hostNameLength = nameLength;
            ret = mbedtls_ssl_set_hostname(&context->ssl, context->hostName);
        }
    }
    if (ret != 0)
    {
        FreeContext(context);
        Raise(state, kTlsInternalError, ret);
        return nullptr;
    }
    return context;
}

// Common entry check. An unusable state ends the call before the context is looked at and without
// raising anything new, so callers can chain calls and test the state once.
bool CheckContext(TlsContext* context, TlsErrorState* state)
{
    if (!IsUsable(state))
        return false;
    if (!IsValidHandle(context))
    {
        Raise(state, kTlsInvalidArgument);
        return false;
    }
    return true;
}

// Server only, and to be called before the handshake. The trusted certificates are copied, and a
// second call adds to the earlier ones instead of replacing them.
void RequireClientAuthentication(TlsContext* context, TlsCertificateList* trustedClients, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    if (!context->isServer || !IsValidHandle(trustedClients))
    {
        Raise(state, kTlsInvalidArgument);
        return;
    }
    for (mbedtls_x509_crt* element = ToCrt(trustedClients); element != nullptr && element->raw.len != 0; element = element->next)
        if (int ret = mbedtls_x509_crt_parse_der(&context->trustedChain, element->raw.p, element->raw.len); ret != 0)
        {
            Raise(state, kTlsInternalError, ret);
            return;
        }
    // Set only after the whole list was copied, so a failed copy does not switch client
    // authentication on. VerifyCallback reads this flag to choose the explicit roots.
    context->requiresClientCertificates = true;
    mbedtls_ssl_conf_ca_chain(&context->config, &context->trustedChain, nullptr);
    // In optional mode mbedTLS finishes the handshake even if the client sends no certificate or
    // its check fails. The caller has to read the outcome from the result of ProcessHandshake,
    // which stays kTlsVerifyNotDone when no certificate came.
    mbedtls_ssl_conf_authmode(&context->config, MBEDTLS_SSL_VERIFY_OPTIONAL);
}

// Called by mbedTLS when a client names the server it wants. The name is not terminated, so the
// length must be passed along. SetCertificateCallback installs this hook only with a non-null
// callback, so there is no null test here. A non-zero return makes mbedTLS end the handshake.
int ServerNameCallback(void* data, mbedtls_ssl_context* ssl, const unsigned char* name, size_t length)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    TlsCertificateList* certificate = InvalidHandle<TlsCertificateList>();
    TlsKey* key = InvalidHandle<TlsKey>();
    TlsErrorState state = CreateErrorState();
    context->certificateCallback(context->certificateUserData, context, reinterpret_cast<const char*>(name), length, &certificate, &key, &state);
    if (state.code != kTlsSuccess || !IsValidHandle(certificate) || !IsValidHandle(key))
        return -1;
    // mbedTLS stores only the pointers, so the callback's certificate and key must stay valid
    // until the handshake is done, unlike on the client, where they are copied.
    return mbedtls_ssl_set_hs_own_cert(ssl, ToCrt(certificate), ToPk(key));
}

void SetCertificateCallback(TlsContext* context, TlsCertificateCallback callback, void* userData, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    context->certificateCallback = callback;
    context->certificateUserData = userData;
    // A server is asked through mbedTLS's server name hook, and a null callback removes it. A
    // client has no such hook; ProcessHandshake calls the callback itself.
    if (context->isServer)
        mbedtls_ssl_conf_sni(&context->config, callback != nullptr ? &ServerNameCallback : nullptr, context);
}

// The callback belongs to this context, but the threshold set at the end applies to all of mbedTLS
// and is not lowered again when the callback is removed.
void SetTraceCallback(TlsContext* context, TlsTraceCallback callback, void* userData, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    context->traceCallback = callback;
    context->traceUserData = userData;
    // Level 2 traces the handshake's steps; the levels above it dump records and secrets.
    mbedtls_debug_set_threshold(2);
}

// A non-null callback replaces both built-in checks in VerifyCallback; null brings them back. It
// has to be set before the peer's certificate arrives.
void SetVerifyCallback(TlsContext* context, TlsContextVerifyCallback callback, void* userData, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    context->verifyCallback = callback;
    context->verifyUserData = userData;
}

void SetCipherSuites(TlsContext* context, const uint32_t* ids, size_t count, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    if (ids == nullptr || count == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return;
    }
    // All ids are checked before anything is changed, so one bad id leaves the earlier list in
    // force. The upper bound is there because mbedTLS takes the ids as int.
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == kTlsCipherSuiteUnknown || ids[i] > static_cast<uint32_t>(INT_MAX))
        {
            Raise(state, kTlsInvalidArgument);
            return;
        }
    int* list = static_cast<int*>(ORVAN_MALLOC_NULL(kMemSecure, (count + 1) * sizeof(int)));
    if (list == nullptr)
    {
        Raise(state, kTlsInternalError);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        list[i] = static_cast<int>(ids[i]);
    // mbedTLS gets no count and reads up to a zero: two ids give a list of three ints, the last
    // one 0.
    list[count] = 0;
    // The new list is installed before the old one is freed, so the configuration never points to
    // freed memory.
    mbedtls_ssl_conf_ciphersuites(&context->config, list);
    if (context->cipherSuites != nullptr)
        ORVAN_FREE(kMemSecure, context->cipherSuites);
    context->cipherSuites = list;
}

// Returns the number mbedTLS uses for the negotiated suite, in the same numbering that
// SetCipherSuites accepts. Before the end of the handshake nothing is settled, so the call raises
// kTlsInvalidState.
uint32_t GetCipherSuite(TlsContext* context, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return kTlsCipherSuiteUnknown;
    if (!IsHandshakeOver(context) || context->ssl.session == nullptr)
    {
        Raise(state, kTlsInvalidState);
        return kTlsCipherSuiteUnknown;
    }
    return static_cast<uint32_t>(context->ssl.session->ciphersuite);
}

uint32_t GetProtocol(TlsContext* context, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return kTlsProtocolUnknown;
    if (!IsHandshakeOver(context))
    {
        Raise(state, kTlsInvalidState);
        return kTlsProtocolUnknown;
    }
    const int minor = context->ssl.minor_ver;
    // Minor version 3 gives 2, and 1 gives 0. Anything outside 1 to 3 has no matching protocol
    // value and is reported as unknown.
    return minor >= 1 && minor <= 3 ? static_cast<uint32_t>(minor - 1) : kTlsProtocolUnknown;
}

// Asks the client's callback for a certificate. Leaving both handles invalid is allowed and means
// going on without one; supplying just one of the two is an error.
void CallClientCertificateCallback(TlsContext* context, TlsErrorState* state)
{
    // Set before the call, so a callback that fails is not asked again when the handshake is
    // resumed.
    context->certificateCallbackDone = true;
    TlsCertificateList* certificate = InvalidHandle<TlsCertificateList>();
    TlsKey* key = InvalidHandle<TlsKey>();
    context->certificateCallback(context->certificateUserData, context, context->hostName, context->hostNameLength, &certificate, &key, state);
    if (!IsUsable(state))
        return;
    const bool hasCertificate = IsValidHandle(certificate);
    const bool hasKey = IsValidHandle(key);
    if (hasCertificate != hasKey)
    {
        Raise(state, kTlsInternalError);
        return;
    }
    // A client sends the configuration's own certificate (the handshake's own list serves servers
    // only); copied, so the caller may free its handles when the callback returns.
    if (hasCertificate)
        if (int ret = CopyOwnCertificate(context, certificate, key); ret != 0)
            Raise(state, kTlsInternalError, ret);
}

// Advances the handshake until it is over, blocked or failed. On kTlsWouldBlock the session keeps
// its position, so the caller calls again with a usable state once the transport is ready. The
// returned result can still be kTlsVerifyNotDone when the loop stops early, so the state and the
// result both need checking.
TlsVerifyResult ProcessHandshake(TlsContext* context, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return kTlsVerifyFatal;
    while (!IsHandshakeOver(context))
    {
        // Stepping one state at a time makes it possible to stop just before the client's
        // certificate message. By then client_auth tells whether the server asked for a
        // certificate, and one added to the configuration now is still picked up by the next step.
        if (!context->isServer && context->certificateCallback != nullptr && !context->certificateCallbackDone
            && context->ssl.state == MBEDTLS_SSL_CLIENT_CERTIFICATE && context->ssl.client_auth)
        {
            CallClientCertificateCallback(context, state);
            if (!IsUsable(state))
                break;
        }
        const int ret = mbedtls_ssl_handshake_step(&context->ssl);
        if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE)
        {
            Raise(state, kTlsWouldBlock);
            break;
        }
        if (ret != 0)
        {
            Raise(state, kTlsInternalError, ret);
            break;
        }
    }
    return context->verifyResult;
}

// Maps an mbedTLS result of a record operation; returns the byte count or 0.
size_t RecordResult(TlsContext* context, int ret, TlsErrorState* state)
{
    // Zero counts as success too: the caller gets 0 with no error raised, so a return of 0 alone
    // doesn't tell a failure.
    if (ret >= 0)
        return static_cast<size_t>(ret);
    if (ret == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY)
    {
        context->closed = true;
        Raise(state, kTlsStreamClosed);
    }
    else if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE)
        Raise(state, kTlsWouldBlock);
    else
        Raise(state, kTlsInternalError, ret);
    return 0;
}

// Gate for Read and Write. A null buffer is refused even for size 0, and a closed stream is
// reported as closed before the handshake is considered.
bool CheckStream(TlsContext* context, const void* buffer, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return false;
    if (buffer == nullptr)
    {
        Raise(state, kTlsInvalidArgument);
        return false;
    }
    if (context->closed)
    {
        Raise(state, kTlsStreamClosed);
        return false;
    }
    if (!IsHandshakeOver(context))
    {
        Raise(state, kTlsInvalidState);
        return false;
    }
    return true;
}

size_t Read(TlsContext* context, uint8_t* buffer, size_t size, TlsErrorState* state)
{
    if (!CheckStream(context, buffer, state))
        return 0;
    return RecordResult(context, mbedtls_ssl_read(&context->ssl, buffer, size), state);
}

// May take fewer bytes than given, as mbedTLS sends at most one record per call, so the caller
// continues from the returned count. After kTlsWouldBlock mbedTLS expects the same data and size
// again.
size_t Write(TlsContext* context, const uint8_t* data, size_t size, TlsErrorState* state)
{
    if (!CheckStream(context, data, state))
        return 0;
    return RecordResult(context, mbedtls_ssl_write(&context->ssl, data, size), state);
}

void NotifyClose(TlsContext* context, TlsErrorState* state)
{
    if (!CheckContext(context, state))
        return;
    if (context->closed)
    {
        Raise(state, kTlsStreamClosed);
        return;
    }
    if (!IsHandshakeOver(context))
    {
        Raise(state, kTlsInvalidState);
        return;
    }
    const int ret = mbedtls_ssl_close_notify(&context->ssl);
    // Marked closed only when the notification went out, so after kTlsWouldBlock the call can be
    // repeated.
    if (ret == 0)
        context->closed = true;
    else
        RecordResult(context, ret, state);
}
}

// The functions above have internal linkage, so callers elsewhere reach them through this table; a
// new entry point has to be assigned here as well.
void FillContextFunctions(TlsInterface& table)
{
    table.CreateServerContext = &CreateServerContext;
    table.CreateClientContext = &CreateClientContext;
    table.RequireClientAuthentication = &RequireClientAuthentication;
    table.SetCertificateCallback = &SetCertificateCallback;
    table.SetTraceCallback = &SetTraceCallback;
    table.SetVerifyCallback = &SetVerifyCallback;
    table.SetCipherSuites = &SetCipherSuites;
    table.GetCipherSuite = &GetCipherSuite;
    table.GetProtocol = &GetProtocol;
    table.ProcessHandshake = &ProcessHandshake;
    table.Read = &Read;
    table.Write = &Write;
    table.NotifyClose = &NotifyClose;
    table.FreeContext = &FreeContext;
}
}
