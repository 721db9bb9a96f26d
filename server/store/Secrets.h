// The server's secrets in the forms it keeps them: a salted PBKDF2 hash of
// the client's password digest, random session tokens, and a SHA-256 of a
// token (what the session table holds). OpenSSL's libcrypto does the work.
#pragma once

#include <string>

namespace server {

// Lowercase hexadecimal of `bytes` random bytes from the system's generator.
std::string randomHex(size_t bytes);

// A session token: 128 random bits as 32 hexadecimal characters.
std::string newToken();

std::string sha256Hex(const std::string& text);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of the secret with a fresh salt.
std::string hashPassword(const std::string& secret, int iterations);
// Compares in constant time; false for any stored form it does not know.
bool verifyPassword(const std::string& secret, const std::string& stored);

}  // namespace server
