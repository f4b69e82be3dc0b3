#pragma once
// The typed key-value map behind both stores: a key holds exactly one value, an int, a float or
// a string, and a get of another type answers with the caller's default.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

namespace engine::store_detail {

class PrefsMap {
public:
    /// One stored value; the alternative is the key's type.
    using Value = std::variant<int, float, std::string>;

    /// The value under key when it has type T, else nullptr.
    template <class T>
    const T* find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    }

    /// The value under key when it has type T, else def (as a T).
    template <class T, class D>
    T getOr(std::string_view key, const D& def) const {
        const T* v = find<T>(key);
        return v ? *v : T(def);
    }

    /// Stores value under key, replacing whatever the key held.
    void set(std::string_view key, Value value) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), std::move(value));
        } else {
            it->second = std::move(value);
        }
    }

    /// Whether the key holds a value.
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    /// Removes the key if present.
    void erase(std::string_view key) {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    /// Removes every key.
    void clear() { values_.clear(); }
    /// Calls f(key, value) for every key, in no particular order.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& [key, value] : values_) f(key, value);
    }

private:
    // Transparent hashing lets string_view keys look up without building a std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
};

}  // namespace engine::store_detail
