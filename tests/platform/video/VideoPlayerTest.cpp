#include "platform/video/VideoPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "platform/video/MadeVideo.h"
#include "platform/video/VideoDecoder.h"
#include "support/TempDir.h"
#include "support/TestVideo.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

using platform::VideoDecoder;
using platform::VideoPlayer;

namespace
{
// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VideoTest : public ::testing::Test
{
protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes)
  {
    const auto file = _dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Files that do not play: the reason names the file.
  std::vector<std::filesystem::path> BadFiles()
  {
    const std::string video = ReadAll(testsupport::TestVideo());
    return {_dir / "missing.mp4", Write("empty.mp4", ""),
            Write("garbage.mp4", std::string(4096, '\x5a') + "not a video at all"),
            Write("truncated.mp4", video.substr(0, video.size() / 2)),
            Write("header-only.mp4", video.substr(0, 2000))};
  }

  testsupport::TempDir _temp{"stitchworks-video"};
  const std::filesystem::path& _dir = _temp.path();
};

VideoPlayer& AddPlayer(engine::Scene& scene, const std::filesystem::path& file)
{
  auto& player = scene.CreateObject("Player").AddComponent<VideoPlayer>();
  // The path has to be absolute: the error test below expects a relative one to be refused.
  player.SetUrl("file://" + file.string());
  return player;
}
} // namespace

TEST_F(VideoTest, DecoderReadsEveryFrameOfTheShippedVideoInOrder)
{
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(testsupport::TestVideo(), &error)) << error;
  EXPECT_EQ(decoder.width(), testsupport::kTestVideoWidth);
  EXPECT_EQ(decoder.height(), testsupport::kTestVideoHeight);
  EXPECT_DOUBLE_EQ(decoder.frameRate(), 24.0);
  double previous = -1.0;
  int frames = 0;
  VideoDecoder::Result result;
  while ((result = decoder.DecodeNext(&error)) == VideoDecoder::Result::Frame)
  {
    EXPECT_GT(decoder.frameTime(), previous);
    previous = decoder.frameTime();
    ++frames;
  }
  EXPECT_EQ(result, VideoDecoder::Result::End) << error;
  EXPECT_EQ(frames, testsupport::kTestVideoFrames);
  EXPECT_NEAR(previous, (frames - 1) / 24.0, 1e-6);

  // The test card is colourful: its pixels are far from one flat colour, and the top row of the
  // picture (the texture's last row) is not the bottom one.
  engine::Texture2D texture;
  decoder.CopyFrame(texture);
  ASSERT_EQ(texture.width(), testsupport::kTestVideoWidth);
  ASSERT_EQ(texture.height(), testsupport::kTestVideoHeight);
  std::set<uint32_t> colours;
  for (int y = 0; y < texture.height(); y += 8)
    for (int x = 0; x < texture.width(); x += 8)
    {
      const engine::Color c = texture.GetPixel(x, y);
      colours.insert(static_cast<uint32_t>(c.r * 15) << 8 | static_cast<uint32_t>(c.g * 15) << 4 |
                     static_cast<uint32_t>(c.b * 15));
      EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
  EXPECT_GT(colours.size(), 8u);

  ASSERT_TRUE(decoder.Rewind(&error)) << error;
  ASSERT_EQ(decoder.DecodeNext(&error), VideoDecoder::Result::Frame) << error;
  EXPECT_DOUBLE_EQ(decoder.frameTime(), 0.0);
}

TEST_F(VideoTest, FilesThatDoNotDecodeFailNamingTheFile)
{
  for (const auto& file : BadFiles())
  {
    VideoDecoder decoder;
    std::string error;
    // A failed Open skips the loop, so the result has to start as Error. A file that does open
    // must run into Error while decoding; reaching End fails the test.
    VideoDecoder::Result result = VideoDecoder::Result::Error;
    if (decoder.Open(file, &error))
      while ((result = decoder.DecodeNext(&error)) == VideoDecoder::Result::Frame)
      {
      }
    EXPECT_EQ(result, VideoDecoder::Result::Error) << file;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
}

TEST_F(VideoTest, PlayerShowsFramesOnTheEngineClockAndLoops)
{
  engine::Scene scene;
  VideoPlayer& player = AddPlayer(scene, testsupport::TestVideo());
  int started = 0, loops = 0;
  std::vector<std::string> errors;
  engine::Connections connections;
  connections += player.OnStarted.Subscribe([&] { ++started; });
  connections += player.OnLoopPointReached.Subscribe([&] { ++loops; });
  connections += player.OnError.Subscribe([&](const std::string& e) { errors.push_back(e); });
  player.Prepare();
  EXPECT_FALSE(player.IsPrepared()) << "prepared in a later frame, as a phone's player is";
  scene.Step();
  ASSERT_TRUE(player.IsPrepared());
  EXPECT_EQ(player.texture()->width(), testsupport::kTestVideoWidth) << "the first frame shows";
  EXPECT_EQ(started, 0);

  player.Play();
  scene.Step();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(player.framesShown(), 1);
  // One second of 60 frames shows 24 video frames.
  uint64_t revision = player.texture()->revision();
  for (int i = 0; i < 60; ++i)
    scene.Step();
  EXPECT_EQ(player.framesShown(), 25);
  EXPECT_GT(player.texture()->revision(), revision) << "the window uploads what changed";
  // Past three seconds it starts again, without a second start: at 188 / 60 s the second pass
  // has shown its frames at 0, 1/24, 2/24 and 3/24 s.
  for (int i = 0; i < 128; ++i)
    scene.Step();
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(player.framesShown(), testsupport::kTestVideoFrames + 4);
  EXPECT_TRUE(errors.empty());

  player.Stop();
  EXPECT_FALSE(player.IsPrepared());
  revision = player.texture()->revision();
  scene.Step();
  EXPECT_EQ(player.texture()->revision(), revision);
}

TEST_F(VideoTest, PlayerThatDoesNotLoopStopsOnTheLastFrame)
{
  engine::Scene scene;
  VideoPlayer& player = AddPlayer(scene, testsupport::TestVideo());
  player.isLooping = false;
  int ends = 0;
  auto connection = player.OnLoopPointReached.Subscribe([&] { ++ends; });
  player.Play();
  for (int i = 0; i < 4 * 60; ++i)
    scene.Step();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.framesShown(), testsupport::kTestVideoFrames);
}

TEST_F(VideoTest, PlayerRaisesItsErrorForEveryFileThatDoesNotPlay)
{
  // The first URL is not a file and the second holds a relative path; both must end in the error
  // event.
  std::vector<std::string> urls{"http://127.0.0.1/video.mp4", "file://relative/video.mp4"};
  for (const auto& file : BadFiles())
    urls.push_back("file://" + file.string());
  for (const auto& url : urls)
  {
    engine::Scene scene;
    auto& player = scene.CreateObject("Player").AddComponent<VideoPlayer>();
    player.SetUrl(url);
    int started = 0;
    std::vector<std::string> errors;
    engine::Connections connections;
    connections += player.OnStarted.Subscribe([&] { ++started; });
    connections += player.OnError.Subscribe(
        [&](const std::string& e)
        {
          errors.push_back(e);
          player.Stop(); // a listener may stop it from inside the event
        });
    player.Play();
    // Ends at the first error, or after four seconds of steps if none comes, so a silent player
    // fails the check below instead of hanging the test.
    for (int i = 0; i < 4 * 60 && errors.empty(); ++i)
      scene.Step();
    ASSERT_EQ(errors.size(), 1u) << url;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(started, 0) << url << ": a file that does not play is refused before it starts";
  }
}

namespace
{
// Luma-ish brightness of a texture pixel (0..255).
int Brightness(const engine::Texture2D& texture, int x, int y)
{
  const engine::Color c = texture.GetPixel(x, y);
  return static_cast<int>((c.r + c.g + c.b) / 3.0f * 255.0f + 0.5f);
}

std::filesystem::path Made(const std::filesystem::path& dir, const std::string& name,
                           const testsupport::VideoRecipe& recipe)
{
  const auto file = dir / name;
  std::string error;
  EXPECT_TRUE(testsupport::MakeVideo(file, recipe, &error)) << error;
  return file;
}

// Decodes `file` to its end, converting every frame into `texture`; the frames converted, or -1
// (and a failure) when the file does not open or does not decode to its end.
int ConvertEveryFrame(const std::filesystem::path& file, engine::Texture2D& texture)
{
  VideoDecoder decoder;
  std::string error;
  if (!decoder.Open(file, &error))
  {
    ADD_FAILURE() << error;
    return -1;
  }
  int frames = 0;
  VideoDecoder::Result result;
  while ((result = decoder.DecodeNext(&error)) == VideoDecoder::Result::Frame)
  {
    decoder.CopyFrame(texture);
    ++frames;
  }
  EXPECT_EQ(result, VideoDecoder::Result::End) << error;
  return frames;
}

class VideoWidths : public VideoTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

// The conversion writes whole vector blocks past the end of a row: at these widths into the
// texture's own pixels it ran up to 32 bytes past the buffer. The memory checker's run of this
// table (ctest VideoConversionUnderMemcheck) shows any write outside.
TEST_P(VideoWidths, EveryFrameConvertsIntoATextureOfItsSize)
{
  const int width = GetParam();
  const auto file = Made(_dir, "w" + std::to_string(width) + ".mp4", {.width = width, .height = 6});
  engine::Texture2D texture;
  EXPECT_EQ(ConvertEveryFrame(file, texture), 4);
  ASSERT_EQ(texture.width(), width);
  ASSERT_EQ(texture.height(), 6);
  // Top left bright (the texture's last rows), bottom right dark.
  EXPECT_GE(Brightness(texture, 0, 5), testsupport::kBright);
  EXPECT_LE(Brightness(texture, width - 1, 0), testsupport::kDark);
}

// A music file in the place of a video: the decoder sees its cover picture as a video of one
// frame (a JPEG in full-range YUV). It converts as the video frames do, within the texture, at
// every width of the table (the scaler's overrun aborted the MORE GAMES panel on such a file).
TEST_P(VideoWidths, AudioFileWithACoverImageShowsTheCoverAsOneFrame)
{
  const int width = GetParam();
  for (const char* extension : {".m4a", ".flac"})
  {
    SCOPED_TRACE(extension);
    const auto file = _dir / ("cover" + std::to_string(width) + extension);
    std::string error;
    ASSERT_TRUE(testsupport::MakeAudioWithCover(file, width, 8, &error)) << error;
    engine::Texture2D texture;
    EXPECT_EQ(ConvertEveryFrame(file, texture), 1);
    ASSERT_EQ(texture.width(), width);
    ASSERT_EQ(texture.height(), 8);
    EXPECT_GE(Brightness(texture, 0, 7), testsupport::kBright);
    EXPECT_LE(Brightness(texture, width - 1, 0), testsupport::kDark);
  }
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAndOddWidths, VideoWidths,
                         ::testing::Values(2, 4, 6, 8, 10, 12, 14, 16, 24, 28, 32, 40, 48, 56, 64,
                                           144, 300, 360, 720, 1080));

TEST_F(VideoTest, TrimmedVideoPlaysEveryFrameItsEditListKeeps)
{
  const auto file = Made(_dir, "trimmed.mp4", {.frames = 10, .trimmedFrames = 3});
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(file, &error)) << error;
  int frames = 0;
  VideoDecoder::Result result;
  std::vector<double> times;
  while ((result = decoder.DecodeNext(&error)) == VideoDecoder::Result::Frame)
    times.push_back(decoder.frameTime());
  frames = static_cast<int>(times.size());
  EXPECT_EQ(result, VideoDecoder::Result::End) << error;
  EXPECT_EQ(frames, 7);
  ASSERT_FALSE(times.empty());
  EXPECT_NEAR(times.front(), 0.0, 1e-6) << "the first kept frame starts the video";
}

// How the picture is drawn: upright, at its display aspect. The bright quarter is the stored
// picture's top left; after the turn it sits in the corner given (x, y of the drawn picture,
// 0 = left / bottom of the texture).
TEST_F(VideoTest, TaggedRotationAndPixelAspectAreDrawnUpright)
{
  struct Case
  {
    const char* name;
    testsupport::VideoRecipe recipe;
    int width, height; // of the texture
    bool brightRight;  // the bright corner is on the right
    bool brightTop;    // ... at the top
  } cases[] = {
      {"plain", {.width = 64, .height = 32}, 64, 32, false, true},
      {"quarter", {.width = 64, .height = 32, .quarterTurns = 1}, 32, 64, true, true},
      {"half", {.width = 64, .height = 32, .quarterTurns = 2}, 64, 32, true, false},
      {"three-quarters", {.width = 64, .height = 32, .quarterTurns = 3}, 32, 64, false, false},
      {"wide pixels",
       {.width = 32, .height = 32, .pixelAspectNum = 2, .pixelAspectDen = 1},
       64,
       32,
       false,
       true},
      {"tall pixels",
       {.width = 32, .height = 32, .pixelAspectNum = 1, .pixelAspectDen = 2},
       32,
       64,
       false,
       true},
      {"wide pixels, turned",
       {.width = 32, .height = 32, .quarterTurns = 1, .pixelAspectNum = 2, .pixelAspectDen = 1},
       32,
       64,
       true,
       true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto file = Made(_dir, std::string(c.name) + ".mp4", c.recipe);
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(file, &error)) << error;
    ASSERT_EQ(decoder.DecodeNext(&error), VideoDecoder::Result::Frame) << error;
    engine::Texture2D texture;
    decoder.CopyFrame(texture);
    ASSERT_EQ(texture.width(), c.width);
    ASSERT_EQ(texture.height(), c.height);
    EXPECT_EQ(decoder.width(), c.width);
    EXPECT_EQ(decoder.height(), c.height);
    const int x = c.brightRight ? c.width - 2 : 1, y = c.brightTop ? c.height - 2 : 1;
    EXPECT_GE(Brightness(texture, x, y), testsupport::kBright);
    EXPECT_LE(Brightness(texture, c.width - 1 - x, c.height - 1 - y), testsupport::kDark);
  }
}

// A one-frame video that says it runs at 1000 frames a second: every game frame finds many
// video frames due, and converts only the last of them.
TEST_F(VideoTest, PlayerConvertsAtMostOneFrameAGameFrame)
{
  const auto file = Made(_dir, "fast.mp4", {.frames = 1, .framesPerSecond = 1000});
  engine::Scene scene;
  VideoPlayer& player = AddPlayer(scene, file);
  int loops = 0;
  std::vector<std::string> errors;
  engine::Connections connections;
  connections += player.OnLoopPointReached.Subscribe([&] { ++loops; });
  connections += player.OnError.Subscribe([&](const std::string& e) { errors.push_back(e); });
  player.Play();
  scene.Step(); // opens the file and shows its first frame
  for (int i = 1; i < 60; ++i)
  {
    const uint64_t revision = player.texture()->revision();
    scene.Step();
    EXPECT_LE(player.texture()->revision(), revision + 1) << "frame " << i;
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(player.framesShown(), 60);
  EXPECT_GE(loops, 59);
  EXPECT_LE(loops, 2 * 60) << "passes that would end before now are skipped whole";
}

TEST_F(VideoTest, MissingDecoderModuleIsNamed)
{
  const auto missing = _dir / "libstitchworks-video.so";
  std::string error;
  EXPECT_FALSE(VideoDecoder::LoadModule(missing, &error));
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
  EXPECT_TRUE(VideoDecoder::LoadModule(VideoDecoder::ModuleFile(), &error)) << error;
}
