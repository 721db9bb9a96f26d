/*
 * Builds messages for the tests and turns bytes into hex text and back. messageWith fills a
 * message, encode gives its DER bytes, and concat joins such pieces into one stream, which sendAll
 * can write to a socket.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace nettest {

Bytes hex(const std::string& text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // Digits pair up across anything skipped, so "1F 90" and "1F90" give the same two bytes;
        // an odd last digit is dropped.
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

std::string toHex(const Bytes& bytes) {
    std::string out;
    char cell[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof(cell), i ? " %02X" : "%02X", bytes[i]);
        out += cell;
    }
    return out;
}

std::string toHex(const std::string& bytes) {
    return toHex(Bytes(bytes.begin(), bytes.end()));
}

Bytes encode(const MsgHeader* msg) {
    Bytes out(64 * 1024);
    const long length = net::encodeDer(msg, out.data(), out.size());
    // Failure becomes an empty result, so a caller never gets the unused 64 KB buffer.
    if (length < 0) return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

net::MsgPtr messageWith(long type, const std::vector<std::pair<long, std::string>>& params) {
    net::MsgPtr msg(makeMessage(type));
    for (const auto& [tag, bytes] : params) addParam(msg.get(), tag, bytes.data(), bytes.size());
    return msg;
}

bool sendAll(int fd, const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only a part, hence the loop. MSG_NOSIGNAL makes a closed peer an error
        // return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace nettest
