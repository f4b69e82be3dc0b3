// Under LeakSanitizer, the leak check runs once every test has ended, while the process is
// whole, instead of from the exit handlers. At exit, the GL driver's and the system libraries'
// own threads are being torn down by their destructors at the same time, and the checker's
// stop-the-world tracer now and then crashed on one of them ("Tracer caught signal 11"), failing
// a test that leaked nothing. Done here, every thread is still alive and idle.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckAtEnd : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

// Registered before main runs, so gtest's own main keeps it.
[[maybe_unused]] ::testing::Environment* const kLeakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckAtEnd);

}  // namespace
#endif
