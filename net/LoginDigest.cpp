/*
 * Hashes login text with MD5 and writes it as hexadecimal. Password and login key both go through
 * the same hashing function, which returns an empty string when the OpenSSL call fails.
 */
#include "net/LoginDigest.h"

#include <openssl/evp.h>

namespace net {

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP rather than MD5(): the low-level call is deprecated in OpenSSL 3.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first: byte 0xAF becomes "af".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0F]);
    }
    return out;
}

std::string passwordDigest(const std::string& password) {
    return md5Hex(password);
}

std::string loginKey(const std::string& accountOrDeviceId, const std::string& clientKey) {
    std::string text = accountOrDeviceId + clientKey;
    // Lowering covers the client key too, and the explicit range keeps the result independent of
    // the locale.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return md5Hex(text);
}

}  // namespace net
