#include "engine/MediaBackend.h"

namespace engine {
namespace {
// The one platform backend of the process, installed by the host at start.
std::unique_ptr<MediaBackend>& slot() {
    static std::unique_ptr<MediaBackend> backend;
    return backend;
}
}  // namespace

MediaBackend* mediaBackend() {
    return slot().get();
}

void installMediaBackend(std::unique_ptr<MediaBackend> backend) {
    slot() = std::move(backend);
}

}  // namespace engine
