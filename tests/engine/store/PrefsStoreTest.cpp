// The contract both stores keep: typed values, defaults, replacement, deletion. The file store
// must give back after reopening exactly what the memory store gives back at once.
#include "engine/store/PrefsStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/store/StoreTestUtil.h"

namespace engine {
namespace {

using engine::testing::LogCapture;
using engine::testing::TempDir;

enum class Backend { Memory, Sqlite };

// Runs each test below against both stores. A test writes, calls reopen() and reads back, so the
// same expectations cover live state in memory and state loaded from the file.
class PrefsStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { open(); }

    void open() {
        if (GetParam() == Backend::Memory) {
            store = makeMemoryStore();
        } else {
            // Made on the first open and then kept, so reopen() finds the same file. Memory runs
            // never make a folder.
            if (!dir) dir.emplace();
            store = openSqliteStore(prefsFile(dir->path()));
        }
    }
    /// Closes and opens the file again; the memory store just carries on.
    void reopen() {
        if (GetParam() == Backend::Memory) return;
        // The old store must be gone before open() runs: the assignment there builds the new store
        // first, and two stores on one folder would meet at its lock.
        store.reset();
        open();
    }

    // Declared first, so it is destroyed last and outlives the store and the folder.
    LogCapture log;  // every test here must run without a warning
    std::optional<TempDir> dir;
    std::unique_ptr<PrefsStore> store;

    void TearDown() override {
        // Closing comes before the check so that a warning logged while closing fails the test
        // too. The front line is read just on failure, when there is one.
        store.reset();
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
};

// Any NaN matches any other, since NaN never equals itself. The rest compare by bits, which tells
// -0.0f from 0.0f where == would not.
bool sameFloat(float a, float b) {
    if (std::isnan(a)) return std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

using Value = std::variant<int, float, std::string>;
// The alternative held in value decides which setter and getter the tests use.
struct Entry {
    std::string key;
    Value value;
};

std::vector<Entry> awkwardEntries() {
    using namespace std::string_literals;
    // Values that a careless conversion would change: integer limits, a fraction with no exact
    // binary form, the smallest subnormal, infinities. The s suffix keeps "a\0b" at three
    // characters, where a plain C string would stop after one. The long value is 200,003 bytes.
    return {
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"zero", 0},
        {"", -1},  // the empty key is a key like any other
        {"a'; DROP TABLE prefs; --\"", 42},
        {"ключ 🎲", 7},
        {"line\nbreak\ttab", 8},
        {"tenth", 0.1f},
        {"negZero", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"negInf", -std::numeric_limits<float>::infinity()},
        {"biggest", std::numeric_limits<float>::max()},
        {"tiniest", std::numeric_limits<float>::denorm_min()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty", ""s},
        {"unicode", "Привет, мир — 東京 🎲 naïve"s},
        {"nul", "a\0b"s},
        {"sqlish", "'); DELETE FROM prefs; SELECT ('"s},
        {"long", std::string(200'000, 'x') + "end"},
    };
}

// The fallbacks passed to the getters match no entry, so a read that falls back to its default
// fails instead of passing by luck.
void expectHolds(const PrefsStore& store, const Entry& e) {
    SCOPED_TRACE("key \"" + e.key + "\"");
    // A failed ASSERT leaves just this helper; the caller's loop goes on to the next entry.
    ASSERT_TRUE(store.hasKey(e.key));
    if (const int* i = std::get_if<int>(&e.value)) {
        EXPECT_EQ(store.getInt(e.key, 12345), *i);
    } else if (const float* f = std::get_if<float>(&e.value)) {
        const float got = store.getFloat(e.key, 12345.0f);
        EXPECT_TRUE(sameFloat(got, *f)) << got << " != " << *f;
    } else {
        EXPECT_EQ(store.getString(e.key, "default"), std::get<std::string>(e.value));
    }
}

TEST_P(PrefsStoreContract, StoresEveryKindOfValueAsItIs) {
    const std::vector<Entry> entries = awkwardEntries();
    for (const Entry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value)) store->setInt(e.key, *i);
        else if (const float* f = std::get_if<float>(&e.value)) store->setFloat(e.key, *f);
        else store->setString(e.key, std::get<std::string>(e.value));
    }
    // Reading starts after the last write, so two keys wrongly treated as one would show up as a
    // lost value.
    for (const Entry& e : entries) expectHolds(*store, e);
    reopen();
    for (const Entry& e : entries) expectHolds(*store, e);
}

TEST_P(PrefsStoreContract, MissingOrOtherTypedKeyGivesTheDefault) {
    store->setInt("anInt", 5);
    store->setFloat("aFloat", 2.5f);
    store->setString("aString", "text");
    reopen();

    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getFloat("missing"), 0.0f);
    EXPECT_EQ(store->getString("missing"), "");
    EXPECT_EQ(store->getInt("missing", 50), 50);
    EXPECT_FALSE(store->hasKey("missing"));

    // No conversion between types: 2.5f is not cut to 2, and the integer 5 is not handed out as
    // 5.0f.
    EXPECT_EQ(store->getInt("aFloat", -7), -7);
    EXPECT_EQ(store->getInt("aString", -7), -7);
    EXPECT_EQ(store->getFloat("anInt", 1.5f), 1.5f);
    EXPECT_EQ(store->getFloat("aString", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("anInt", "def"), "def");
    EXPECT_EQ(store->getString("aFloat", "def"), "def");
    // Asking with the wrong type leaves the value alone.
    EXPECT_EQ(store->getInt("anInt"), 5);
    EXPECT_EQ(store->getFloat("aFloat"), 2.5f);
    EXPECT_EQ(store->getString("aString"), "text");
}

TEST_P(PrefsStoreContract, AWriteReplacesTheValueWhateverItsType) {
    store->setInt("k", 5);
    store->setString("k", "five");
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getString("k"), "five");
    store->setFloat("k", 5.5f);
    store->setInt("k", 6);
    store->setInt("k", 7);
    // Equal to what the key holds, but not the same value: another type, the other zero.
    store->setInt("one", 1);
    // A store that skips unchanged writes by comparing numbers with == would drop this write, as 1
    // == 1.0f, and the -0.0f below, as 0.0f == -0.0f.
    store->setFloat("one", 1.0f);
    store->setFloat("zero", 0.0f);
    store->setFloat("zero", -0.0f);
    reopen();
    EXPECT_EQ(store->getInt("k"), 7);
    // The key has held a string and a float on its way to 7; getting the fallbacks shows that
    // neither is left beside the integer.
    EXPECT_EQ(store->getFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store->getString("k", "none"), "none");
    EXPECT_EQ(store->getInt("one", -1), -1);
    EXPECT_EQ(store->getFloat("one"), 1.0f);
    // EXPECT_EQ would accept either zero, so the sign is checked. The positive fallback makes a
    // missing key fail as well.
    EXPECT_TRUE(std::signbit(store->getFloat("zero", 1.0f)));
}

TEST_P(PrefsStoreContract, DeleteKeyAndDeleteAll) {
    store->setInt("a", 1);
    store->setFloat("b", 2.0f);
    store->setString("c", "3");
    store->deleteKey("b");
    // Deleting an absent key must also stay silent, since TearDown fails on any logged line.
    store->deleteKey("never there");
    reopen();
    EXPECT_TRUE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->getFloat("b", 9.0f), 9.0f);
    EXPECT_EQ(store->getString("c"), "3");

    store->deleteAll();
    EXPECT_FALSE(store->hasKey("a"));
    // The check before this line shows that clearing takes effect at once, the ones after it that
    // the old values do not come back from the file.
    reopen();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("c"));

    store->setInt("a", 10);  // the store is usable after clearing
    store->flush();
    reopen();
    EXPECT_EQ(store->getInt("a"), 10);
}

// Nested changes fold into the outermost; reads inside see every write at once, and the
// change's writes, deletes and flush are all there after it ends.
TEST_P(PrefsStoreContract, AChangeIsReadAtOnceAndKeptWhole) {
    store->setInt("old", 1);
    {
        PrefsChange change(*store);
        store->setInt("cash", 100);
        EXPECT_EQ(store->getInt("cash"), 100);
        {
            PrefsChange inner(*store);
            store->setString("name", "Ann");
            store->deleteKey("old");
            store->flush();  // waits for the change's end
        }
        // Read between the inner end and the outer one: the inner change's write and delete must
        // be visible although the outer change is still open.
        EXPECT_EQ(store->getString("name"), "Ann");
        EXPECT_FALSE(store->hasKey("old"));
        store->setFloat("clock", 2.5f);
    }
    store->endChange();  // an unmatched end is harmless
    reopen();
    EXPECT_EQ(store->getInt("cash"), 100);
    EXPECT_EQ(store->getString("name"), "Ann");
    EXPECT_EQ(store->getFloat("clock"), 2.5f);
    EXPECT_FALSE(store->hasKey("old"));
    // For the file store, Writing shows that the reopened store really has its file and is not
    // carrying on from memory.
    EXPECT_EQ(store->status(), GetParam() == Backend::Memory ? StoreStatus::Memory : StoreStatus::Writing);
}

INSTANTIATE_TEST_SUITE_P(PrefsStore, PrefsStoreContract, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

}  // namespace
}  // namespace engine
