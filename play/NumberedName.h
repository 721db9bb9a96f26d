// Names made from a pattern and numbers, such as the frame "fish%d (%d).png"
// or the text key "achieve_%d_%d". Each "%d" takes the next number; the
// pattern never reaches printf, so no pattern can read past its arguments.
#pragma once

#include <initializer_list>
#include <string>

namespace play {

std::string numberedName(const std::string& pattern, std::initializer_list<int> numbers);

}  // namespace play
