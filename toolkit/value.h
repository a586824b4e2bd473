#pragma once
// Typed design values, colours and the design-list mechanism shared by windows and controls.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tk {

// An RGB colour written &hRRGGBB; alpha 0 is opaque, as in RGB(r, g, b, a).
struct Color {
    uint32_t rgb = 0;
    uint8_t alpha = 0;
    constexpr Color() = default;
    constexpr explicit Color(uint32_t value, uint8_t a = 0) : rgb(value & 0xFFFFFF), alpha(a) {}
    constexpr int Red() const { return int((rgb >> 16) & 0xFF); }
    constexpr int Green() const { return int((rgb >> 8) & 0xFF); }
    constexpr int Blue() const { return int(rgb & 0xFF); }
    constexpr bool operator==(const Color& o) const { return rgb == o.rgb && alpha == o.alpha; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
};

constexpr Color RGB(int red, int green, int blue, int alpha = 0) {
    return Color(uint32_t((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF)),
                 uint8_t(alpha & 0xFF));
}

// One typed design value. Text is a static literal: design lists are constant data.
class Value {
  public:
    enum class Kind { Boolean, Integer, Double, Colour, Text };
    constexpr Value(bool b) : kind_(Kind::Boolean), i_(b ? 1 : 0) {}
    constexpr Value(int i) : kind_(Kind::Integer), i_(i) {}
    constexpr Value(long i) : kind_(Kind::Integer), i_(i) {}
    constexpr Value(long long i) : kind_(Kind::Integer), i_(i) {}
    constexpr Value(double d) : kind_(Kind::Double), d_(d) {}
    constexpr Value(Color c) : kind_(Kind::Colour), c_(c) {}
    constexpr Value(const char* s) : kind_(Kind::Text), s_(s) {}

    constexpr Kind kind() const { return kind_; }
    // Booleans may be written 0/1, doubles as integers; any other mismatch is a design error
    // and throws std::logic_error.
    bool AsBoolean() const;
    int64_t AsInteger() const;
    double AsDouble() const;
    Color AsColor() const;
    std::string AsText() const;

  private:
    Kind kind_;
    union {
        int64_t i_;
        double d_;
        Color c_;
        const char* s_;
    };
};

struct Property {
    const char* key;
    Value value;
};

// Anything that a design list can be applied to.
class Designable {
  public:
    virtual ~Designable();
    // Applies one value through the same setter that code uses. Keys that have no effect in
    // this toolkit are kept; an unknown key throws std::logic_error, so a typo fails loudly.
    virtual void SetProperty(std::string_view key, const Value& value);
    // A kept value with no visible effect, or nullptr.
    const Value* KeptProperty(std::string_view key) const;

  protected:
    // True (and the value kept) when key is one of the given inert keys.
    bool KeepIfListed(std::string_view key, const Value& value,
                      std::initializer_list<std::string_view> inertKeys);

  private:
    std::map<std::string, Value, std::less<>> kept_;
};

void SetProperties(Designable& object, const Property* list, size_t count);
template <size_t N>
void SetProperties(Designable& object, const Property (&list)[N]) {
    SetProperties(object, list, N);
}

}  // namespace tk
