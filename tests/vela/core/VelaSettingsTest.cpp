/*
 * Follows the settings from a JSON file through LoadFile to VelaSettings::Use, which hands the
 * cipher key to Crpyto. The tests read the shipped files and broken ones, then check which key
 * source wins and what is logged when no usable key is found. Settings, cipher key and environment
 * are shared by the whole process, so a test sets what it depends on and TearDown removes the
 * variable.
 */
#include "vela/core/VelaSettings.h"

#include "engine/core/Log.h"
#include "support/VelaFixture.h"
#include "vela/core/Crpyto.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using vela::VelaSettings;

namespace
{
// Taken from the source tree, so the tests read the shipped files themselves and not copies.
const std::filesystem::path kShipped =
    std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content" / "data" / "vela";

class VelaSettingsTest : public ::testing::Test
{
protected:
  void TearDown() override { unsetenv("STITCHWORKS_TEST_VELA_KEY"); }
  std::filesystem::path Write(const std::string& text)
  {
    auto path = _dir.path() / "VelaSettings.json";
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned. A second call overwrites the first text.
    std::ofstream(path) << text;
    return path;
  }
  testsupport::TempDir _dir;
};
} // namespace

TEST_F(VelaSettingsTest, ShippedFilesReadAndNameTheKeyVariableWithoutHoldingAKey)
{
  for (const char* name : {"VelaSettings.json", "VelaSettings.production.json"})
  {
    VelaSettings s;
    std::string error;
    ASSERT_TRUE(VelaSettings::LoadFile(kShipped / name, s, &error)) << error;
    EXPECT_EQ(s.CipherKeyVariable, "STITCHWORKS_VELA_KEY") << name;
    EXPECT_TRUE(s.CipherKey.empty()) << name;
    std::ifstream in(kShipped / name);
    std::stringstream text;
    text << in.rdbuf();
    // The closing quote matters: "CipherKeyVariable" starts with the same letters and must not
    // match.
    EXPECT_EQ(text.str().find("\"CipherKey\""), std::string::npos) << name;
  }
  VelaSettings development;
  ASSERT_TRUE(VelaSettings::LoadFile(kShipped / "VelaSettings.json", development, nullptr));
  EXPECT_TRUE(development.DevelopmentMode);
  EXPECT_EQ(development.DebugHosts.Analytics, "http://127.0.0.1:3004");
  VelaSettings production;
  ASSERT_TRUE(
      VelaSettings::LoadFile(kShipped / "VelaSettings.production.json", production, nullptr));
  EXPECT_TRUE(production.EncryptionEnabled());
}

TEST_F(VelaSettingsTest, BadFilesAreNamedWithTheFieldAndLeaveTheSettingsAlone)
{
  struct Case
  {
    std::string text, expected;
  };
  for (const Case& c : {Case{"{\"DebugMode\": \"yes\"}", "DebugMode: expected true or false"},
                        Case{"{\"LocalPorts\": {\"Consent\": \"x\"}}", "LocalPorts.Consent"},
                        Case{"{\"LogLevel\": 9}", "LogLevel"}, Case{"{nope", "not valid JSON"}})
  {
    // No case mentions OrvoGameId, so losing "kept" would mean that a failed load had replaced or
    // reset the caller's settings.
    VelaSettings s;
    s.OrvoGameId = "kept";
    std::string error;
    const auto path = Write(c.text);
    EXPECT_FALSE(VelaSettings::LoadFile(path, s, &error)) << c.text;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(s.OrvoGameId, "kept");
  }
  std::string error;
  VelaSettings s;
  EXPECT_FALSE(VelaSettings::LoadFile(_dir.path() / "missing.json", s, &error));
  EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
}

TEST_F(VelaSettingsTest, TheEnvironmentVariableWinsOverTheFileKey)
{
  const std::string envKey = testsupport::RandomKey();
  const std::string fileKey = testsupport::RandomKey();
  VelaSettings s;
  s.CipherKeyVariable = "STITCHWORKS_TEST_VELA_KEY";
  s.CipherKey = fileKey;
  // The variable is not set yet, so the file's key is used.
  EXPECT_EQ(s.ResolveCipherKey(), fileKey);
  setenv("STITCHWORKS_TEST_VELA_KEY", envKey.c_str(), 1);
  EXPECT_EQ(s.ResolveCipherKey(), envKey);

  VelaSettings::Use(s);
  EXPECT_TRUE(vela::Crpyto::HasValidKey());
  EXPECT_TRUE(VelaSettings::Current().CipherKey.empty()); // only the cipher holds the key
  auto sealed = vela::Crpyto::Encrypt("x");
  ASSERT_TRUE(sealed);
  // Sealed with the default key and opened with envKey given explicitly: this proves which of the
  // two keys Use installed.
  EXPECT_EQ(vela::Crpyto::Decrypt(*sealed, envKey), "x");
}

TEST_F(VelaSettingsTest, AMissingOrShortKeyIsReportedByItsVariableNeverByItsValue)
{
  VelaSettings s;
  s.CipherKeyVariable = "STITCHWORKS_TEST_VELA_KEY";
  const std::string shortKey = "abcdefghij0123456789";
  setenv("STITCHWORKS_TEST_VELA_KEY", shortKey.c_str(), 1);
  engine::LogCapture log;
  VelaSettings::Use(s);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("STITCHWORKS_TEST_VELA_KEY"), std::string::npos);
  // Ten letters and ten digits make the 20; the message gives the length but not the text.
  EXPECT_NE(log.Lines()[0].find("has 20 characters; it needs 32"), std::string::npos);
  EXPECT_EQ(log.Lines()[0].find(shortKey), std::string::npos);

  log.Clear();
  unsetenv("STITCHWORKS_TEST_VELA_KEY");
  VelaSettings::Use(s);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("No cipher key: set the environment variable "
                                "STITCHWORKS_TEST_VELA_KEY"),
            std::string::npos);

  log.Clear();
  // The variable is still unset, so the silence below can only come from this switch.
  s.DevelopmentMode = true; // nothing is sealed: no key needed
  VelaSettings::Use(s);
  EXPECT_TRUE(log.Lines().empty());
}
