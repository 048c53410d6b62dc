/*
 * Runs one background thread that accepts clients in turn and answers each from the responder.
 * Serve waits for a client and calls BeginConnection, then Answer if that succeeded, and in either
 * case EndConnection before closing the socket. Answer parses the request, stores it under the
 * mutex and then calls the responder, which therefore runs on the server thread. The loops here
 * check an atomic stop flag, so Stop can end them and join. Derived classes replace the virtual
 * stream functions and keep the parsing.
 */
#pragma once
// An HTTP server on 127.0.0.1 (a free port) for the web-connection tests: it records each request
// (method, target, headers, body and the sizes of its chunks) and answers it with the raw response
// bytes the test's responder returns. One connection at a time; each is closed after its answer.
//
//   orvan::test::LoopbackHttpServer server([](const auto& request) {
//       return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
//   });
//   server.Url("/a")   // "http://127.0.0.1:<port>/a"
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan::test
{
struct LoopbackHttpRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<size_t> chunkSizes;

    // Names compare without regard to case, and of duplicates the first wins. The pointer leads
    // into headers, so it lasts only while that list stays unchanged.
    const std::string* Header(const char* name) const
    {
        for (const auto& [n, v] : headers)
            if (strcasecmp(n.c_str(), name) == 0)
                return &v;
        return nullptr;
    }
};

class LoopbackHttpServer
{
public:
    // An empty answer holds the connection open without a byte until the server stops.
    using Responder = std::function<std::string(const LoopbackHttpRequest&)>;

    explicit LoopbackHttpServer(Responder responder) : LoopbackHttpServer(std::move(responder), false) { Start(); }
    virtual ~LoopbackHttpServer()
    {
        // The thread polls the listener, so it must be joined before the descriptor is closed.
        Stop();
        close(m_Listener);
    }

protected:
    // For servers that override the byte stream: they call Start when built and Stop when destroyed.
    LoopbackHttpServer(Responder responder, bool) : m_Responder(std::move(responder))
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes the kernel choose a free one;
        // getsockname then reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listener, 8);
    }
    // The thread may call the virtual stream functions at once, so a derived class calls this only
    // after its own members are set up.
    void Start() { m_Thread = std::thread([this] { Serve(); }); }
    void Stop()
    {
        m_Stop.store(true);
        // A derived destructor calls Stop and the base destructor calls it again; the second time
        // there is no thread left to join.
        if (m_Thread.joinable())
            m_Thread.join();
    }

public:
    int Port() const { return m_Port; }
    std::string Url(const std::string& path, const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    // Answers go out `bytes` at a time with a pause between pieces (a slow but live server).
    void Trickle(size_t bytes, int pauseMs)
    {
        m_TrickleBytes.store(bytes);
        m_TricklePauseMs.store(pauseMs);
    }
    std::vector<LoopbackHttpRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

protected:
    // The byte stream of one accepted connection; the TLS server overrides these.
    virtual bool BeginConnection(int) { return true; }
    virtual ssize_t Receive(int socket, char* buffer, size_t size) { return recv(socket, buffer, size, 0); }
    virtual void SendAll(int socket, const std::string& bytes)
    {
        // With Trickle(2, 50) a five-byte answer goes out as 2, 2 and 1 bytes, with 50 ms before
        // the second and third. A partial send just moves `sent` on by less.
        size_t sent = 0;
        const size_t piece = m_TrickleBytes.load() != 0 ? m_TrickleBytes.load() : bytes.size();
        while (sent < bytes.size() && !m_Stop.load())
        {
            if (sent != 0 && m_TricklePauseMs.load() != 0)
                usleep(static_cast<useconds_t>(m_TricklePauseMs.load()) * 1000);
            // Without MSG_NOSIGNAL a client that hung up early would raise SIGPIPE, which by
            // default ends the whole test process.
            const ssize_t n = send(socket, bytes.data() + sent, std::min(piece, bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }
    virtual void EndConnection(int) {}
    bool Stopping() const { return m_Stop.load(); }

private:
    // Polls in 20 ms slices so that a set stop flag is noticed soon. A hang-up also counts as
    // readable; the read that follows then reports it.
    bool WaitReadable(int socket)
    {
        pollfd entry{socket, POLLIN, 0};
        while (!m_Stop.load())
            if (poll(&entry, 1, 20) > 0)
                return true;
        return false;
    }

    void Serve()
    {
        while (WaitReadable(m_Listener))
        {
            const int client = accept(m_Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (BeginConnection(client))
                Answer(client);
            EndConnection(client);
            close(client);
        }
    }

    // Reads until `done` says the bytes so far are enough; false when the peer went away.
    template<class Done>
    bool ReadUntil(int socket, std::string& data, Done done)
    {
        char buffer[4096];
        // The condition is tested before the first read, because the bytes wanted may have come in
        // with an earlier one.
        while (!done())
        {
            if (!WaitReadable(socket))
                return false;
            const ssize_t n = Receive(socket, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    void Answer(int socket)
    {
        std::string data;
        if (!ReadUntil(socket, data, [&] { return data.find("\r\n\r\n") != std::string::npos; }))
            return;
        LoopbackHttpRequest request;
        const size_t headEnd = data.find("\r\n\r\n");
        size_t lineStart = 0;
        bool first = true;
        while (lineStart < headEnd)
        {
            size_t lineEnd = data.find("\r\n", lineStart);
            const std::string line = data.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            if (first)
            {
                first = false;
                // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2
                // characters from 4 on: "/a".
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
                continue;
            }
            const size_t colon = line.find(':');
            const size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(line.substr(0, colon), valueStart == std::string::npos ? "" : line.substr(valueStart));
        }
        std::string rest = data.substr(headEnd + 4);
        const std::string* encoding = request.Header("Transfer-Encoding");
        if (encoding != nullptr && *encoding == "chunked")
        {
            // Chunk sizes are hexadecimal. For a size line "5" at position 0, sizeEnd is 1, the
            // data starts at 3, 10 bytes must be in, and the next size line starts at 10. The zero
            // chunk ends the body and is not recorded.
            size_t position = 0;
            while (true)
            {
                if (!ReadUntil(socket, rest, [&] { return rest.find("\r\n", position) != std::string::npos; }))
                    return;
                const size_t sizeEnd = rest.find("\r\n", position);
                const size_t size = std::stoul(rest.substr(position, sizeEnd - position), nullptr, 16);
                if (!ReadUntil(socket, rest, [&] { return rest.size() >= sizeEnd + 2 + size + 2; }))
                    return;
                if (size == 0)
                    break;
                request.chunkSizes.push_back(size);
                request.body.append(rest, sizeEnd + 2, size);
                position = sizeEnd + 2 + size + 2;
            }
        }
        else if (const std::string* length = request.Header("Content-Length"))
        {
            // Bytes past the stated length are dropped. With neither header the body stays empty.
            const size_t wanted = std::stoul(*length);
            if (!ReadUntil(socket, rest, [&] { return rest.size() >= wanted; }))
                return;
            request.body = rest.substr(0, wanted);
        }
        {
            // Stored before the responder runs, so a client that has its answer finds its request
            // in Requests. The lock is released first, so the responder may call Requests itself
            // without a deadlock.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        const std::string answer = m_Responder(request);
        if (answer.empty())
        {
            // This occupies the only server thread, so later clients wait in the listen queue
            // until Stop.
            while (!m_Stop.load())
                usleep(10000);
            return;
        }
        SendAll(socket, answer);
    }

    Responder m_Responder;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<size_t> m_TrickleBytes{0};
    std::atomic<int> m_TricklePauseMs{0};
    std::mutex m_Mutex;
    std::vector<LoopbackHttpRequest> m_Requests;
    std::thread m_Thread;
};
}
