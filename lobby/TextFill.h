// Texts with values from outside (a server's user name, page numbers): each
// "%s" or "%d" of a resource text is replaced, in order, by the next value as
// valid UTF-8. Nothing is ever passed to printf, so a value or a damaged
// resource cannot read past its arguments; extra markers stay as written.
#pragma once

#include <initializer_list>
#include <string>

namespace lobby {

std::string fillText(const std::string& pattern, std::initializer_list<std::string> values);

}  // namespace lobby
