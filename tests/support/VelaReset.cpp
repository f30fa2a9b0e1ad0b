#include "support/VelaReset.h"

#include "support/ProcessReset.h"

namespace
{
// Linked into every test program that links the SDK: each of its tests starts from, and leaves
// behind, the SDK as a fresh process has it.
const bool kVelaResetRegistered = testsupport::RegisterProcessReset(&testsupport::ResetVela);
} // namespace
