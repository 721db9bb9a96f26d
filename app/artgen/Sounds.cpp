// Every sound is written as RIFF WAV data, whatever its name's extension:
// the window backend's loader recognises WAV by its content, so WAV bytes
// under a ".mp3" name play as the game names them, and no encoder is needed.
#include "app/artgen/Sounds.h"

#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979;

std::int16_t sample(double v) {
    if (v > 1) v = 1;
    if (v < -1) v = -1;
    return static_cast<std::int16_t>(std::lround(v * 24000));
}

// A short fade at both ends, so that no sound starts or stops with a click.
double envelope(std::size_t i, std::size_t n) {
    const std::size_t ramp = std::min<std::size_t>(n / 8, kSampleRate / 100);
    if (ramp == 0) return 1;
    if (i < ramp) return static_cast<double>(i) / ramp;
    if (i + ramp > n) return static_cast<double>(n - i) / ramp;
    return 1;
}

std::vector<std::int16_t> render(const Entry& e) {
    const std::size_t n = static_cast<std::size_t>(e.width) * kSampleRate / 1000;
    const double f = e.height;
    std::vector<std::int16_t> out(n);
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(e.height);
    double phaseAcc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double u = static_cast<double>(i) / static_cast<double>(n);
        double v = 0;
        if (e.kind == "tone") {
            v = std::sin(2 * kPi * f * t) * (1 - u);
        } else if (e.kind == "chime") {
            // Three rising notes of a major triad, each ringing out.
            const int note = std::min(2, static_cast<int>(u * 3));
            const double ratio[] = {1.0, 1.26, 1.5};
            const double local = u * 3 - note;
            v = std::sin(2 * kPi * f * ratio[note] * t) * std::exp(-3 * local) * 0.9;
        } else if (e.kind == "sweep") {
            phaseAcc += 2 * kPi * f * (1.5 - u) / kSampleRate;
            v = std::sin(phaseAcc) * (1 - u * 0.7);
        } else if (e.kind == "noise") {
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / (1u << 23) - 1;
            v = (white * 0.6 + 0.4 * std::sin(2 * kPi * f * t)) * std::exp(-4 * u);
        } else if (e.kind == "melody") {
            // A calm loop of eight notes over the given root.
            const int steps[] = {0, 4, 7, 12, 7, 4, 2, 5};
            const int note = static_cast<int>(u * 8) % 8;
            const double local = u * 8 - std::floor(u * 8);
            const double freq = f * std::pow(2.0, steps[note] / 12.0);
            v = (std::sin(2 * kPi * freq * t) * 0.6 + std::sin(2 * kPi * freq * 0.5 * t) * 0.3) *
                (0.4 + 0.6 * std::exp(-3 * local));
        }
        out[i] = sample(v * envelope(i, n));
    }
    return out;
}

}  // namespace

bool isSoundKind(const std::string& kind) {
    return kind == "tone" || kind == "chime" || kind == "sweep" || kind == "noise" || kind == "melody";
}

std::vector<std::int16_t> synthesise(const Entry& entry) { return render(entry); }

}  // namespace artgen
