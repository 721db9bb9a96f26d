#include "kit/NoticeWatch.h"

#include <utility>

namespace kit {
namespace {

NoticeObserver& installedObserver() {
    static NoticeObserver observer;
    return observer;
}

}  // namespace

void setNoticeObserver(NoticeObserver observer) {
    installedObserver() = std::move(observer);
}

void noticeShown(const char* kind, const std::string& text) {
    // A copy, so that an observer that removes itself is not destroyed mid-call.
    const NoticeObserver observer = installedObserver();
    if (observer) observer(kind, text);
}

}  // namespace kit
