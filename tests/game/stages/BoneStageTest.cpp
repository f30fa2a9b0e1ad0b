#include "game/stages/BoneStage.h"

#include "game/stages/BoneStageFixture.h"

#include <gtest/gtest.h>

namespace
{
using engine::Vec3;

enum class Kind
{
  Swap,
  Repair,
};

class BoneStageTest : public ::testing::TestWithParam<Kind>
{
protected:
  void Build(int fragmentCount = 3)
  {
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<bone_test::BoneScene>(fragmentCount);
    stage = GetParam() == Kind::Swap ? static_cast<BoneStage*>(world->boneSwap)
                                     : static_cast<BoneStage*>(world->boneRepair);
    connections += stage->OnStageFinished.Subscribe(
        [this](BaseGameplayStage& s)
        {
          ++finished;
          s.StopGameplayStage(); // as the gameplay controller does
        });
    connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
    connections += stage->OnVibrationRequested.Subscribe([this](HapticPattern) { ++vibrations; });
  }
  // Set-up and start as the controller does, the camera's arrival, and the tray's entry.
  void StartAndArrive()
  {
    world->Prepare(*stage);
    world->Start(*stage);
    world->Arrive();
    world->Step(40);
    ASSERT_TRUE(stage->IsPlaced());
    ASSERT_FALSE(stage->IsTrayMoving());
  }
  engine::Object& Dirty(int i) const { return stage->DirtyBoneFragments().at(i)->object(); }
  BoneFragment& Clean(int i) const { return *stage->CleanBoneFragments().at(i); }
  engine::Object& TrayBones() const { return *stage->bonesAtTrayParent; }
  // The pieces on the tray that can still be placed, in the tray's order.
  std::vector<engine::Object*> OnTray() const
  {
    std::vector<engine::Object*> out;
    for (engine::Object* piece : bone_test::BoneScene::Pieces(TrayBones()))
      if (piece->activeSelf() && !piece->IsDestroyed())
        out.push_back(piece);
    return out;
  }
  // The clean piece that the tray piece stands for.
  BoneFragment& TargetOf(const engine::Object& piece) const
  {
    const std::string& name = piece.GetComponent<BoneFragment>()->meshName;
    for (const auto& clean : stage->CleanBoneFragments())
      if (BoneStage::CompareMeshNames(name, clean->meshName))
        return *clean;
    throw std::runtime_error("no clean piece for " + name);
  }
  void AllToTray()
  {
    const int n = stage->InitialBoneCount();
    for (int i = 0; i < n; ++i)
      world->Drag(Dirty(i).transform().position(),
                  world->TraySpot(*stage, (static_cast<float>(i) + 0.5f) / n));
  }

  std::unique_ptr<bone_test::BoneScene> world;
  BoneStage* stage = nullptr;
  engine::Connections connections;
  int finished = 0;
  int vibrations = 0;
  std::vector<float> progress;
};

TEST_P(BoneStageTest, EverySwapStateTransitionComesFromTouches)
{
  Build();
  // The tray rests above the body's height: the camera's arrival finds the height it works at.
  engine::Transform& tray = stage->trayTransform->transform();
  tray.SetPosition(Vec3(-1.2f, 1.3f, 0.0f));
  world->Prepare(*stage);
  world->Start(*stage);
  world->Step(40);
  EXPECT_TRUE(stage->IsPlaced()); // the tray came in
  // Before the camera has arrived a drag moves nothing.
  const Vec3 before = Dirty(0).transform().position();
  world->Drag(before, world->TraySpot(*stage, 0.5f));
  EXPECT_EQ(Dirty(0).transform().position(), before);
  EXPECT_TRUE(progress.empty());
  world->Arrive();
  world->Step(40);
  const float workHeight = tray.position().y;
  EXPECT_LT(workHeight, 1.2f);

  // Dirty: each piece onto the tray; the phase turns only with the last one.
  const Vec3 scale0 = Dirty(0).transform().localScale();
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(stage->GetSwapState(), SwapState::Dirty) << i;
    world->Drag(Dirty(i).transform().position(), world->TraySpot(*stage, (i + 0.5f) / 3.0f));
    EXPECT_EQ(Dirty(i).parent(), &TrayBones()) << i;
    EXPECT_EQ(Dirty(i).layer, BoneStage::kDirtyOnTrayLayer) << i;
  }
  // Lifted pieces grow by the tray's scale x 2.
  EXPECT_NEAR(Dirty(0).transform().lossyScale().x, scale0.x * 2.0f * tray.localScale().x, 1e-4f);
  EXPECT_EQ(stage->GetSwapState(), SwapState::Clean);
  EXPECT_TRUE(stage->IsTrayMoving());
  world->Step(70); // out and back in
  EXPECT_FALSE(stage->IsTrayMoving());
  EXPECT_FLOAT_EQ(tray.position().y, workHeight) << "back at the height it works at";
  for (engine::Object* piece : OnTray())
  {
    EXPECT_EQ(piece->layer, BoneStage::kCleanOnTrayLayer);
    EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->sharedMaterial(), world->cleanMaterial);
  }
  EXPECT_TRUE(world->level->gameplays.front().brokenCleanBoneParent->activeSelf());
  EXPECT_FALSE(world->level->gameplays.front().brokenDirtyBoneParent->activeSelf());

  // Clean: each back into its place. The first goes to the right depth but far off along x
  // (still on the body): only z counts, so it snaps.
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(stage->GetSwapState(), SwapState::Clean) << i;
    engine::Object* piece = OnTray().front();
    BoneFragment& target = TargetOf(*piece);
    const Vec3 drop = target.initialPosition + Vec3(i == 0 ? 0.08f : 0.0f, 0.0f, 0.0f);
    world->Drag(piece->transform().position(), drop);
    EXPECT_FALSE(piece->activeSelf()) << i;
    EXPECT_TRUE(target.object().activeSelf()) << i;
    EXPECT_EQ(target.object().layer, BoneStage::kPlacedLayer) << i;
  }
  EXPECT_EQ(stage->GetSwapState(), SwapState::Dirty); // so that the tray's exit ends the stage
  EXPECT_EQ(finished, 0);
  world->Step(40);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(world->level->gameplays.front().healthyBone->activeSelf());
  EXPECT_FALSE(world->level->gameplays.front().brokenCleanBoneParent->activeSelf());
  const std::vector<float> expected{0.5f / 3,        1.0f / 3,        0.5f,
                                    0.5f + 0.5f / 3, 0.5f + 1.0f / 3, 1.0f};
  ASSERT_EQ(progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(progress[i], expected[i], 1e-5f) << i;
  EXPECT_GE(vibrations, 6);
}

TEST_P(BoneStageTest, MissedDropsPutPiecesBackOrLeaveThemWhereTheyLie)
{
  Build(2);
  // Authored smaller than the others.
  world->level->gameplays.front().brokenDirtyBoneParent->child(0).transform().SetLocalScale(
      Vec3(0.8f));
  StartAndArrive();
  const bool swap = GetParam() == Kind::Swap;
  const float trayScale = stage->trayTransform->transform().localScale().x;

  // A dirty piece dropped off the tray goes back to its place: at its own scale (swap) or at 1
  // (repair). While dragged it shows at that scale x tray scale x 2.
  const Vec3 place = Dirty(0).transform().position();
  world->touches->Press(world->ScreenOf(place));
  world->touches->Wait(3);
  world->touches->Move(world->ScreenOf(world->OffTheBody()));
  world->Step(3);
  const float dragged = Dirty(0).transform().localScale().x;
  EXPECT_NEAR(dragged, (swap ? 0.8f : 1.0f) * trayScale * 2.0f, 1e-4f);
  world->touches->Release();
  world->PlayTouches();
  EXPECT_LT(engine::math::Distance(Dirty(0).transform().position(), place), 1e-5f);
  EXPECT_NEAR(Dirty(0).transform().localScale().x, swap ? 0.8f : 1.0f, 1e-5f);
  EXPECT_EQ(Dirty(0).parent(), world->level->gameplays.front().brokenDirtyBoneParent.Get());
  EXPECT_EQ(stage->RemainingBoneCount(), 2);
  // A later tap on the tray does not carry the piece there.
  world->Tap(world->TraySpot(*stage, 0.5f));
  EXPECT_EQ(Dirty(0).transform().position(), place);
  EXPECT_TRUE(progress.empty());

  AllToTray();
  world->Step(70);
  ASSERT_EQ(stage->GetSwapState(), SwapState::Clean);
  ASSERT_EQ(OnTray().size(), 2u);

  // A clean piece dropped on the body away from its place goes back to the tray.
  engine::Object* piece = OnTray().front();
  const Vec3 onTray = piece->transform().position();
  const Vec3 pickedScale = piece->transform().lossyScale();
  const Vec3 wrong = TargetOf(*piece).initialPosition + Vec3(0.0f, 0.0f, 0.1f);
  world->Drag(onTray, wrong);
  EXPECT_LT(engine::math::Distance(piece->transform().position(), onTray), 1e-5f);
  EXPECT_EQ(piece->parent(), &TrayBones());
  EXPECT_NEAR(piece->transform().lossyScale().x, pickedScale.x, 1e-4f);
  EXPECT_EQ(stage->CheckRemainingCleanBones(), 2);

  // Dropped off the body it stays where it was dropped, and can be picked up from there.
  world->Drag(onTray, world->OffTheBody());
  const Vec3 lying = piece->transform().position();
  EXPECT_GT(engine::math::Distance(lying, onTray), 0.1f);
  EXPECT_TRUE(piece->activeSelf());
  EXPECT_EQ(stage->CheckRemainingCleanBones(), 2) << "a piece left lying is still to be placed";
  // Placing the other one does not finish the stage while this one lies off the body.
  engine::Object* other = OnTray().back() == piece ? OnTray().front() : OnTray().back();
  world->Drag(other->transform().position(), TargetOf(*other).initialPosition);
  world->Step(40);
  EXPECT_EQ(finished, 0);
  // A tap on the body at its place does not move it there either.
  world->Tap(TargetOf(*piece).initialPosition);
  EXPECT_LT(engine::math::Distance(piece->transform().position(), lying), 1e-5f);
  world->Drag(lying, TargetOf(*piece).initialPosition);
  world->Step(40);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_P(BoneStageTest, AStopKillsTheTrayMovementAndANewGameplayStartsClean)
{
  Build(1);
  StartAndArrive();
  AllToTray();
  world->Step(70);
  engine::Object* piece = OnTray().front();
  world->Drag(piece->transform().position(), TargetOf(*piece).initialPosition);
  ASSERT_TRUE(stage->IsTrayMoving()); // leaving, to end the stage
  ASSERT_NE(stage->TargetCleanBone(), nullptr);

  // Stopped on the way out: the exit's callback never comes.
  stage->StopGameplayStage();
  world->Step(60);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(world->level->gameplays.front().healthyBone->activeSelf());
  // Started again, the tray goes out again and the stage ends.
  world->Start(*stage);
  world->Step(40);
  EXPECT_EQ(finished, 1);

  // The next gameplay forgets the last match and the pieces left on the tray.
  Gameplay next;
  next.wound = world->wound;
  world->AddBones(next);
  stage->InitializeForGameplayStart(next);
  world->Step();
  EXPECT_EQ(stage->TargetCleanBone(), nullptr);
  EXPECT_EQ(stage->CurrentBone(), nullptr);
  EXPECT_EQ(stage->GetSwapState(), SwapState::Dirty);
  EXPECT_FALSE(stage->IsCameraMoveEnded());
  EXPECT_EQ(TrayBones().childCount(), 0u);
  EXPECT_EQ(stage->RemainingBoneCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothStages, BoneStageTest, ::testing::Values(Kind::Swap, Kind::Repair),
                         [](const auto& info)
                         { return info.param == Kind::Swap ? "BoneSwap" : "BoneRepair"; });

TEST(BoneStageMeshNames, MatchByTheirFirstWord)
{
  struct Case
  {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"BonePiece2", "BonePiece2 (Clean)", true}, {"BonePiece2", "BonePiece3", false},
      {"BonePiece2\t", "BonePiece2", true},       {" BonePiece2", "BonePiece2", false},
      {"bonepiece2", "BonePiece2", false},        {"", " anything", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoneStage::CompareMeshNames(c.a, c.b), c.same) << c.a << " / " << c.b;
}
} // namespace
