/*
 * Bytes travel here as lowercase hexadecimal: random bytes and SHA-256 digests are turned into it,
 * and a stored password hash is read back from it. hashPassword writes the scheme, the iteration
 * count, the salt and the hash into one string, and verifyPassword takes the count and the salt
 * out of that string to derive the hash again. Hashes made with an older iteration count therefore
 * still verify.
 */
#include "server/store/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::string toHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Gives false for an odd length or any character outside 0-9 and a-f, capitals included; out may
// then hold the bytes read so far. "3f" gives 3 * 16 + 15 = 63.
bool fromHex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> pbkdf2(const std::string& secret, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
        // An empty result is the sign of failure; a real hash has 32 bytes.
        out.clear();
    }
    return out;
}

}  // namespace

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // A server that cannot draw random bytes must not hand out guessable tokens.
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("no random bytes");
    return toHex(raw.data(), raw.size());
}

std::string newToken() { return randomHex(16); }

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return toHex(digest, size);
}

std::string hashPassword(const std::string& secret, int iterations) {
    std::vector<unsigned char> salt;
    fromHex(randomHex(16), salt);
    const std::vector<unsigned char> hash = pbkdf2(secret, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash.data(), hash.size());
}

bool verifyPassword(const std::string& secret, const std::string& stored) {
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t a = prefix.size();
    const size_t b = stored.find('$', a);
    if (b == std::string::npos) return false;
    const size_t c = stored.find('$', b + 1);
    if (c == std::string::npos) return false;
    const long iterations = std::strtol(stored.substr(a, b - a).c_str(), nullptr, 10);
    // strtol gives 0 for text without a number, which is refused here. The upper bound limits how
    // long one stored string can keep the server computing.
    if (iterations < 1 || iterations > 10000000) return false;
    std::vector<unsigned char> salt, expected;
    if (!fromHex(stored.substr(b + 1, c - b - 1), salt) || !fromHex(stored.substr(c + 1), expected)) return false;
    const std::vector<unsigned char> hash = pbkdf2(secret, salt, static_cast<int>(iterations));
    // The sizes must match before the comparison, which reads hash.size() bytes from both. A
    // failed derivation is empty and must not equal an empty stored hash.
    return !hash.empty() && hash.size() == expected.size() &&
           CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) == 0;
}

}  // namespace server
