/*
 * Keeps preferences in one map that lasts as long as the store object. Setters change the map at
 * once, so the next read sees the value, inside a change or not. Changes are not counted, so
 * unbalanced begin and end calls have no effect.
 */
#include <memory>

#include "engine/store/PrefsMap.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

class MemoryStore final : public PrefsStore {
public:
    // Types must match exactly: after setInt("a", 3), getFloat("a", 1.5f) returns 1.5, not 3.
    int getInt(std::string_view key, int def) const override { return values_.getOr<int>(key, def); }
    float getFloat(std::string_view key, float def) const override { return values_.getOr<float>(key, def); }
    std::string getString(std::string_view key, std::string_view def) const override {
        return values_.getOr<std::string>(key, def);
    }
    void setInt(std::string_view key, int value) override { values_.set(key, value); }
    void setFloat(std::string_view key, float value) override { values_.set(key, value); }
    // The text is copied into an owned string, so the caller's buffer may go away afterwards.
    void setString(std::string_view key, std::string_view value) override {
        values_.set(key, std::string(value));
    }
    bool hasKey(std::string_view key) const override { return values_.has(key); }
    void deleteKey(std::string_view key) override { values_.erase(key); }
    void deleteAll() override { values_.clear(); }
    void flush() override {}
    // Nothing reaches a disk, so a change has nothing to hold together.
    void beginChange() override {}
    void endChange() override {}
    StoreStatus status() const override { return StoreStatus::Memory; }

private:
    store_detail::PrefsMap values_;
};

}  // namespace

std::unique_ptr<PrefsStore> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace engine
