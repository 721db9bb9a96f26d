// Names made from a pattern and numbers, such as the frame "fish%d (%d).png"
// or the text key "achieve_%d_%d". Each "%d" takes the next number; the
// pattern never reaches printf, so no pattern can read past its arguments.
// A view: a pattern written as a literal is not copied first.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace play {

std::string numberedName(std::string_view pattern, std::initializer_list<int> numbers);

}  // namespace play
