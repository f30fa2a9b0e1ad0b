/*
 * Checks durable file writes on a real temporary folder: a write replaces the whole content, an
 * append adds to the end, and no temporary file is left behind. Failures return false and name the
 * path concerned in the optional error text.
 */
#include "engine/storage/DurableFile.h"

#include "support/TempDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps the bytes as stored, so line ends compare exactly.
std::string Read(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(DurableFileTest, WritesReplaceAndAppendsAddLeavingNoTemporaryFile)
{
  const testsupport::TempDir tempDir("stitchworks-durable");
  const auto& dir = tempDir.path();
  const fs::path file = dir / "consents.json";
  ASSERT_TRUE(engine::WriteFileDurably(file, "old"));
  ASSERT_TRUE(engine::WriteFileDurably(file, "new"));
  EXPECT_EQ(Read(file), "new");
  EXPECT_FALSE(fs::exists(dir / "consents.json.tmp"));
  ASSERT_TRUE(engine::AppendDurably(dir / "log", "a\n"));
  ASSERT_TRUE(engine::AppendDurably(dir / "log", "b\n"));
  EXPECT_EQ(Read(dir / "log"), "a\nb\n");
}

TEST(DurableFileTest, EveryFailureIsReportedNamingTheFile)
{
  const testsupport::TempDir tempDir("stitchworks-durable");
  const auto& dir = tempDir.path();
  fs::create_directories(dir / "folder");
  struct Case
  {
    const char* name;
    std::function<bool(std::string*)> write;
    fs::path named;
  };
  // Without a parent folder the error names the temporary file beside the target; with a folder at
  // the target path it names the target itself.
  const Case cases[] = {
      {"no such folder",
       [&](std::string* e) { return engine::WriteFileDurably(dir / "no" / "f", "x", e); },
       dir / "no" / "f.tmp"},
      {"a folder in the way",
       [&](std::string* e) { return engine::WriteFileDurably(dir / "folder", "x", e); },
       dir / "folder"},
      {"append to a folder",
       [&](std::string* e) { return engine::AppendDurably(dir / "folder", "x", e); },
       dir / "folder"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(c.write(&error));
    EXPECT_NE(error.find(c.named.string()), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  // The write that met a folder has to remove its temporary file and leave that folder in place.
  EXPECT_FALSE(fs::exists(dir / "folder.tmp"));
}
