/*
 * Builds a goods tile by putting a picture, a name and, in the shop, a price row on a button
 * frame. initTile chooses the frame and sizes, and has createPicture put the picture together;
 * that method is static and uses no tile state, so the picture can also be had without a tile. The
 * id, option and type must be stored before addPrice runs, because it looks up the price from
 * them.
 */
#include "lobby/ObjItem.h"

#include "kit/VornSupport.h"
#include "lobby/GoodsCatalogue.h"
#include "play/NumberedName.h"

namespace {

// Avatar and item pictures sit this much higher on a tile than gun pictures.
constexpr float kRaise = 30.f;
constexpr float kPriceBaseline = 20.f;  // the price row's centre above the tile's bottom
constexpr float kCoinGap = 4.f;

}  // namespace

ObjItem* ObjItem::create(int id, int option, int type, bool inShop) {
    return engine::createNodeWith(new ObjItem(), &ObjItem::initTile, id, option, type, inShop);
}

engine::Sprite* ObjItem::createPicture(int id, int type, int mark, float partScale) {
    if (type == lobby::kAvatar) return engine::Sprite::createWithSpriteFrameName(play::numberedName("avatar (%d).png", {id}));
    if (type != lobby::kGun) return engine::Sprite::createWithSpriteFrameName(play::numberedName("%d.png", {id}));
    // Gun ids lie 100 above the numbers in their picture names: id 103 uses "be3.png", "s3a.png"
    // and so on.
    const int gun = id - 100;
    engine::Sprite* body = engine::Sprite::createWithSpriteFrameName(play::numberedName("be%d.png", {gun}));
    const engine::Size size = body->getContentSize();
    // All four parts stand with their bottom middle on this one point, 10 above the body's top
    // edge.
    const engine::Point top{size.width / 2, size.height + 10};
    for (const char* part : {"s%da.png", "d%d.png", "c%d.png", "s%d.png"}) {
        engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(play::numberedName(part, {gun}));
        piece->setAnchorPoint({0.5f, 0.f});
        piece->setPosition(top);
        // Comparing as a std::string tests the text; two char pointers would compare addresses.
        if (std::string(part) == "s%d.png") piece->setScale(partScale);
        body->addChild(piece);
    }
    engine::Sprite* rental = engine::Sprite::createWithSpriteFrameName(play::numberedName("ww%d.png", {mark}));
    rental->setPosition({size.width / 2, size.height / 2});
    body->addChild(rental);
    return body;
}

bool ObjItem::initTile(int id, int option, int type, bool inShop) {
    if (!initWithSpriteFrameName(inShop ? kShopFrame : kInventoryFrame)) return false;
    setButtonType(DARKEN);
    id_ = id;
    option_ = option;
    type_ = type;
    const engine::Size size = getContentSize();

    // In the shop, options 1, 2 and 3 give marks 1, 4 and 7; the inventory uses 7 throughout.
    const int mark = inShop ? 3 * option - 2 : 7;
    // Shop options 1, 2 and 3 give a scale of 0.8, 0.9 and 1.
    const float partScale = inShop ? 1.f - static_cast<float>(3 - option) * 0.1f : 1.f;
    engine::Sprite* picture = createPicture(id, type, mark, partScale);
    picture->setScale(inShop ? (type == lobby::kGun ? 0.7f : 1.f) : 0.45f);
    picture->setPosition({size.width / 2, size.height / 2 + (type == lobby::kGun ? 0.f : kRaise)});
    addChild(picture);

    name_ = engine::Label::createWithBitmapFont(kNameFont, lobby::goodsName(type, id));
    name_->setAnchorPoint({0.5f, 0.5f});
    if (inShop) {
        // Puts the name's upper edge level with the tile's.
        name_->setPosition({size.width / 2, size.height - name_->getContentSize().height / 2});
    } else {
        name_->setScale(0.8f);
        name_->setColor({255, 255, 255});
        name_->setPosition({size.width / 2, 15});
    }
    addChild(name_);
    if (inShop) addPrice();
    return true;
}

// A player chooses between tiles by what they cost; the details box tells the rest.
void ObjItem::addPrice() {
    const engine::Size size = getContentSize();
    const std::uint32_t price = lobby::unitPrice(type_, id_, option_, true);
    price_ = engine::Label::createWithBitmapFont(kNameFont, VornSupport::addDotMoney(static_cast<std::int64_t>(price)));
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
    const float coinWidth = coin->getContentSize().width;
    // Centres coin, gap and price as one row. On a tile 120 wide with a coin of 20 and a price of
    // 46, `left` is 25, the coin's centre 35 and the price starts at 49.
    const float left = (size.width - coinWidth - kCoinGap - price_->getContentSize().width) / 2;
    coin->setPosition({left + coinWidth / 2, kPriceBaseline});
    price_->setAnchorPoint({0.f, 0.5f});
    price_->setPosition({left + coinWidth + kCoinGap, kPriceBaseline});
    addChild(coin);
    addChild(price_);
}
