#include "platform/video/VideoPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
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
    for (int i = 0; i < 4 * 60 && errors.empty(); ++i)
      scene.Step();
    ASSERT_EQ(errors.size(), 1u) << url;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(started, 0) << url << ": a file that does not play is refused before it starts";
  }
}
