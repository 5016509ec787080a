/*
 * Hands bytes to a second run of the same test through an in-memory file. Both processes enter by
 * the same function, and the environment variable decides the role: without it the bytes are
 * produced and the program is spawned again, with it they are read and checked.
 */
#include "tests/support/host/anotherProcess.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test {
namespace {

/// Set in the second process, to the descriptor of the file that holds the bytes.
constexpr char kHandoverVariable[] = "QRX_TEST_HANDOVER";

// The offset is shared with the parent, whose write left it at the end, so `pread` names offset 0
// itself.
std::vector<std::byte> ReadWhole(int file) {
    std::vector<std::byte> bytes(lseek(file, 0, SEEK_END));
    EXPECT_EQ(pread(file, bytes.data(), bytes.size(), 0), std::ssize(bytes));
    return bytes;
}

/// The wait status of this program, run for the current test alone.
int RunCurrentTestAgain() {
    const testing::TestInfo& current = *testing::UnitTest::GetInstance()->current_test_info();
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + current.test_suite_name() + "." + current.name();
    std::string brief = "--gtest_brief=1";
    char* const arguments[] = {program.data(), filter.data(), brief.data(), nullptr};
    pid_t child;
    // Stays nonzero if the spawn fails, so the caller's comparison with 0 fails too.
    int status = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0)
        waitpid(child, &status, 0);
    return status;
}

}  // namespace

void CheckInAnotherProcess(const std::function<std::vector<std::byte>()>& produce,
                           const std::function<void(const std::vector<std::byte>&)>& check) {
    if (const char* handover = std::getenv(kHandoverVariable)) return check(ReadWhole(std::stoi(handover)));

    const std::vector<std::byte> bytes = produce();
    // Without the close-on-exec flag the descriptor stays open in the spawned program under the
    // same number.
    const int file = memfd_create("handover", 0);
    EXPECT_EQ(write(file, bytes.data(), bytes.size()), std::ssize(bytes));
    setenv(kHandoverVariable, std::to_string(file).c_str(), 1);
    EXPECT_EQ(RunCurrentTestAgain(), 0) << "the check failed in the other process";
    unsetenv(kHandoverVariable);
    close(file);
}

}  // namespace test
