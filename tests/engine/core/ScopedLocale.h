#pragma once
// Sets the locale variables the device language is read from, and restores them on leaving.
// Environment changes are process-wide: use only on the test's own thread.
#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class ScopedLocale {
public:
    /// LC_ALL, LC_MESSAGES and LANG as given; nullptr leaves a variable unset.
    ScopedLocale(const char* lcAll, const char* lcMessages = nullptr, const char* lang = nullptr) {
        apply("LC_ALL", lcAll, 0);
        apply("LC_MESSAGES", lcMessages, 1);
        apply("LANG", lang, 2);
    }
    ~ScopedLocale() {
        restore("LC_ALL", 0);
        restore("LC_MESSAGES", 1);
        restore("LANG", 2);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    void apply(const char* name, const char* value, int slot) {
        if (const char* old = std::getenv(name)) saved_[slot] = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void restore(const char* name, int slot) {
        if (saved_[slot])
            setenv(name, saved_[slot]->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> saved_[3];
};

}  // namespace testing_support
