/*
 * Steps particle systems through a scene by hand and checks when emission and playback end.
 * Playing outlasts emitting: a system counts as playing while it emits or still has live
 * particles. Play and Stop on a parent also reach the systems on child objects.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ParticleSystemTest, OneShotPlaysStopsEmittingAndEndsWhenParticlesDie)
{
  Scene scene;
  auto& blood = scene.CreateObject("blood").AddComponent<ParticleSystem>();
  blood.duration = 0.5f;
  blood.startLifetime = 0.5f;
  scene.Step();
  EXPECT_FALSE(blood.IsPlaying());

  blood.Play();
  EXPECT_TRUE(blood.IsPlaying());
  EXPECT_EQ(blood.particleCount(), blood.burstCount);
  // 0.55 s outlasts both the 0.5 s of emission and the 0.5 s lifetime of the burst born at time
  // zero.
  scene.StepSeconds(0.55f);
  EXPECT_FALSE(blood.IsEmitting());
  EXPECT_FALSE(blood.IsPlaying()) << "every particle has lived its 0.5 s";
  EXPECT_EQ(blood.particleCount(), 0);

  blood.Play();
  scene.Step();
  blood.Play(); // a one-shot starts over with a burst of its own
  EXPECT_EQ(blood.time(), 0.0f);
  EXPECT_EQ(blood.particleCount(), 2 * blood.burstCount);
  blood.Stop(true, true);
  EXPECT_FALSE(blood.IsPlaying());
  EXPECT_EQ(blood.particleCount(), 0);
}

TEST(ParticleSystemTest, LoopingKeepsPlayingUntilStoppedAndChildrenFollow)
{
  Scene scene;
  Object& root = scene.CreateObject("confetti");
  auto& parent = root.AddComponent<ParticleSystem>();
  parent.looping = true;
  parent.rateOverTime = 60.0f;
  auto& child = root.CreateChild("stars").AddComponent<ParticleSystem>();
  parent.Play();
  EXPECT_TRUE(child.IsPlaying());
  scene.StepSeconds(3.0f);
  EXPECT_TRUE(parent.IsEmitting());
  parent.Stop();
  EXPECT_FALSE(parent.IsEmitting());
  EXPECT_FALSE(child.IsEmitting());
  // Stop() without arguments ends emission but leaves living particles, so playback ends only once
  // those have died.
  scene.StepSeconds(1.1f);
  EXPECT_FALSE(parent.IsPlaying());
}

TEST(ParticleSystemTest, PlayOnAnInactiveObjectDoesNothing)
{
  Scene scene;
  Object& o = scene.CreateObject("hair");
  auto& p = o.AddComponent<ParticleSystem>();
  o.SetActive(false);
  p.Play();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.particleCount(), 0);
}
