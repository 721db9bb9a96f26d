#include "kit/VornSupport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Intermediate results of the evaluator are written back into the text with
// the stream's default float format (six significant digits), so that
// "(1/3)*3" gives 0.999999 as the game always has.
std::string formatNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

float toNumber(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

bool isOperatorChar(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

bool isDigit(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A "+" or "-" is a sign, not an operator, at the start of an operand: at the
// very start, right after another operator, or inside an exponent ("1e+06").
// Intermediate results such as "-1" or "1e+06" are written back into the
// text, and reading their sign as an operator made the evaluator loop forever.
bool isOperatorAt(const std::string& text, std::size_t i) {
    const char c = text[i];
    if (!isOperatorChar(c)) return false;
    if (c == '*' || c == '/') return true;
    if (i == 0) return false;
    const char before = text[i - 1];
    if (isOperatorChar(before)) return false;
    const bool exponent = (before == 'e' || before == 'E') && i >= 2 && isDigit(text[i - 2]);
    return !exponent;
}

std::size_t findOperator(const std::string& text, std::size_t from, bool multiplicative) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!isOperatorAt(text, i)) continue;
        const bool mul = text[i] == '*' || text[i] == '/';
        if (mul == multiplicative) return i;
    }
    return std::string::npos;
}

std::size_t nextOperator(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (isOperatorAt(text, i)) return i;
    }
    return text.size();
}

std::size_t operandStart(const std::string& text, std::size_t op) {
    for (std::size_t i = op; i > 0; --i) {
        if (isOperatorAt(text, i - 1)) return i;
    }
    return 0;
}

float apply(float left, char op, float right) {
    switch (op) {
        case '*':
            return left * right;
        case '/':
            return left / right;
        case '+':
            return left + right;
        default:
            return left - right;
    }
}

// Each pass replaces exactly one operator-operand span by a number without an
// operator, so the loop ends. Only the span itself is replaced: replacing every
// equal text turned "2*3+12*3" into "6+16".
void reduce(std::string& text, bool multiplicative) {
    for (std::size_t op = findOperator(text, 0, multiplicative); op != std::string::npos;
         op = findOperator(text, 0, multiplicative)) {
        const std::size_t start = multiplicative ? operandStart(text, op) : 0;
        const std::size_t end = nextOperator(text, op + 1);
        const float left = toNumber(text.substr(start, op - start));
        const float right = toNumber(text.substr(op + 1, end - op - 1));
        text.replace(start, end - start, formatNumber(apply(left, text[op], right)));
    }
}

std::string evaluateBrackets(std::string text) {
    for (std::size_t close = text.find(')'); close != std::string::npos; close = text.find(')')) {
        const std::size_t open = close == 0 ? std::string::npos : text.rfind('(', close - 1);
        if (open == std::string::npos) {
            // A ")" without a "(" before it used to be searched for forever.
            text.erase(close, 1);
            continue;
        }
        const std::string inner = text.substr(open + 1, close - open - 1);
        const std::string value = formatNumber(VornSupport::getResultOfMath(inner));
        text = VornSupport::replaceString(text, "(" + inner + ")", value);
    }
    return text;
}

}  // namespace

std::string VornSupport::addDotMoney(const std::string& text) {
    if (text.empty()) return text;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty()) return text;
    const std::size_t lead = (digits.size() - 1) % 3 + 1;
    std::string out = digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += '.';
        out += digits.substr(i, 3);
    }
    return negative ? "-" + out : out;
}

std::string VornSupport::addDotMoney(std::int64_t value) {
    return addDotMoney(std::to_string(value));
}

std::string VornSupport::shortCutNumText(const std::string& text, int maxDigits, bool withDots) {
    const std::string plain = replaceString(text, ".", "");
    const int n = static_cast<int>(plain.size());
    if (n <= maxDigits) return withDots ? addDotMoney(plain) : plain;
    struct Cut {
        int minLength;
        int dropped;
        const char* suffix;
    };
    static const Cut kCuts[] = {{10, 9, "B"}, {7, 6, "M"}, {4, 3, "K"}};
    for (const Cut& cut : kCuts) {
        if (n < cut.minLength) continue;
        const std::string kept = plain.substr(0, static_cast<std::size_t>(n - cut.dropped));
        return (withDots ? addDotMoney(kept) : kept) + cut.suffix;
    }
    return plain;
}

std::string VornSupport::replaceString(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches everywhere and the scan never ended.
    if (from.empty()) return text;
    std::string out = text;
    std::size_t i = 0;
    while (i + from.size() <= out.size()) {
        if (out.compare(i, from.size(), from) != 0) {
            ++i;
            continue;
        }
        out.replace(i, from.size(), to);
        i += to.size();
    }
    return out;
}

float VornSupport::getResultOfMath(const std::string& expression) {
    std::string text = evaluateBrackets(replaceString(expression, " ", ""));
    reduce(text, true);
    reduce(text, false);
    return toNumber(text);
}

float VornSupport::countDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float VornSupport::countDistance(const engine::Point& p1, const engine::Point& p2) {
    return countDistance(p1.x, p1.y, p2.x, p2.y);
}

float VornSupport::countDistanceEllipse(float x1, float y1, float x2, float y2, float b) {
    const float a = countDistance(x1, y1, x2, y2) / 2.f;
    return static_cast<float>(kPi) * (3.f * (a + b) - std::sqrt((3.f * a + b) * (a + 3.f * b)));
}

float VornSupport::getDirectionByRotate(float x1, float y1, float x2, float y2) {
    const double radians = std::atan2(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
    return static_cast<float>(radians * 180.0 / kPi);
}

engine::Point VornSupport::getNewVec2(float x1, float y1, float x2, float y2, float d) {
    const float dist = countDistance(x1, y1, x2, y2);
    if (dist == 0.f) return {x1, y1};
    const float k = (dist + d) / dist;
    return {x1 + k * (x2 - x1), y1 + k * (y2 - y1)};
}

engine::Point VornSupport::getNewPoint(float x1, float y1, float x2, float y2, float d) {
    const float dist = countDistance(x1, y1, x2, y2);
    if (dist == 0.f) return {x1, y1};
    const float k = d / dist;
    return {x1 + k * (x2 - x1), y1 + k * (y2 - y1)};
}

engine::Point VornSupport::getPointInCircle(float cx, float cy, float r, float angle) {
    const double radians = angle * kPi / 180.0;
    return {static_cast<float>(cx + r * std::sin(radians)), static_cast<float>(cy + r * std::cos(radians))};
}

float VornSupport::absRotation(float angle) {
    // Adding or subtracting whole turns one by one never ended for an infinite
    // angle, nor for one so large that 360 is below its precision: whole turns
    // are removed at once, and a non-finite angle gives 0.
    if (!std::isfinite(angle)) return 0.f;
    if (angle < 0.f) {
        const float rest = std::fmod(angle, 360.f);
        return rest < 0.f ? rest + 360.f : 0.f;
    }
    if (angle > 360.f) {
        const float rest = std::fmod(angle, 360.f);
        return rest == 0.f ? 360.f : rest;
    }
    return angle;
}

engine::RenderTexture* VornSupport::createStroke(engine::Sprite* sprite, float size, const engine::Color3& color,
                                                 std::uint8_t opacity) {
    if (sprite == nullptr) return nullptr;
    const engine::Texture* texture = sprite->getTexture();
    const engine::Size textureSize = texture ? texture->contentSize() : sprite->getContentSize();
    engine::RenderTexture* target = engine::RenderTexture::create(static_cast<int>(textureSize.width + 2.f * size),
                                                                  static_cast<int>(textureSize.height + 2.f * size));

    const engine::Point position = sprite->getPosition();
    const engine::Color3 savedColor = sprite->getColor();
    const std::uint8_t savedOpacity = sprite->getOpacity();
    const bool savedVisible = sprite->isVisible();
    const engine::BlendMode savedBlend = sprite->getBlendFunc();
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    sprite->setVisible(true);
    sprite->setBlendFunc(engine::BlendMode::Additive);

    const engine::Point& anchor = sprite->getAnchorPoint();
    const engine::Point base(textureSize.width * anchor.x + size, textureSize.height * anchor.y + size);
    // The node's own setter: a sprite that turns towards where it moves must
    // not turn while it is copied.
    target->begin();
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double radians = degrees * kPi / 180.0;
        sprite->engine::Node::setPosition(base + engine::Point(static_cast<float>(size * std::sin(radians)),
                                                               static_cast<float>(size * std::cos(radians))));
        target->drawNode(*sprite);
    }
    target->end();

    sprite->engine::Node::setPosition(position);
    sprite->setColor(savedColor);
    sprite->setOpacity(savedOpacity);
    sprite->setVisible(savedVisible);
    sprite->setBlendFunc(savedBlend);
    // Centred, so that the outline lies evenly around the sprite.
    const engine::Size& content = sprite->getContentSize();
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition({content.width / 2.f, content.height / 2.f});
    return target;
}
