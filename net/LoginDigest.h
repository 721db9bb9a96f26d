// The login digests (the password digest and the login key), with OpenSSL's MD5 (libcrypto), written as
// 32 lowercase hexadecimal characters. The client key is a setting that the
// caller reads and passes in: net/ reads no settings and holds no key.
#pragma once

#include <string>

namespace net {

// MD5 of the bytes as lowercase hexadecimal.
std::string md5Hex(const std::string& bytes);

// Tag 258: the digest of the typed password.
std::string passwordDigest(const std::string& password);

// Tag 343: the account name (or, for the guest login and a room-screen login
// without a password, the device id) followed by the client key, ASCII
// capitals lowered (other bytes kept), digested.
std::string loginKey(const std::string& accountOrDeviceId, const std::string& clientKey);

}  // namespace net
