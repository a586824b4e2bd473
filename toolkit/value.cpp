/*
 * Implements checked conversions of design values and the base handling of design keys. Each As
 * accessor returns the value when its kind matches or is an allowed neighbour, otherwise Mismatch
 * throws std::logic_error; Designable keeps listed inert keys in kept_ and rejects any other key.
 */
#include "toolkit/value.h"

#include <stdexcept>

namespace tk {

namespace {
[[noreturn]] void Mismatch(const char* wanted) {
    throw std::logic_error(std::string("design value is not ") + wanted);
}
}  // namespace

bool Value::AsBoolean() const {
    // Any nonzero integer counts as true, so 2 reads as true.
    if (kind_ == Kind::Boolean || kind_ == Kind::Integer) return i_ != 0;
    Mismatch("a Boolean");
}

int64_t Value::AsInteger() const {
    if (kind_ == Kind::Integer || kind_ == Kind::Boolean) return i_;
    // Only the 24-bit rgb is returned; alpha is dropped.
    if (kind_ == Kind::Colour) return int64_t(c_.rgb);
    Mismatch("an integer");
}

double Value::AsDouble() const {
    if (kind_ == Kind::Double) return d_;
    if (kind_ == Kind::Integer) return double(i_);
    Mismatch("a number");
}

Color Value::AsColor() const {
    if (kind_ == Kind::Colour) return c_;
    // Color's constructor masks to the low 24 bits.
    if (kind_ == Kind::Integer) return Color(uint32_t(i_));
    Mismatch("a colour");
}

std::string Value::AsText() const {
    // A null text pointer reads as an empty string.
    if (kind_ == Kind::Text) return s_ ? std::string(s_) : std::string();
    Mismatch("a text");
}

Designable::~Designable() = default;

void Designable::SetProperty(std::string_view key, const Value&) {
    throw std::logic_error("unknown design key: " + std::string(key));
}

const Value* Designable::KeptProperty(std::string_view key) const {
    auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : &it->second;
}

bool Designable::KeepIfListed(std::string_view key, const Value& value,
                              std::initializer_list<std::string_view> inertKeys) {
    for (std::string_view k : inertKeys) {
        if (k == key) {
            // A repeated key replaces the value kept before.
            kept_.insert_or_assign(std::string(key), value);
            return true;
        }
    }
    return false;
}

void SetProperties(Designable& object, const Property* list, size_t count) {
    // Entries apply in list order; a throw stops the rest and leaves earlier ones applied.
    for (size_t i = 0; i < count; ++i) object.SetProperty(list[i].key, list[i].value);
}

}  // namespace tk
