// Lets the desktop host's session trace see what the player is told,
// without any screen knowing: every toast asked for calls noticeShown with
// the kind "toast", every notice box filled (notice, confirmation or input)
// with "notice", each with the text shown. One observer; an empty one removes it.
// Engine thread only, like every node.
#pragma once

#include <functional>
#include <string>

namespace kit {

using NoticeObserver = std::function<void(const char* kind, const std::string& text)>;

void setNoticeObserver(NoticeObserver observer);
void noticeShown(const char* kind, const std::string& text);

}  // namespace kit
