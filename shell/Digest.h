// MD5 digests written as 32 lowercase hexadecimal digits: the form in which
// passwords and the login proof travel. Used by the login workers and screens.
#pragma once

#include <string>

namespace shell {

std::string md5Hex(const std::string& bytes);

// The login proof: MD5 of (name + client key) with ASCII capitals lowered.
std::string loginKey(const std::string& name, const std::string& clientKey);

}  // namespace shell
