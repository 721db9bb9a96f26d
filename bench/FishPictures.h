// Pictures with pixels for every fish type, one shared by its frames, so that
// the software renderer draws textured, partly transparent quads as it does
// with the generated art.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "play/FishData.h"
#include "play/NumberedName.h"

namespace benchsupport {

inline void installFishPictures() {
    for (int type = 1; type <= play::FishData::kTypeCount; ++type) {
        const FishTypeInfo* info = play::FishData::shared().type(type);
        if (!info) continue;
        engine::SpriteFrame* first =
            engine::SpriteFrameCache::instance().getSpriteFrameByName(play::numberedName("fish%d (%d).png", {type, 1}));
        const engine::Size size = first ? first->getOriginalSize() : engine::Size(64, 32);
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<std::uint8_t>(type * 12);
            rgba[i + 1] = static_cast<std::uint8_t>(i / 7);
            rgba[i + 2] = 200;
            rgba[i + 3] = (i / 4) % 5 == 0 ? 0 : 255;  // some transparent pixels to blend
        }
        engine::Texture* texture = engine::Texture::createWithPixels("bench-fish", w, h, std::move(rgba));
        for (int frame = 1; frame <= info->swimFrames + info->deathFrames; ++frame)
            engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::createWithTexture(texture),
                                                                play::numberedName("fish%d (%d).png", {type, frame}));
    }
}

}  // namespace benchsupport
