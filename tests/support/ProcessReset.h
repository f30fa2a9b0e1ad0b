#pragma once

// Process-wide state (a layer's singletons) that every test starts from and leaves behind as a
// fresh process has it. A layer's test support registers its reset once, at start-up; the shared
// test main runs every registered reset before each test and after it, once the test's fixture
// is gone.

namespace testsupport
{
using ProcessReset = void (*)();
// Always true, so that a registration can initialise a file-local constant.
bool RegisterProcessReset(ProcessReset reset);
} // namespace testsupport
