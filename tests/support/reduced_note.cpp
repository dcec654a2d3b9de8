// Linked into the unit test programs of builds that set PI_SWEEP_TEST_REDUCED
// (tests/CMakeLists.txt): every test's output says that the differential
// tests check fewer counts in this build, and why.
#include <cstdio>

#include <gtest/gtest.h>

namespace {

class ReducedNote : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::printf("Note: %s, so the differential tests check fewer counts (PI_SWEEP_TEST_REDUCED).\n",
                    PI_SWEEP_TEST_REDUCED_WHY);
    }
};

[[maybe_unused]] const ::testing::Environment *const note =
    ::testing::AddGlobalTestEnvironment(new ReducedNote);

}  // namespace
