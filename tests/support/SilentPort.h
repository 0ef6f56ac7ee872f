/*
 * Listens on a loopback port but never calls accept: the system itself completes a client's
 * connection, and the client then waits for an answer in vain.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// A loopback port that accepts connections and never answers them.
class SilentPort {
public:
    SilentPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        // `address` still has port 0 here, which lets bind pick a free port; getsockname then
        // writes the picked one back.
        if (bind(socket_, generic, length) != 0 || listen(socket_, 4) != 0 ||
            getsockname(socket_, generic, &length) != 0)
            throw std::runtime_error("no loopback port to listen on");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return port_; }

private:
    int socket_ = socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
};

} // namespace testing_support
