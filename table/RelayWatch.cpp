/*
 * Keeps two clocks, one for silence and one for an unanswered shot; the link counts as unstable
 * once both reach the limit.
 */
#include "table/RelayWatch.h"

namespace table {

void RelayWatch::shotSent() {
    if (waiting_ < 0.f) waiting_ = 0.f;
}

void RelayWatch::ownShotRelayed() {
    waiting_ = -1.f;
}

void RelayWatch::heard() {
    // Must precede the reset below, after which unstable() is false.
    if (unstable()) waiting_ = -1.f;
    silence_ = 0.f;
}

void RelayWatch::step(float dt) {
    silence_ += dt;
    if (waiting_ >= 0.f) waiting_ += dt;
}

bool RelayWatch::unstable() const {
    return waiting_ >= kSilenceSeconds && silence_ >= kSilenceSeconds;
}

}  // namespace table
