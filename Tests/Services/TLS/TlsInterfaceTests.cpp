/*
 * Exercises the function table that GetTlsInterface returns, from certificate lists, keys and
 * chain checks up to whole handshakes over loopback sockets. Calls report failure through a
 * TlsErrorState that keeps the first error raised, so an expected failure gets a state of its own,
 * while the fixture's shared state is meant to stay at 0. TlsLoopback runs client and server in
 * one thread and steps them in turn on non-blocking sockets, where would-block just means that the
 * other end has to move. Callbacks get their data as a plain pointer: a socket, a list of roots, a
 * trace or a certificate to hand out.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <mbedtls/x509_crt.h>

#include "Services/TLS/TlsInterface.h"
#include "Tests/Support/TLS/GeneratedPki.h"

namespace
{
using orvan::test::Pki;

class TlsTest : public ::testing::Test
{
protected:
    // Expects exactly one certificate in the text. The fixture keeps the list and frees it in
    // TearDown, so callers can pass the result straight into a call and forget it.
    TlsCertificateList* List(const std::string& pem)
    {
        TlsCertificateList* list = tls.CreateCertificateList(&state);
        EXPECT_EQ(tls.AppendCertificatesPem(list, pem.data(), pem.size(), &state), 1u);
        lists.push_back(list);
        return list;
    }
    void TearDown() override
    {
        for (TlsCertificateList* list : lists)
            tls.FreeCertificateList(list);
    }
    const TlsInterface& tls = GetTlsInterface();
    // Shared by a whole test. As the first error sticks, one check for 0 at the end covers the
    // calls made with it before.
    TlsErrorState state = GetTlsInterface().CreateErrorState();
    std::vector<TlsCertificateList*> lists;
};

TEST_F(TlsTest, TableHeaderAndErrorStateRules)
{
    // Lookups that fail, such as GetKeyRef and GetCertificateAt, return this 1 as a pointer. Calls
    // that create or parse something return null instead, so the two need different checks.
    EXPECT_EQ(tls.invalidHandle, 1u);
    EXPECT_EQ(tls.lowestProtocol, 0u);
    EXPECT_EQ(tls.highestProtocol, 2u);
    EXPECT_EQ(state.magic, 0x06CBFAC7u);
    EXPECT_EQ(state.code, 0u);

    // The second error must not replace the first, so the code still names the original cause.
    tls.RaiseError(&state, kTlsInvalidFormat);
    tls.RaiseError(&state, kTlsInternalError);
    EXPECT_EQ(state.code, kTlsInvalidFormat);

    // A state without the right magic makes calls do nothing, and they must not write an error
    // into it either: its code is still 0 after three of them. The pointer given as a key is just
    // some non-null address and no key at all.
    TlsErrorState wrongMagic{1234, 0, 0};
    EXPECT_EQ(tls.CreateCertificateList(&wrongMagic), nullptr);
    EXPECT_EQ(tls.GetKeyRef(reinterpret_cast<TlsKey*>(&wrongMagic), &wrongMagic), reinterpret_cast<TlsKey*>(1));
    uint8_t byte = 0;
    tls.GenerateRandomBytes(&byte, 1, &wrongMagic);
    EXPECT_EQ(wrongMagic.code, 0u);
    // A null error state is refused as well, although the key itself is good.
    EXPECT_EQ(tls.ParseKeyPem(Pki().leafKeyPem.data(), Pki().leafKeyPem.size(), nullptr, 0, nullptr), nullptr);
}

TEST_F(TlsTest, PemListsAndDerExport)
{
    // One text may hold several certificates, and the call returns how many it added: 2 here.
    // Blank text adds 0 without an error, while text that is no PEM adds 0 and raises one.
    const std::string two = Pki().caPem + "\n" + Pki().leafPem;
    TlsCertificateList* list = tls.CreateCertificateList(&state);
    lists.push_back(list);
    EXPECT_EQ(tls.AppendCertificatesPem(list, two.data(), two.size(), &state), 2u);
    EXPECT_EQ(tls.AppendCertificatesPem(list, " \n\t ", 4, &state), 0u);
    EXPECT_EQ(state.code, 0u);
    TlsErrorState garbage = tls.CreateErrorState();
    EXPECT_EQ(tls.AppendCertificatesPem(list, "garbage", 7, &garbage), 0u);
    EXPECT_EQ(garbage.code, kTlsInvalidFormat);

    TlsCertificate* first = tls.GetCertificateAt(list, 0, &state);
    ASSERT_NE(first, reinterpret_cast<TlsCertificate*>(1));
    // The list holds entries 0 and 1, so index 2 is the first one past the end.
    EXPECT_EQ(tls.GetCertificateAt(list, 2, &state), reinterpret_cast<TlsCertificate*>(1));
    // A null buffer asks for the size. With the size known, one byte less must fail with an
    // overflow and return 0, and the exact size must be enough.
    const size_t size = tls.ExportCertificateDer(first, nullptr, 0, &state);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> der(size);
    TlsErrorState small = tls.CreateErrorState();
    EXPECT_EQ(tls.ExportCertificateDer(first, der.data(), size - 1, &small), 0u);
    EXPECT_EQ(small.code, kTlsBufferOverflow);
    EXPECT_EQ(tls.ExportCertificateDer(first, der.data(), size, &state), size);
    TlsCertificateList* single = ParseCertificateDer(der.data(), der.size(), &state);
    ASSERT_NE(single, nullptr);
    lists.push_back(single);
    TlsErrorState bad = tls.CreateErrorState();
    // Ten bytes are just the beginning of the certificate. The parse fails with the general code,
    // and raw must hold a nonzero detail beside it.
    EXPECT_EQ(ParseCertificateDer(der.data(), 10, &bad), nullptr);
    EXPECT_EQ(bad.code, kTlsInvalidFormat);
    EXPECT_NE(bad.raw, 0);
}

TEST_F(TlsTest, KeysParseWithGivenOrDefaultPassword)
{
    TlsKey* key = tls.ParseKeyPem(Pki().leafKeyPem.data(), Pki().leafKeyPem.size(), nullptr, 0, &state);
    ASSERT_NE(key, nullptr);
    // The reference is the same pointer and not a second object, so there is one key to free.
    EXPECT_EQ(tls.GetKeyRef(key, &state), key);
    tls.FreeKey(key);

    // An encrypted key made with the openssl tool, with the default password and with another. mbedTLS 2.28
    // reads PBES2 only with triple DES and HMAC-SHA1, and its PKCS#12 scheme derives a wrong key from
    // passwords as long as the default one.
    const auto encrypt = [](const std::string& pem, const char* password) {
        // The tool reads the plain key from this file and writes the encrypted one to its standard
        // output, which comes back through the pipe. Its error output is thrown away, so a missing
        // tool shows up as an empty string.
        const std::string in = ::testing::TempDir() + "orvan-tls-key.pem";
        FILE* file = fopen(in.c_str(), "w");
        fputs(pem.c_str(), file);
        fclose(file);
        const std::string command = "openssl pkcs8 -topk8 -v2 des3 -v2prf hmacWithSHA1 -passout pass:" + std::string(password) + " -in " + in + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            // Reads until nothing more comes, since the encrypted key may be longer than one
            // buffer.
            char buffer[512];
            size_t n;
            while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
                out.append(buffer, n);
            pclose(pipe);
        }
        remove(in.c_str());
        return out;
    };
    const std::string withDefault = encrypt(Pki().leafKeyPem, kTlsDefaultKeyPassword);
    const std::string withOther = encrypt(Pki().leafKeyPem, "secret-one");
    // Ends the test here as skipped. The plain key above has been checked by then, so that part
    // counts even without the tool.
    if (withDefault.empty() || withOther.empty())
        GTEST_SKIP() << "the openssl tool is needed to encrypt a test key";
    // No password is given, so the interface has to try kTlsDefaultKeyPassword by itself.
    TlsKey* defaultKey = tls.ParseKeyPem(withDefault.data(), withDefault.size(), nullptr, 0, &state);
    EXPECT_NE(defaultKey, nullptr) << state.raw;
    tls.FreeKey(defaultKey);
    TlsKey* given = tls.ParseKeyPem(withOther.data(), withOther.size(), "secret-one", 10, &state);
    EXPECT_NE(given, nullptr) << state.raw;
    tls.FreeKey(given);
    // Leaving the password out for a key that needs another one, and giving a wrong one, must both
    // end in the same invalid password error.
    TlsErrorState noPassword = tls.CreateErrorState();
    EXPECT_EQ(tls.ParseKeyPem(withOther.data(), withOther.size(), nullptr, 0, &noPassword), nullptr);
    EXPECT_EQ(noPassword.code, kTlsInvalidPassword);
    TlsErrorState wrong = tls.CreateErrorState();
    EXPECT_EQ(tls.ParseKeyPem(withOther.data(), withOther.size(), "wrong", 5, &wrong), nullptr);
    EXPECT_EQ(wrong.code, kTlsInvalidPassword);
}

TEST_F(TlsTest, ExplicitRootVerification)
{
    TlsCertificateList* leaf = List(Pki().leafPem);
    TlsCertificateList* ca = List(Pki().caPem);
    TlsCertificateList* other = List(Pki().otherCaPem);
    // Names are passed with their length, 9 for "localhost". A null name with SIZE_MAX, two lines
    // down, turns the name check off, and the chain alone decides.
    EXPECT_EQ(tls.VerifyWithExplicitRoots(leaf, ca, "localhost", 9, nullptr, nullptr, &state), kTlsVerifySuccess);
    EXPECT_EQ(tls.VerifyWithExplicitRoots(leaf, ca, "evil.example", 12, nullptr, nullptr, &state), kTlsVerifyNameMismatch);
    EXPECT_EQ(tls.VerifyWithExplicitRoots(leaf, ca, nullptr, SIZE_MAX, nullptr, nullptr, &state), kTlsVerifySuccess);
    // The leaf is valid and the name fits, but this root did not sign it, so the answer is about
    // trust and not about the name.
    EXPECT_EQ(tls.VerifyWithExplicitRoots(leaf, other, "localhost", 9, nullptr, nullptr, &state), kTlsVerifyNotTrusted);
    // The profile: RSA keys below 2048 bits and SHA-512 signatures are refused.
    EXPECT_EQ(tls.VerifyWithExplicitRoots(List(Pki().smallRsaLeafPem), ca, "localhost", 9, nullptr, nullptr, &state), kTlsVerifyOther);
    EXPECT_EQ(tls.VerifyWithExplicitRoots(List(Pki().sha512LeafPem), ca, "localhost", 9, nullptr, nullptr, &state), kTlsVerifyOther);
    // A refused chain is a result and not an error: after several refusals the state still has no
    // code.
    EXPECT_EQ(state.code, 0u);

    // A callback that refuses any certificate makes the whole chain refused.
    const TlsChainVerifyCallback refuseCa = [](void*, TlsCertificate* certificate, TlsVerifyResult, TlsErrorState* s) -> TlsVerifyResult {
        const size_t size = GetTlsInterface().ExportCertificateDer(certificate, nullptr, 0, s);
        // The handle is an mbedtls_x509_crt underneath, so the CA flag can be read from it. The
        // leaf is accepted here, so it is the refusal of the CA certificate that turns the whole
        // result.
        return size != 0 && reinterpret_cast<mbedtls_x509_crt*>(certificate)->ca_istrue ? kTlsVerifyNotTrusted : kTlsVerifySuccess;
    };
    EXPECT_EQ(tls.VerifyWithExplicitRoots(leaf, ca, "localhost", 9, refuseCa, nullptr, &state), kTlsVerifyNotTrusted);

    // An expired certificate has a bit of its own, 1. A bad key and a bad digest both land on the
    // shared bit 0x08000000, so expired together with a bad key gives 0x08000001.
    EXPECT_EQ(ConvertVerifyFlags(0), 0u);
    EXPECT_EQ(ConvertVerifyFlags(MBEDTLS_X509_BADCERT_EXPIRED), 1u);
    EXPECT_EQ(ConvertVerifyFlags(MBEDTLS_X509_BADCERT_EXPIRED | MBEDTLS_X509_BADCERT_BAD_KEY), 0x08000001u);
    EXPECT_EQ(ConvertVerifyFlags(MBEDTLS_X509_BADCERT_BAD_MD), 0x08000000u);
}

TEST_F(TlsTest, ArgumentChecksAndRandomBytes)
{
    const TlsCallbacks none{};
    TlsErrorState reversed = tls.CreateErrorState();
    // These callbacks move no bytes. They just have to be present for a context to be created, and
    // no handshake is run on it.
    const TlsCallbacks callbacks{[](void*, uint8_t*, size_t, TlsErrorState*) -> size_t { return 0; },
        [](void*, const uint8_t*, size_t, TlsErrorState*) -> size_t { return 0; }, nullptr};
    // The lowest version, 2, lies above the highest, 1. The callbacks are good here, so the range
    // alone causes the refusal; in the next case it is the other way round.
    EXPECT_EQ(tls.CreateClientContext(TlsProtocolRange{2, 1}, callbacks, "localhost", 9, &reversed), nullptr);
    EXPECT_EQ(reversed.code, kTlsInvalidArgument);
    TlsErrorState missing = tls.CreateErrorState();
    EXPECT_EQ(tls.CreateClientContext(TlsProtocolRange{0, 2}, none, "localhost", 9, &missing), nullptr);
    EXPECT_EQ(missing.code, kTlsInvalidArgument);

    TlsContext* client = tls.CreateClientContext(TlsProtocolRange{0, 2}, callbacks, "localhost", 9, &state);
    ASSERT_NE(client, nullptr);
    uint8_t buffer[8];
    TlsErrorState early = tls.CreateErrorState();
    // No handshake has been made, so there is no data to read yet and the call must refuse rather
    // than report would-block.
    EXPECT_EQ(tls.Read(client, buffer, sizeof(buffer), &early), 0u);
    EXPECT_EQ(early.code, kTlsInvalidState);
    TlsErrorState suite = tls.CreateErrorState();
    // 0xFFFFFF is the answer when no suite has been agreed on. The same value is refused further
    // down when it is offered as a suite.
    EXPECT_EQ(tls.GetCipherSuite(client, &suite), 0xFFFFFFu);
    TlsErrorState serverOnly = tls.CreateErrorState();
    // The context is cast to a list merely to pass something non-null, so that the refusal comes
    // from calling a server function on a client. The call must give up before it looks into the
    // list.
    tls.RequireClientAuthentication(client, reinterpret_cast<TlsCertificateList*>(client), &serverOnly);
    EXPECT_EQ(serverOnly.code, kTlsInvalidArgument);
    const uint32_t unknown = 0xFFFFFF;
    TlsErrorState suites = tls.CreateErrorState();
    tls.SetCipherSuites(client, &unknown, 1, &suites);
    EXPECT_EQ(suites.code, kTlsInvalidArgument);
    tls.FreeContext(client);

    // Large on purpose: the last 1000 of 3000 bytes must not all be zero, so a fill that stopped
    // after, say, 1024 bytes would be noticed.
    std::vector<uint8_t> random(3000, 0);
    tls.GenerateRandomBytes(random.data(), random.size(), &state);
    EXPECT_EQ(state.code, 0u);
    EXPECT_NE(std::vector<uint8_t>(random.begin() + 2000, random.end()), std::vector<uint8_t>(1000, 0));
    TlsErrorState nullBuffer = tls.CreateErrorState();
    tls.GenerateRandomBytes(nullptr, 4, &nullBuffer);
    EXPECT_EQ(nullBuffer.code, kTlsInvalidArgument);
}

// Non-blocking loopback sockets: a callback with nothing to read raises would-block.
size_t SocketRead(void* data, uint8_t* buffer, size_t size, TlsErrorState* state)
{
    // The data pointer leads to the descriptor, not to a copy of it, so the integer has to live as
    // long as the context reads through it.
    const ssize_t n = recv(*static_cast<int*>(data), buffer, size, 0);
    // A return of 0 can mean nothing yet, a failure or a closed peer, so the error code is what
    // tells them apart.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    {
        GetTlsInterface().RaiseError(state, kTlsWouldBlock);
        return 0;
    }
    if (n < 0)
        GetTlsInterface().RaiseError(state, kTlsInternalError);
    // When recv gives 0 the peer has closed its end. That is passed on as 0 bytes with no error
    // raised.
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t SocketWrite(void* data, const uint8_t* bytes, size_t size, TlsErrorState* state)
{
    // Without MSG_NOSIGNAL a write to a peer that is already gone would raise SIGPIPE and end the
    // whole test process. With it the call just fails and is reported below. Fewer bytes than
    // asked may be sent, and that number is returned.
    const ssize_t n = send(*static_cast<int*>(data), bytes, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    {
        GetTlsInterface().RaiseError(state, kTlsWouldBlock);
        return 0;
    }
    if (n < 0)
        GetTlsInterface().RaiseError(state, kTlsInternalError);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// Two connected TCP sockets on the loopback address, made and closed together.
struct LoopbackPair
{
    LoopbackPair()
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is 0, so the system picks a free one. getsockname then writes
        // the chosen port back into the address, which connect needs.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listener, 1);
        client = socket(AF_INET, SOCK_STREAM, 0);
        // One thread can do both sides, because the system completes the connection in the
        // listener's backlog before accept is called.
        EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        server = accept(listener, nullptr, nullptr);
        close(listener);
        // Set after connect and accept, which rely on blocking. From here on neither end can stall
        // the single thread that drives both.
        fcntl(client, F_SETFL, O_NONBLOCK);
        fcntl(server, F_SETFL, O_NONBLOCK);
    }
    ~LoopbackPair()
    {
        close(client);
        close(server);
    }
    int client = -1;
    int server = -1;
};

// clientState comes from the client call that ended the handshake, whether in success or in
// failure, and clientResult from its last call.
struct HandshakeOutcome
{
    TlsVerifyResult clientResult;
    TlsErrorState clientState;
    bool sawWouldBlock;
};

class TlsLoopback : public TlsTest
{
protected:
    void SetUp() override
    {
        // Server and client are made with the full range 0 to 2. Their callbacks are the same pair
        // of functions and differ just in the socket they are given.
        serverChain = List(Pki().leafPem);
        serverKey = tls.ParseKeyPem(Pki().leafKeyPem.data(), Pki().leafKeyPem.size(), nullptr, 0, &state);
        ASSERT_NE(serverKey, nullptr);
        server = tls.CreateServerContext(TlsProtocolRange{0, 2}, TlsCallbacks{&SocketRead, &SocketWrite, &sockets.server}, serverChain, serverKey, &state);
        client = tls.CreateClientContext(TlsProtocolRange{0, 2}, TlsCallbacks{&SocketRead, &SocketWrite, &sockets.client}, "localhost", 9, &state);
        ASSERT_NE(server, nullptr);
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override
    {
        // The contexts go before the key and the certificate lists they were set up with; the
        // lists are freed last, by the base class.
        tls.FreeContext(client);
        tls.FreeContext(server);
        tls.FreeKey(serverKey);
        TlsTest::TearDown();
    }

    // Both ends in turn until neither would block any more.
    HandshakeOutcome Handshake()
    {
        HandshakeOutcome outcome{kTlsVerifyNotDone, tls.CreateErrorState(), false};
        bool clientDone = false, serverDone = false;
        // The limit on the rounds turns a handshake that never finishes into failed expectations
        // instead of a hang.
        for (int round = 0; round < 20000 && !(clientDone && serverDone); ++round)
        {
            // The first hundred rounds run at full speed. After that each one pauses for 100
            // microseconds, about two seconds over the full count.
            if (round > 100)
                usleep(100);
            if (!clientDone)
            {
                // A new state for each call. The first error sticks, so a reused one would go on
                // saying would-block after the handshake had moved on.
                TlsErrorState s = tls.CreateErrorState();
                outcome.clientResult = tls.ProcessHandshake(client, &s);
                outcome.sawWouldBlock |= s.code == kTlsWouldBlock;
                if (s.code != kTlsWouldBlock)
                {
                    clientDone = true;
                    outcome.clientState = s;
                    // After a client failure there is nobody left for the server to talk to, so
                    // the loop ends without waiting for it.
                    if (s.code != 0)
                        break;
                }
            }
            if (!serverDone)
            {
                TlsErrorState s = tls.CreateErrorState();
                tls.ProcessHandshake(server, &s);
                // The server is finished on success and on error alike; its code is not kept.
                if (s.code != kTlsWouldBlock)
                    serverDone = true;
            }
        }
        return outcome;
    }

    LoopbackPair sockets;
    TlsCertificateList* serverChain = nullptr;
    TlsKey* serverKey = nullptr;
    TlsContext* server = nullptr;
    TlsContext* client = nullptr;
};

// The list of roots comes in as user data, so a test chooses whom the client trusts by what it
// registers, even a CA that did not sign the server. The name checked is fixed.
TlsVerifyResult TrustGeneratedCa(void* userData, TlsContext*, TlsCertificateList* peer, TlsErrorState* state)
{
    return GetTlsInterface().VerifyWithExplicitRoots(peer, static_cast<TlsCertificateList*>(userData), "localhost", 9, nullptr, nullptr, state);
}

TEST_F(TlsLoopback, HandshakeWithTheGeneratedCaThenBytesBothWaysAndClose)
{
    std::vector<std::string> trace;
    // The lambda captures nothing and gets the vector through the user data. The text comes with a
    // length, so the line is built from both.
    tls.SetTraceCallback(client, [](void* lines, TlsContext*, const char* text, size_t length) {
        static_cast<std::vector<std::string>*>(lines)->emplace_back(text, length);
    }, &trace, &state);
    ASSERT_EQ(state.code, 0u) << state.raw;
    tls.SetVerifyCallback(client, &TrustGeneratedCa, List(Pki().caPem), &state);
    ASSERT_EQ(state.code, 0u) << state.raw;
    const HandshakeOutcome outcome = Handshake();
    ASSERT_EQ(outcome.clientState.code, 0u) << outcome.clientState.raw;
    ASSERT_EQ(state.code, 0u) << state.raw;
    EXPECT_EQ(outcome.clientResult, kTlsVerifySuccess);
    // The client moves first and has to wait for an answer the server has not yet written, so at
    // least one would-block is certain.
    EXPECT_TRUE(outcome.sawWouldBlock);
    EXPECT_EQ(tls.GetProtocol(client, &state), kTlsProtocol12);
    EXPECT_NE(tls.GetCipherSuite(client, &state), 0xFFFFFFu);
    EXPECT_EQ(tls.GetCipherSuite(client, &state), tls.GetCipherSuite(server, &state));
    // The trace shows the handshake's steps, never a buffer dump (those hold the secrets).
    EXPECT_FALSE(trace.empty());
    for (const std::string& line : trace)
        EXPECT_EQ(line.find("dumping"), std::string::npos) << line;

    const std::string request = "ping over tls";
    EXPECT_EQ(tls.Write(client, reinterpret_cast<const uint8_t*>(request.data()), request.size(), &state), request.size());
    std::string received;
    uint8_t buffer[64];
    // The bytes may come in pieces or not at once. A would-block read returns 0, so the append
    // then adds nothing and the loop tries again.
    for (int i = 0; i < 10000 && received.size() < request.size(); ++i)
    {
        TlsErrorState s = tls.CreateErrorState();
        const size_t n = tls.Read(server, buffer, sizeof(buffer), &s);
        ASSERT_TRUE(s.code == 0 || s.code == kTlsWouldBlock) << s.code;
        if (s.code == kTlsWouldBlock)
            usleep(100);
        received.append(reinterpret_cast<char*>(buffer), n);
    }
    EXPECT_EQ(received, request);

    tls.NotifyClose(server, &state);
    ASSERT_EQ(state.code, 0u);
    TlsErrorState closed = tls.CreateErrorState();
    // Waits for the close notice to arrive. Each try needs a fresh state, or the first would-block
    // would stay in it.
    for (int i = 0; i < 10000; ++i)
    {
        closed = tls.CreateErrorState();
        tls.Read(client, buffer, sizeof(buffer), &closed);
        if (closed.code != kTlsWouldBlock)
            break;
        usleep(100);
    }
    EXPECT_EQ(closed.code, kTlsStreamClosed);
    // Being closed is lasting: a further read must say so again and not fall back to would-block.
    TlsErrorState again = tls.CreateErrorState();
    tls.Read(client, buffer, sizeof(buffer), &again);
    EXPECT_EQ(again.code, kTlsStreamClosed);
}

// Hands out the generated leaf and its key, and records the name it was asked for.
struct OwnCertificate
{
    // Borrowed from the fixture, which frees them; the struct owns neither.
    TlsCertificateList* chain;
    TlsKey* key;
    std::string askedName;
    int calls = 0;
};

void HandOutOwnCertificate(void* data, TlsContext*, const char* name, size_t length, TlsCertificateList** certificate, TlsKey** key, TlsErrorState*)
{
    OwnCertificate& own = *static_cast<OwnCertificate*>(data);
    ++own.calls;
    // Without a name an empty one is recorded and the length is ignored.
    own.askedName.assign(name != nullptr ? name : "", name != nullptr ? length : 0);
    *certificate = own.chain;
    *key = own.key;
}

TEST_F(TlsLoopback, ClientCertificatesServerNameCipherSuiteAndProtocolRange)
{
    // The contexts from SetUp are replaced in the same members, so TearDown frees the new ones.
    tls.FreeContext(client);
    tls.FreeContext(server);
    // The server goes up to 1 and the client up to 2, so the highest version both have is 1, which
    // is TLS 1.1 in the check below.
    server = tls.CreateServerContext(TlsProtocolRange{0, 1}, TlsCallbacks{&SocketRead, &SocketWrite, &sockets.server}, serverChain, serverKey, &state);
    client = tls.CreateClientContext(TlsProtocolRange{0, 2}, TlsCallbacks{&SocketRead, &SocketWrite, &sockets.client}, "localhost", 9, &state);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    tls.SetVerifyCallback(client, &TrustGeneratedCa, List(Pki().caPem), &state);
    const uint32_t suite = 0xC009;    // ECDHE-ECDSA with AES-128-CBC and SHA-1: TLS 1.0 and 1.1 have it
    tls.SetCipherSuites(client, &suite, 1, &state);

    // The server asks for a client certificate and trusts the generated CA for it; the client's
    // callback hands out the leaf. The server's own callback sees the name the client asked for.
    tls.RequireClientAuthentication(server, List(Pki().caPem), &state);
    // One generated leaf with its key serves both ends. That works because the same CA is trusted
    // on each side.
    OwnCertificate clientOwn{serverChain, serverKey, {}, 0};
    OwnCertificate serverOwn{serverChain, serverKey, {}, 0};
    tls.SetCertificateCallback(client, &HandOutOwnCertificate, &clientOwn, &state);
    tls.SetCertificateCallback(server, &HandOutOwnCertificate, &serverOwn, &state);
    ASSERT_EQ(state.code, 0u);

    const HandshakeOutcome outcome = Handshake();
    ASSERT_EQ(outcome.clientState.code, 0u) << outcome.clientState.raw;
    EXPECT_EQ(outcome.clientResult, kTlsVerifySuccess);
    EXPECT_EQ(clientOwn.calls, 1);
    EXPECT_EQ(serverOwn.calls, 1);
    EXPECT_EQ(serverOwn.askedName, "localhost");
    EXPECT_EQ(tls.GetProtocol(client, &state), kTlsProtocol11);
    EXPECT_EQ(tls.GetCipherSuite(client, &state), suite);
    EXPECT_EQ(tls.GetCipherSuite(server, &state), suite);
    // The server verified the client's chain against the trusted list.
    TlsErrorState serverState = tls.CreateErrorState();
    // Asking again after the handshake is over does not start another one: it returns the stored
    // result, which Handshake does not keep for the server.
    EXPECT_EQ(tls.ProcessHandshake(server, &serverState), kTlsVerifySuccess);
    EXPECT_EQ(state.code, 0u);
}

TEST_F(TlsLoopback, AnUntrustedServerFailsTheHandshake)
{
    tls.SetVerifyCallback(client, &TrustGeneratedCa, List(Pki().otherCaPem), &state);
    const HandshakeOutcome outcome = Handshake();
    // The error code just says that the handshake failed. The reason, an untrusted chain, is in
    // the result.
    EXPECT_EQ(outcome.clientState.code, kTlsInternalError);
    EXPECT_EQ(outcome.clientResult, kTlsVerifyNotTrusted);
    TlsErrorState s = tls.CreateErrorState();
    uint8_t byte = 'x';
    // After a failed handshake the context must take no data: the write returns 0 with an invalid
    // state.
    EXPECT_EQ(tls.Write(client, &byte, 1, &s), 0u);
    EXPECT_EQ(s.code, kTlsInvalidState);
}

TEST_F(TlsLoopback, WithoutAVerifyCallbackTheRootsBundleDecides)
{
    // The generated CA is not in the bundle: verified by default, so refused.
    const std::string bundle = ::testing::TempDir() + "orvan-tls-roots.pem";
    // The bundle holds a real certificate from another CA, so the refusal comes from the missing
    // issuer and not from an empty or unreadable file.
    FILE* file = fopen(bundle.c_str(), "w");
    fputs(Pki().otherCaPem.c_str(), file);
    fclose(file);
    SetTlsSystemRootsPath(bundle.c_str());
    HandshakeOutcome outcome = Handshake();
    EXPECT_NE(outcome.clientState.code, 0u);
    EXPECT_EQ(outcome.clientResult, kTlsVerifyNotTrusted);
    // The file stays until the handshake is over. The roots path is global to the process, so it
    // is then set to the usual system bundle for whatever runs next.
    remove(bundle.c_str());
    SetTlsSystemRootsPath("/etc/ssl/certs/ca-certificates.crt");
}
}
