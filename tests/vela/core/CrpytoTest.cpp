/*
 * Seals and opens text with AES-GCM and checks the outcome from three sides: the round trip
 * through Encrypt and Decrypt, a second implementation run in Python, and a table of Base64
 * strings. The fixture sets a random default key before each test, which the one-argument Encrypt
 * and Decrypt use; a second argument replaces it for that call. Sealed text is the Base64 of a
 * 12-byte nonce, the ciphertext and a 16-byte tag, and a nullopt result marks refused input or an
 * unusable key.
 */
#include "vela/core/Crpyto.h"

#include "engine/core/Log.h"
#include "support/ServicesProcess.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using vela::Crpyto;

namespace
{
// The default key is set through a static call and so outlives a test; TearDown replaces it to
// keep one test's random key out of the next.
class CrpytoTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _key = testsupport::RandomKey();
    Crpyto::SetKey(_key);
  }
  void TearDown() override { Crpyto::SetKey(""); }
  std::string _key;
};

// Runs AES-GCM from Python's `cryptography` package: "seal" or "open" `text` (Base64 for
// "open") with `key`. Empty optional when Python or the package is missing (`missing` set) or the
// Python side failed; "null" when opening failed there.
std::optional<std::string> Python(const std::string& mode, const std::string& key,
                                  const std::string& text, bool* missing)
{
  testsupport::TempDir dir("stitchworks-crypto");
  const auto input = dir.path() / "in";
  const auto output = dir.path() / "out";
  const auto script = dir.path() / "gcm.py";
  {
    // The script splits at the first two line feeds only, so the text may contain more of them but
    // the key must not. Both streams are temporaries, closed and flushed at the end of their
    // statements, before Python reads the files.
    std::ofstream(input, std::ios::binary) << key << "\n" << mode << "\n" << text;
    std::ofstream(script) << R"PY(
import base64, os, sys
try:
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
except ImportError:
    sys.exit(3)
key, mode, text = open(sys.argv[1], "rb").read().split(b"\n", 2)
gcm = AESGCM(key)
if mode == b"seal":
    nonce = os.urandom(12)
    out = base64.b64encode(nonce + gcm.encrypt(nonce, text, None))
else:
    raw = base64.b64decode(text)
    try:
        out = gcm.decrypt(raw[:12], raw[12:], None)
    except Exception:
        out = b"null"
open(sys.argv[2], "wb").write(out)
)PY";
  }
  const std::string command = "python3 '" + script.string() + "' '" + input.string() + "' '" +
                              output.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // A wait status, not a plain exit code. 3 is the script's own code for a missing package, 127
  // the shell's for a command it cannot find. `missing` is written only on failure, so the caller
  // has to initialise it.
  if (status != 0)
  {
    *missing = WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 127);
    return std::nullopt;
  }
  std::ifstream in(output, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}
} // namespace

TEST_F(CrpytoTest, SealedTextIsBase64OfNonceCiphertextAndTag)
{
  // Lengths 1, 2 and 3 give 29, 30 and 31 raw bytes, one for each way the last Base64 group can be
  // filled.
  for (size_t n : {1u, 2u, 3u, 16u, 1000u})
  {
    const std::string text(n, 'a');
    auto sealed = Crpyto::Encrypt(text);
    ASSERT_TRUE(sealed) << n;
    auto raw = Crpyto::FromBase64(*sealed);
    ASSERT_TRUE(raw) << n;
    // GCM adds no padding: 16 bytes of text give 12 + 16 + 16 = 44.
    EXPECT_EQ(raw->size(), 12 + n + 16) << n;
    EXPECT_EQ(sealed->size() % 4, 0u);
    EXPECT_EQ(Crpyto::Decrypt(*sealed), text) << n;
  }
}

TEST_F(CrpytoTest, TwoSealingsOfOneTextDiffer)
{
  auto a = Crpyto::Encrypt("{\"ok\":true}");
  auto b = Crpyto::Encrypt("{\"ok\":true}");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  // 16 Base64 characters carry 16 * 6 / 8 = 12 bytes, exactly the nonce.
  EXPECT_NE(a->substr(0, 16), b->substr(0, 16)); // the nonces differ
}

TEST_F(CrpytoTest, AFlippedByteAnywhereMakesOpeningGiveNull)
{
  auto sealed = Crpyto::Encrypt("a sealed analytics body");
  ASSERT_TRUE(sealed);
  const std::string raw = *Crpyto::FromBase64(*sealed);
  // Both ends of the nonce, the first ciphertext byte, the middle and both ends of the tag. The
  // text has 23 bytes, so raw has 51 and the offsets are 0, 11, 12, 25, 35 and 50.
  for (size_t at :
       {size_t{0}, size_t{11}, size_t{12}, raw.size() / 2, raw.size() - 16, raw.size() - 1})
  {
    std::string damaged = raw;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    EXPECT_EQ(Crpyto::Decrypt(Crpyto::ToBase64(damaged)), std::nullopt) << "byte " << at;
  }
}

TEST_F(CrpytoTest, EmptyInputGivesEmptyTextAndBadInputGivesNull)
{
  // Empty text is passed through unsealed; a nonce and tag alone would have made 40 characters.
  EXPECT_EQ(Crpyto::Encrypt(""), std::string());
  EXPECT_EQ(Crpyto::Decrypt(""), std::string());
  EXPECT_EQ(Crpyto::Decrypt("not base64!"), std::nullopt);
  EXPECT_EQ(Crpyto::Decrypt("AAAA"), std::nullopt); // shorter than nonce + tag
  // 27 bytes is one less than the 28 that nonce and tag need.
  EXPECT_EQ(Crpyto::Decrypt(Crpyto::ToBase64(std::string(27, 'x'))), std::nullopt);
  // Well formed, but sealed under another key, so it is the tag check that refuses it.
  EXPECT_EQ(Crpyto::Decrypt(*Crpyto::Encrypt("x", testsupport::RandomKey())), std::nullopt);
}

TEST_F(CrpytoTest, AKeyOfTheWrongSizeIsLoggedWithoutTheKeyAndGivesNull)
{
  // 31 bytes make 248 bits, one byte short of the required 256.
  const std::string shortKey = _key.substr(0, 31);
  Crpyto::SetKey(shortKey);
  // Capturing starts after SetKey, and HasValidKey adds no line, so the two lines below belong to
  // Encrypt and Decrypt, in that order.
  engine::LogCapture log;
  EXPECT_FALSE(Crpyto::HasValidKey());
  EXPECT_EQ(Crpyto::Encrypt("message"), std::nullopt);
  EXPECT_EQ(Crpyto::Decrypt("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), std::nullopt);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "[ERROR]Vela/InternalEncrypt: Key needs to be 256 bit!");
  EXPECT_EQ(log.Lines()[1], "[ERROR]Vela/InternalDecrypt: Key needs to be 256 bit!");
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.find(shortKey), std::string::npos);
}

TEST_F(CrpytoTest, AgreesWithAnIndependentAesGcmInBothDirections)
{
  const std::string text = "{\"data\":[{\"event_id\":\"e\",\"event_type\":\"käse 🧀\"}]}";
  bool missing = false;
  auto sealedByPython = Python("seal", _key, text, &missing);
  if (missing)
    GTEST_SKIP() << "python3 with the cryptography package (Debian python3-cryptography) is "
                    "needed for the independent AES-GCM check";
  // Reached only when Python and the package are present, since the skip above leaves the test; an
  // empty result here is a real failure.
  ASSERT_TRUE(sealedByPython) << "the Python side failed";
  EXPECT_EQ(Crpyto::Decrypt(*sealedByPython), text);

  auto sealed = Crpyto::Encrypt(text);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(Python("open", _key, *sealed, &missing), text);

  std::string damaged = *Crpyto::FromBase64(*sealed);
  // The last raw byte belongs to the tag, so Python must refuse the text as well.
  damaged.back() = static_cast<char>(damaged.back() ^ 0x80);
  EXPECT_EQ(Python("open", _key, Crpyto::ToBase64(damaged), &missing), "null");
}

TEST_F(CrpytoTest, Base64IsTheStandardAlphabetWithPaddingAndNothingElse)
{
  struct Case
  {
    const char* text;
    std::optional<std::string> bytes;
  };
  // "TQ==" holds the values 19 and 16, bits 010011 010000; the first eight are 0x4D, 'M'.
  const Case cases[] = {
      {"", std::string()},
      {"TQ==", std::string("M")},
      {"TWE=", std::string("Ma")},
      {"TWFu", std::string("Man")},
      {"+/+/", std::string("\xfb\xff\xbf", 3)},
      {"AAAA", std::string(3, '\0')},
      {"TWF", std::nullopt},      // not whole groups
      {" TWFu", std::nullopt},    // a blank
      {"TWFu\n", std::nullopt},   // a line break
      {"TW=u", std::nullopt},     // '=' inside
      {"T===", std::nullopt},     // too much padding
      {"====", std::nullopt},     // padding only
      {"TWF-", std::nullopt},     // URL-safe letters are not standard
      {"TWF\xc3", std::nullopt},  // a byte above ASCII
      {"TWFuTQ=A", std::nullopt}, // '=' before the last letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(Crpyto::FromBase64(c.text), c.bytes) << '"' << c.text << '"';
  // Every byte value survives the round trip, at every length of the last group.
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // The last group holds 2, 3 and 1 bytes for these lengths, so one, no and two '=' are written.
  for (size_t cut : {254u, 255u, 256u})
    EXPECT_EQ(Crpyto::FromBase64(Crpyto::ToBase64(all.substr(0, cut))), all.substr(0, cut));
}

TEST_F(CrpytoTest, EachMessageUsesTheKeyItIsGivenOnEveryThread)
{
  // The cipher state is kept per thread and re-keyed only when another key comes: alternating
  // keys, a failed opening in between and a second thread must not mix them up.
  const std::string other = testsupport::RandomKey();
  const std::string text = "{\"data\":[1,2,3]}";
  for (int round = 0; round < 3; ++round)
  {
    const auto mine = Crpyto::Encrypt(text);
    const auto theirs = Crpyto::Encrypt(text, other);
    ASSERT_TRUE(mine && theirs);
    // A refused opening comes directly before one with the default key, which must still succeed.
    EXPECT_EQ(Crpyto::Decrypt(*theirs), std::nullopt);
    EXPECT_EQ(Crpyto::Decrypt(*mine), text);
    EXPECT_EQ(Crpyto::Decrypt(*theirs, other), text);
    EXPECT_EQ(Crpyto::Decrypt(*mine, other), std::nullopt);
  }
  std::optional<std::string> sealedThere;
  std::optional<std::string> openedThere;
  const auto here = Crpyto::Encrypt(text);
  // Joined in the same statement, so the captured locals are complete before they are read below.
  // The new thread opens text sealed on this one, which shows that the default key is shared
  // between threads.
  std::thread(
      [&]
      {
        sealedThere = Crpyto::Encrypt(text);
        openedThere = Crpyto::Decrypt(*here);
      })
      .join();
  EXPECT_EQ(openedThere, text);
  ASSERT_TRUE(sealedThere);
  EXPECT_EQ(Crpyto::Decrypt(*sealedThere), text);
}
