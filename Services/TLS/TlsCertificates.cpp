/*
 * Parses keys and certificates with mbedTLS, supplies random bytes and gathers the functions into
 * the table that GetTlsInterface returns. Handles are mbedTLS contexts under opaque pointer types,
 * held in secure-labelled memory until the matching free function is called. Most calls take an
 * error state and do nothing once it is unusable, so a caller can run several in a row and check
 * at the end. PEM input is decoded into a wiped scratch buffer and then takes the DER path. The
 * random generator is shared, made on first use and freed by ShutdownTls.
 */
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <mbedtls/base64.h>
#include <mbedtls/platform_util.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/TLS/TlsInternal.h"

const char kTlsDefaultKeyPassword[37] = "5e0c3b1a-8f2d-4c6e-9a7b-1d3f5e7a9c0b";

namespace tls
{
namespace
{
std::mutex gSharedRandomMutex;
SharedRandom* gSharedRandom = nullptr;
std::mutex gSystemRootsMutex;
std::string gSystemRootsPath = "/etc/ssl/certs/ca-certificates.crt";

constexpr size_t kOnStackLimit = 2000;

// Gives the length up to the first zero byte, or the full length when there is none, so text that
// counts its terminator and text without one both work.
size_t BoundedLength(const char* text, size_t length)
{
    const void* nul = std::memchr(text, 0, length);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
}

const char* FindIn(const char* begin, const char* end, const char* pattern)
{
    const size_t n = std::strlen(pattern);
    // The bound keeps the whole pattern inside the range; a range shorter than the pattern gives
    // null.
    for (const char* p = begin; p + n <= end; ++p)
        if (std::memcmp(p, pattern, n) == 0)
            return p;
    return nullptr;
}

bool IsBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// The first PEM block of [text, end) decoded into out (or only measured when out is null).
// Returns false after raising the error; *blockEnd is set past the end boundary.
bool PemToDer(const char* text, const char* end, uint8_t* out, size_t outSize, size_t* outLength, const char** blockEnd,
    TlsErrorState* state)
{
    const char* begin = FindIn(text, end, "-----BEGIN ");
    const char* endMarker = begin != nullptr ? FindIn(begin, end, "-----END ") : nullptr;
    if (begin == nullptr || endMarker == nullptr)
    {
        Raise(state, kTlsInvalidFormat);
        return false;
    }
    // 11 is the length of the begin marker. The label is skipped without being checked, then the
    // closing dashes and the line break, so p ends on the first base64 character.
    const char* p = begin + 11;
    while (p < endMarker && *p != '-')
        ++p;
    while (p < endMarker && (*p == '-' || IsBlank(*p)))
        ++p;
    const size_t base64Length = static_cast<size_t>(endMarker - p);
    // 9 is the length of the end marker. What follows is the label and dashes, which hold no begin
    // marker, so a caller can search on from here.
    if (blockEnd != nullptr)
        *blockEnd = endMarker + 9;
    // One to three characters cannot form a base64 group. An empty body passes, decodes to 0
    // bytes, and is then refused by the DER functions as an invalid argument.
    if (base64Length >= 1 && base64Length <= 3)
    {
        Raise(state, kTlsInvalidArgument);
        return false;
    }
    size_t written = 0;
    // With no output buffer the size is given as 0; the decoder then reports the needed size as
    // too small a buffer, which the branch below counts as success.
    const int ret = mbedtls_base64_decode(out, out != nullptr ? outSize : 0, &written, reinterpret_cast<const unsigned char*>(p), base64Length);
    *outLength = written;
    if (ret == 0)
        return true;
    if (ret == MBEDTLS_ERR_BASE64_INVALID_CHARACTER)
        Raise(state, kTlsInvalidFormat, ret);
    else if (ret == MBEDTLS_ERR_BASE64_BUFFER_TOO_SMALL)
    {
        if (out == nullptr)
            return true;
        Raise(state, kTlsBufferOverflow, ret);
    }
    else
        Raise(state, kTlsInternalError, ret);
    return false;
}

// Temporary bytes on the stack when small, else on the heap; wiped when done (they may hold a key).
class ScratchBuffer
{
public:
    // A size of 1999 uses the stack array and 2000 goes to the heap. The heap allocation can fail,
    // so callers must test Data() for null.
    explicit ScratchBuffer(size_t size)
        : m_Size(size)
        , m_Data(size < kOnStackLimit ? m_Stack : static_cast<uint8_t*>(ORVAN_MALLOC_NULL(kMemTempAlloc, size)))
    {
    }
    ~ScratchBuffer()
    {
        // mbedtls_platform_zeroize is used because a plain memset before the memory is released
        // may be optimised away.
        if (m_Data != nullptr)
            mbedtls_platform_zeroize(m_Data, m_Size);
        if (m_Data != nullptr && m_Data != m_Stack)
            ORVAN_FREE(kMemTempAlloc, m_Data);
    }
    // A copy would point into the other object's stack array, or free the same heap block twice.
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    uint8_t* Data() { return m_Data; }

private:
    size_t m_Size;
    uint8_t m_Stack[kOnStackLimit];
    uint8_t* m_Data;
};

// Returns the same pointer after checking it; no count is taken, so the key still has one owner
// and one FreeKey.
TlsKey* GetKeyRef(TlsKey* key, TlsErrorState* state)
{
    if (!IsUsable(state))
        return InvalidHandle<TlsKey>();
    if (!IsValidHandle(key))
    {
        Raise(state, kTlsInvalidArgument);
        return InvalidHandle<TlsKey>();
    }
    return key;
}

TlsKey* ParseKeyDer(const uint8_t* bytes, size_t length, const char* password, size_t passwordLength, TlsErrorState* state)
{
    if (!IsUsable(state))
        return nullptr;
    if (bytes == nullptr || length == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    void* memory = ORVAN_MALLOC_ALIGNED(kMemSecure, sizeof(mbedtls_pk_context), 16);
    if (memory == nullptr)
    {
        Raise(state, kTlsInternalError);
        return nullptr;
    }
    mbedtls_pk_context* key = static_cast<mbedtls_pk_context*>(memory);
    // Must come before the parse, since the failure path calls mbedtls_pk_free on this context.
    mbedtls_pk_init(key);
    const bool given = password != nullptr && passwordLength != 0;
    const int ret = mbedtls_pk_parse_key(key, bytes, length, reinterpret_cast<const unsigned char*>(given ? password : kTlsDefaultKeyPassword),
        given ? passwordLength : 36);
    if (ret != 0)
    {
        mbedtls_pk_free(key);
        ORVAN_FREE(kMemSecure, key);
        // Only a missing or wrong password is told apart; every other parse failure is reported as
        // a format error, with the mbedTLS code passed along.
        const bool passwordProblem = ret == MBEDTLS_ERR_PK_PASSWORD_REQUIRED || ret == MBEDTLS_ERR_PK_PASSWORD_MISMATCH;
        Raise(state, passwordProblem ? kTlsInvalidPassword : kTlsInvalidFormat, ret);
        return nullptr;
    }
    // The caller owns the key and gives it back through FreeKey.
    return reinterpret_cast<TlsKey*>(key);
}

TlsKey* ParseKeyPem(const char* text, size_t length, const char* password, size_t passwordLength, TlsErrorState* state)
{
    if (!IsUsable(state))
        return nullptr;
    if (text == nullptr || length == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    // Text that starts with a zero byte becomes empty here and fails later as a format error,
    // while a length of 0 was already refused above as an invalid argument.
    length = BoundedLength(text, length);
    // Base64 decodes to fewer bytes than it has characters, so a buffer as long as the text is
    // enough.
    ScratchBuffer der(length);
    if (der.Data() == nullptr)
    {
        Raise(state, kTlsInternalError);
        return nullptr;
    }
    size_t derLength = 0;
    // Only the first PEM block is read; anything after it is ignored.
    if (!PemToDer(text, text + length, der.Data(), length, &derLength, nullptr, state))
        return nullptr;
    return ParseKeyDer(der.Data(), derLength, password, passwordLength, state);
}

void FreeKey(TlsKey* key)
{
    if (!IsValidHandle(key))
        return;
    // Frees what the context holds; the context's own memory is a separate allocation, returned on
    // the next line.
    mbedtls_pk_free(ToPk(key));
    ORVAN_FREE(kMemSecure, key);
}

size_t ExportCertificateDer(TlsCertificate* certificate, uint8_t* buffer, size_t bufferSize, TlsErrorState* state)
{
    if (!IsUsable(state))
        return 0;
    // A certificate with no raw bytes is a list head into which nothing has been parsed.
    if (!IsValidHandle(certificate) || ToCrt(certificate)->raw.len == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return 0;
    }
    const mbedtls_x509_buf& raw = ToCrt(certificate)->raw;
    // A null buffer asks for the size. For a certificate of 1200 bytes it returns 1200; a buffer
    // of 1000 then raises an overflow and returns 0, with nothing written.
    if (buffer == nullptr)
        return raw.len;
    if (bufferSize < raw.len)
    {
        Raise(state, kTlsBufferOverflow);
        return 0;
    }
    std::memcpy(buffer, raw.p, raw.len);
    return raw.len;
}

TlsCertificateList* GetCertificateListRef(TlsCertificateList* list, TlsErrorState* state)
{
    if (!IsUsable(state))
        return InvalidHandle<TlsCertificateList>();
    if (!IsValidHandle(list))
    {
        Raise(state, kTlsInvalidArgument);
        return InvalidHandle<TlsCertificateList>();
    }
    return list;
}

TlsCertificate* GetCertificateAt(TlsCertificateList* list, size_t index, TlsErrorState* state)
{
    if (!IsUsable(state))
        return InvalidHandle<TlsCertificate>();
    if (!IsValidHandle(list))
    {
        Raise(state, kTlsInvalidArgument);
        return InvalidHandle<TlsCertificate>();
    }
    mbedtls_x509_crt* element = ToCrt(list);
    for (size_t i = 0; element != nullptr && i < index; ++i)
        element = element->next;
    // Past the end is not an error: with two certificates, index 2 gives the invalid handle and
    // leaves the state alone, so callers can count up until they get it. The head of an empty list
    // has no raw bytes and ends the same way.
    if (element == nullptr || element->raw.len == 0)
        return InvalidHandle<TlsCertificate>();
    // Points into the list, so it is valid only until the list is freed and must not be freed
    // itself.
    return reinterpret_cast<TlsCertificate*>(element);
}

TlsCertificateList* CreateCertificateList(TlsErrorState* state)
{
    if (!IsUsable(state))
        return nullptr;
    void* memory = ORVAN_MALLOC_ALIGNED(kMemSecure, sizeof(mbedtls_x509_crt), 16);
    if (memory == nullptr)
    {
        Raise(state, kTlsInternalError);
        return nullptr;
    }
    // The handle is the head element. It counts as empty until the first certificate is parsed
    // into it; later ones are chained behind it.
    mbedtls_x509_crt_init(static_cast<mbedtls_x509_crt*>(memory));
    return static_cast<TlsCertificateList*>(memory);
}

void AppendCertificateDer(TlsCertificateList* list, const uint8_t* bytes, size_t length, TlsErrorState* state)
{
    if (!IsUsable(state))
        return;
    if (!IsValidHandle(list) || bytes == nullptr || length == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return;
    }
    // mbedTLS copies the bytes, so the caller may wipe or free its buffer straight afterwards.
    const int ret = mbedtls_x509_crt_parse_der(ToCrt(list), bytes, length);
    if (ret != 0)
        Raise(state, kTlsInvalidFormat, ret);
}

void AppendCertificate(TlsCertificateList* list, TlsCertificate* certificate, TlsErrorState* state)
{
    if (!IsUsable(state))
        return;
    if (!IsValidHandle(certificate) || ToCrt(certificate)->raw.len == 0)
    {
        Raise(state, kTlsInvalidArgument);
        return;
    }
    // Parses the raw DER again, so the new entry is independent and the source list can be freed
    // at any time. The list handle is checked in the call.
    AppendCertificateDer(list, ToCrt(certificate)->raw.p, ToCrt(certificate)->raw.len, state);
}

size_t AppendCertificatesPem(TlsCertificateList* list, const char* text, size_t length, TlsErrorState* state)
{
    if (!IsUsable(state))
        return 0;
    if (!IsValidHandle(list) || text == nullptr)
    {
        Raise(state, kTlsInvalidArgument);
        return 0;
    }
    length = BoundedLength(text, length);
    const char* end = text + length;
    size_t appended = 0;
    bool found = false;
    // Each turn handles one block and searches on from its end; text between blocks is skipped.
    // The label is not checked, so a block that holds no certificate fails in the DER parse and
    // ends the loop.
    for (const char* block = FindIn(text, end, "-----BEGIN "); block != nullptr && IsUsable(state); block = FindIn(block, end, "-----BEGIN "))
    {
        found = true;
        const size_t remaining = static_cast<size_t>(end - block);
        // Sized for all the text that is left, an upper limit for this block, and wiped at the end
        // of each turn.
        ScratchBuffer der(remaining);
        size_t derLength = 0;
        const char* blockEnd = end;
        if (der.Data() == nullptr)
        {
            Raise(state, kTlsInternalError);
            break;
        }
        if (!PemToDer(block, end, der.Data(), remaining, &derLength, &blockEnd, state))
            break;
        AppendCertificateDer(list, der.Data(), derLength, state);
        // Certificates added before a failure stay in the list: with two good blocks and a bad
        // third, the result is 2 and the state holds the error.
        if (!IsUsable(state))
            break;
        ++appended;
        block = blockEnd;
    }
    // Without any block, blank or empty text is accepted and gives 0, while any other character is
    // a format error.
    if (!found)
    {
        for (const char* p = text; p < end; ++p)
            if (!IsBlank(*p))
            {
                Raise(state, kTlsInvalidFormat);
                break;
            }
    }
    return appended;
}

void FreeCertificateList(TlsCertificateList* list)
{
    if (!IsValidHandle(list))
        return;
    // Frees the chained elements and the contents of the head, but not the head's own memory,
    // which is returned next.
    mbedtls_x509_crt_free(ToCrt(list));
    ORVAN_FREE(kMemSecure, list);
}

// Lets callers of the table put an error into a state themselves, and hands the same state back so
// calls can be nested.
TlsErrorState* RaiseError(TlsErrorState* state, uint32_t code)
{
    Raise(state, code);
    return state;
}

void GenerateRandomBytes(uint8_t* buffer, size_t size, TlsErrorState* state)
{
    if (!IsUsable(state))
        return;
    if (buffer == nullptr)
    {
        Raise(state, kTlsInvalidArgument);
        return;
    }
    // Fetched before the loop, so even a size of 0 fails when the generator cannot be seeded.
    SharedRandom* shared = GetSharedRandom();
    if (shared == nullptr)
    {
        Raise(state, kTlsRandomFailure);
        return;
    }
    while (size > 0)
    {
        // The generator limits how much one request may ask for, so large sizes go in pieces: 2500
        // bytes are fetched as 1024, 1024 and 452. When a later piece fails, the earlier ones are
        // already in the buffer, so callers must go by the state.
        const size_t piece = size < 1024 ? size : 1024;
        const int ret = mbedtls_ctr_drbg_random(&shared->drbg, buffer, piece);
        if (ret != 0)
        {
            const bool randomProblem = ret == MBEDTLS_ERR_CTR_DRBG_ENTROPY_SOURCE_FAILED || ret == MBEDTLS_ERR_CTR_DRBG_REQUEST_TOO_BIG;
            Raise(state, randomProblem ? kTlsRandomFailure : kTlsInternalError, ret);
            return;
        }
        buffer += piece;
        size -= piece;
    }
}

TlsInterface BuildInterface()
{
    // Starts with every entry null, so a function left out below would be a null pointer in the
    // table.
    TlsInterface table{};
    table.invalidHandle = 1;
    table.lowestProtocol = kTlsProtocol10;
    table.highestProtocol = kTlsProtocol12;
    table.CreateErrorState = &CreateErrorState;
    table.RaiseError = &RaiseError;
    table.GetKeyRef = &GetKeyRef;
    table.ParseKeyDer = &ParseKeyDer;
    table.ParseKeyPem = &ParseKeyPem;
    table.FreeKey = &FreeKey;
    table.ExportCertificateDer = &ExportCertificateDer;
    table.GetCertificateListRef = &GetCertificateListRef;
    table.GetCertificateAt = &GetCertificateAt;
    table.CreateCertificateList = &CreateCertificateList;
    table.AppendCertificate = &AppendCertificate;
    table.AppendCertificateDer = &AppendCertificateDer;
    table.AppendCertificatesPem = &AppendCertificatesPem;
    table.FreeCertificateList = &FreeCertificateList;
    table.VerifyWithSystemRoots = &VerifyWithSystemRoots;
    table.VerifyWithExplicitRoots = &VerifyWithExplicitRoots;
    table.GenerateRandomBytes = &GenerateRandomBytes;
    // Adds the entries for contexts, so the table is complete only after this call.
    FillContextFunctions(table);
    return table;
}
}

TlsErrorState CreateErrorState()
{
    // Callers must start from this value: it carries the magic number along with the success code.
    return TlsErrorState{kTlsErrorStateMagic, kTlsSuccess, 0};
}

SharedRandom* GetSharedRandom()
{
    // Held through the whole set-up, so two threads that come first at the same time do not build
    // two generators.
    std::lock_guard<std::mutex> lock(gSharedRandomMutex);
    if (gSharedRandom != nullptr)
        return gSharedRandom;
    void* memory = ORVAN_MALLOC_ALIGNED(kMemSecure, sizeof(SharedRandom), 16);
    if (memory == nullptr)
        return nullptr;
    SharedRandom* shared = static_cast<SharedRandom*>(memory);
    // All three are initialised before seeding, so the failure path can free each of them.
    mbedtls_x509_crt_init(&shared->emptyCaChain);
    mbedtls_entropy_init(&shared->entropy);
    mbedtls_ctr_drbg_init(&shared->drbg);
    if (mbedtls_ctr_drbg_seed(&shared->drbg, mbedtls_entropy_func, &shared->entropy, nullptr, 0) != 0)
    {
        // The generator refers to the entropy context, so it is freed first.
        mbedtls_ctr_drbg_free(&shared->drbg);
        mbedtls_entropy_free(&shared->entropy);
        mbedtls_x509_crt_free(&shared->emptyCaChain);
        ORVAN_FREE(kMemSecure, shared);
        return nullptr;
    }
    // Stored only once seeded; after a failure it stays null and the next call tries again.
    gSharedRandom = shared;
    return shared;
}

std::string SystemRootsPath()
{
    std::lock_guard<std::mutex> lock(gSystemRootsMutex);
    // Returns a copy made under the lock, so a later change of the path does not affect the
    // caller.
    return gSystemRootsPath;
}

void SetSystemRootsPathLocked(const char* path)
{
    // Takes the lock itself. The mutex is not recursive, so a caller must not already hold it.
    std::lock_guard<std::mutex> lock(gSystemRootsMutex);
    // A std::string cannot be assigned a null pointer, so null is stored as an empty path.
    gSystemRootsPath = path != nullptr ? path : "";
}

// GetSharedRandom hands out the pointer and lets go of the lock, so this may run only when no
// other thread still uses the generator. A later request builds a new one.
void ShutdownShared()
{
    std::lock_guard<std::mutex> lock(gSharedRandomMutex);
    if (gSharedRandom == nullptr)
        return;
    mbedtls_ctr_drbg_free(&gSharedRandom->drbg);
    mbedtls_entropy_free(&gSharedRandom->entropy);
    mbedtls_x509_crt_free(&gSharedRandom->emptyCaChain);
    ORVAN_FREE(kMemSecure, gSharedRandom);
    gSharedRandom = nullptr;
}

const TlsInterface& BuiltInterface()
{
    // Built once on the first call, even when several threads come together, and the reference
    // stays valid until the program ends.
    static const TlsInterface table = BuildInterface();
    return table;
}
}

const TlsInterface& GetTlsInterface()
{
    return tls::BuiltInterface();
}

TlsCertificateList* ParseCertificateDer(const uint8_t* bytes, size_t length, TlsErrorState* state)
{
    if (!tls::IsUsable(state))
        return nullptr;
    if (bytes == nullptr || length == 0)
    {
        tls::Raise(state, kTlsInvalidArgument);
        return nullptr;
    }
    // The result is a list of one, so the caller frees it with FreeCertificateList.
    TlsCertificateList* list = tls::CreateCertificateList(state);
    if (list == nullptr)
        return nullptr;
    const int ret = mbedtls_x509_crt_parse_der(tls::ToCrt(list), bytes, length);
    if (ret != 0)
    {
        // The list was made here, so it is freed before the error is raised and the caller gets
        // null.
        tls::FreeCertificateList(list);
        tls::Raise(state, kTlsInvalidFormat, ret);
        return nullptr;
    }
    return list;
}

void SetTlsSystemRootsPath(const char* path)
{
    tls::SetSystemRootsPathLocked(path);
}

void ShutdownTls()
{
    tls::ShutdownShared();
}
