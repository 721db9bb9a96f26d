// A node that shows one picture: a whole image file, a region of a texture or
// a sprite frame of an atlas. A picture that exists nowhere (no file, no
// atlas frame, no manifest entry) gives an empty sprite of size zero and one
// line on standard output per missing name; a picture known only by its size
// draws as a placeholder. The kit's touchable sprites and buttons, the fish
// bodies and most screen art derive from or use it.
//
// The init… functions run when the factory builds the sprite; initWithFile
// and initWithSpriteFrameName end in the virtual initWithTexture and
// initWithSpriteFrame, so a subclass that overrides those sees every way in.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();  // empty
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithFile(const std::string& fileName);
    [[nodiscard]] bool initWithSpriteFrameName(const std::string& frameName);
    // A null texture or frame gives an empty sprite.
    [[nodiscard]] virtual bool initWithTexture(Texture* texture);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole picture of the texture (or nothing for null).
    virtual void setTexture(Texture* texture);
    // Shows an image file; a missing one empties the sprite.
    virtual void setTexture(const std::string& fileName);
    Texture* getTexture() const { return texture_.get(); }

    // A null frame changes nothing.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // Looks the name up in the frame cache; a missing one changes nothing.
    void setSpriteFrameByName(const std::string& frameName);
    // The frame shown, when the picture came from one.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_.get(); }

    // A region of the texture in pixels (origin top-left); sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setBlendFunc(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendFunc() const { return blend_; }

    // The file or frame name of the picture shown (for placeholders and
    // diagnostics); empty for pictures made from a texture.
    const std::string& getPictureName() const { return pictureName_; }
    // False for an empty sprite.
    bool hasPicture() const { return texture_ != nullptr; }

    void draw(Renderer& renderer, const Transform& world) override;

private:
    void clearPicture();

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Point frameOffset_;
    BlendMode blend_ = BlendMode::Normal;
    std::string pictureName_;
};

}  // namespace engine
