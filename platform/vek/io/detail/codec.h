#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/vek/io/detail/block.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/transf.h"

/// The values of a block's payload. The binary form has variable-length integers and the bytes of doubles;
/// the text form has words, with the shortest digits that give a double back exactly.
namespace VEK::io {

/// Fails as a damaged file does, unless `condition` holds.
inline void expect(bool condition) { require(condition, error::kFile); }

/// Whether the number is finite, and small enough for geometry.
bool is_storable(double value);

class Encoder {
public:
    explicit Encoder(Encoding encoding) : encoding_(encoding) {}

    template <class... Values>
    void put(const Values&... values) {
        (put_one(values), ...);
    }
    /// Starts a new line of a text.
    void end_record();

    const std::string& payload() const { return payload_; }

private:
    template <class T>
    requires std::integral<T> || std::is_enum_v<T>
    void put_one(T value) { put_integer(static_cast<std::int64_t>(value)); }
    void put_integer(std::int64_t value);
    /// Fails for a number that is not storable.
    void put_one(double value);
    void put_one(std::string_view text);
    void put_one(const position& point);
    void put_one(const vector& displacement);
    void put_one(const par_vec& displacement);
    void put_one(const interval& range);
    void put_one(const par_box& range);
    void put_one(const transf& map);

    Encoding encoding_;
    std::string payload_;
};

/// Every call fails for data that the encoder cannot have written.
class Decoder {
public:
    Decoder(Encoding encoding, std::string_view payload) : encoding_(encoding), rest_(payload) {}

    template <class T>
    T get() {
        T value{};
        take(value);
        return value;
    }
    /// In this order, which the arguments of a call would not keep.
    template <class... Values>
    std::tuple<Values...> get_all() {
        return {get<Values>()...};
    }

    std::int64_t get_between(std::int64_t low, std::int64_t high);
    template <class Enum>
    Enum get_up_to(Enum last) {
        return static_cast<Enum>(get_between(0, static_cast<std::int64_t>(last)));
    }
    /// The number of items that follow, which cannot exceed the bytes that are left.
    std::size_t get_count() { return get_between(0, rest_.size()); }
    double get_positive();
    double get_not_negative();

    bool at_end();

    /// Limits how deep definitions can lie within each other, for as long as it lives.
    class Nested {
    public:
        explicit Nested(Decoder& decoder) : depth_(decoder.depth_) { expect(++depth_ <= kMaxDepth); }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        ~Nested() { --depth_; }

    private:
        static constexpr int kMaxDepth = 32;
        int& depth_;
    };

private:
    void take(bool& value);
    void take(std::int32_t& value);
    void take(double& value);
    void take(std::string& text);
    void take(position& point);
    void take(vector& displacement);
    void take(unit_vector& direction);
    void take(par_vec& displacement);
    void take(interval& range);
    void take(par_box& range);
    void take(transf& map);

    std::int64_t take_integer();
    std::string_view take_bytes(std::size_t count);
    std::string_view take_word();

    Encoding encoding_;
    std::string_view rest_;
    int depth_ = 0;
};

/// An object that several others share is defined where it is first used, and numbered after that.
enum SharedMark : std::int64_t { kNullObject = 0, kDefinition = 1, kFirstNumber = 2 };

class SharedWriter {
public:
    /// `object` must live until the block is written.
    template <class Define>
    void put(Encoder& out, const void* object, Define define) {
        if (!object) return out.put(kNullObject);
        if (const auto known = numbers_.find(object); known != numbers_.end()) return out.put(known->second);
        out.put(kDefinition);
        define();
        out.end_record();
        numbers_.emplace(object, kFirstNumber + numbers_.size());
    }

private:
    std::unordered_map<const void*, std::int64_t> numbers_;
};

template <class Holder>
class SharedReader {
public:
    /// An empty holder for a null object.
    template <class Define>
    Holder get_or_null(Decoder& in, Define define) {
        const std::int64_t mark = in.get_between(kNullObject, kDefinition + objects_.size());
        if (mark == kNullObject) return {};
        if (mark != kDefinition) return objects_[mark - kFirstNumber];
        const Decoder::Nested nested(in);
        Holder object = define();
        return objects_.emplace_back(std::move(object));
    }

    template <class Define>
    Holder get(Decoder& in, Define define) {
        Holder object = get_or_null(in, define);
        expect(static_cast<bool>(object));
        return object;
    }

private:
    std::vector<Holder> objects_;
};

}  // namespace VEK::io
