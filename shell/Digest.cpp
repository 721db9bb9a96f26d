/*
 * Turns bytes into the hexadecimal MD5 text used for logins; loginKey lowers the joined name and
 * key before hashing, so capitals in either make no difference.
 */
#include "shell/Digest.h"

#include <openssl/evp.h>

#include "shell/WireHelpers.h"

namespace shell {

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // On failure callers get an empty string instead of 32 digits.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0F]);
    }
    return out;
}

std::string loginKey(const std::string& name, const std::string& clientKey) {
    return md5Hex(lowerAscii(name + clientKey));
}

}  // namespace shell
