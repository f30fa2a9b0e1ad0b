/*
 * Checks the command-line parser on its own: each test hands ParseCommandLine a vector of
 * arguments without a program name and reads the result, and no game runs. A parse that succeeds
 * carries options; a refused one, and a call for help, carry an exit code and a message instead.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::Command;
using app::ParseCommandLine;

TEST(CommandLineTest, ParsesCommandsAndOptions)
{
  auto r = ParseCommandLine({"autoplay", "--levels", "3", "--seed", "7", "--data-dir", "/tmp/x"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->command, Command::Autoplay);
  EXPECT_EQ(r.options->levels, 3);
  EXPECT_EQ(r.options->seed, 7u);
  EXPECT_EQ(r.options->dataDir, "/tmp/x");
  // No --consent was given, so this pins the default answer.
  EXPECT_EQ(r.options->consent, app::ConsentAnswer::Accept);

  for (auto args : {std::vector<std::string>{"autoplay", "--consent", "refuse"},
                    std::vector<std::string>{"play", "--bot", "--consent", "refuse"}})
  {
    r = ParseCommandLine(args);
    ASSERT_TRUE(r.options) << args[0];
    EXPECT_EQ(r.options->consent, app::ConsentAnswer::Refuse) << args[0];
  }

  r = ParseCommandLine({"prefs", "set", "SaveData", "{}", "--data-dir", "d"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->command, Command::Prefs);
  EXPECT_EQ(r.options->prefsAction, "set");
  EXPECT_EQ(r.options->prefsKey, "SaveData");
  EXPECT_EQ(r.options->prefsValue, "{}");

  // Options without a command word give Command::Default. A repeated --screenshot adds to a list
  // in the order given, each value split at its colon: "20:b.png" becomes frame 20 and path
  // "b.png".
  r = ParseCommandLine({"--bot", "--screenshot", "10:a.png", "--screenshot", "20:b.png"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->command, Command::Default);
  ASSERT_EQ(r.options->screenshots.size(), 2u);
  EXPECT_EQ(r.options->screenshots[1].frame, 20);
  EXPECT_EQ(r.options->screenshots[1].path, "b.png");
}

TEST(CommandLineTest, BadArgumentsGiveOneUsageLineAndExitTwo)
{
  // The rows cover unknown words, missing or malformed values, numbers out of range, paths that do
  // not exist and options that exclude one another. The README row names a file that exists, so a
  // missing file cannot be the reason for its refusal.
  const std::vector<std::vector<std::string>> cases = {
      {"autoplay", "--levels", "many"},
      {"autoplay", "--levels", "-1"},
      {"autoplay", "--max-frames", "0"},
      {"autoplay", "--bogus"},
      {"prefs"},
      {"prefs", "get"},
      {"prefs", "frobnicate"},
      {"fly"},
      {"--screenshot", "abc"},
      {"--screenshot", "10:"},
      {"--screenshot", "-5:x.png"},
      {"--content", "/definitely/not/here"},
      {"autoplay", "--seed", "x"},
      {"autoplay", "--seed", "-5"},
      {"autoplay", "--levels", "1.5"},
      {"autoplay", "--levels", "99999999999"},
      {"play", "--max-frames", "-3"},
      {"autoplay", "--consent", "maybe"},
      {"autoplay", "--bot", "cheat"},
      {"autoplay", "--replay", "/definitely/not/here.record"},
      {"autoplay", "--replay", STITCHWORKS_SOURCE_DIR "/README.md", "--bot", "idle"},
      {"play", "--bot", "--record", "run.record"},
  };
  for (const auto& args : cases)
  {
    auto r = ParseCommandLine(args);
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    EXPECT_FALSE(r.options) << joined;
    EXPECT_EQ(r.exitCode, 2) << joined;
    // Not even a final newline is allowed: whoever prints the message ends the line.
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << joined << ": " << r.message;
    EXPECT_FALSE(r.message.empty()) << joined;
    EXPECT_LT(r.message.size(), 160u) << joined << ": " << r.message;
  }
}

TEST(CommandLineTest, HelpExitsZero)
{
  auto r = ParseCommandLine({"--help"});
  // Help gives no options either, so a caller tells it from an error by the exit code, 0 against
  // 2.
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.message.find("autoplay"), std::string::npos);
}
