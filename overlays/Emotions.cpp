/*
 * Turns an emotion's index and picture prefix into a looping animation: kFrames, in index order,
 * tells emotionAnimation how many file names to collect, and those names count emotions and frames
 * from 1.
 */
#include "overlays/Emotions.h"

#include <vector>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"

namespace overlays {
namespace {

constexpr int kFrames[kEmotionCount] = {9, 25, 12, 6, 21, 34, 26, 30, 37, 14, 15, 4,
                                        2, 8,  7,  12, 8, 8,  10, 6, 15, 17, 19, 28};

}  // namespace

bool isEmotion(int index) {
    return index >= 0 && index < kEmotionCount;
}

int emotionFrames(int index) {
    return isEmotion(index) ? kFrames[index] : 0;
}

// Compares with plain ASCII ranges, so digits, dots, slashes and accented letters fail, as do an
// empty prefix and one over 16 characters.
bool isEmotionPrefix(const std::string& prefix) {
    if (prefix.empty() || prefix.size() > 16) return false;
    for (char c : prefix)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Prefix "ab", index 0 and frame 3 give "ab_1 (3).png".
std::string emotionPicture(const std::string& prefix, int index, int frame) {
    return prefix + "_" + std::to_string(index + 1) + " (" + std::to_string(frame) + ").png";
}

engine::Action* emotionAnimation(const std::string& prefix, int index) {
    std::vector<std::string> names;
    for (int f = 1; f <= emotionFrames(index); ++f) names.push_back(emotionPicture(prefix, index, f));
    return engine::RepeatForever::create(
        engine::PlayFrames::create(engine::Animation::createWithFrameNames(names, kEmotionFrameSeconds)));
}

}  // namespace overlays
