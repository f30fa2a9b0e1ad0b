#include "content/StageRegistry.h"

#include "content/ContentLoader.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/BaseGameplayStage.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

// Each registered type builds a stage whose type name is the one it is registered under (how the
// gameplay controller finds it for a level), and no name is registered twice.
TEST(StageRegistryTest, EveryTypeBuildsAStageOfItsRegisteredName)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  ASSERT_TRUE(c.ok());
  engine::Scene scene(1);
  std::set<std::string> names;
  for (const content::StageType& type : content::StageTypes())
  {
    EXPECT_TRUE(names.insert(type.typeName).second) << type.typeName;
    EXPECT_EQ(content::FindStageType(type.typeName), &type);
    EXPECT_EQ(type.build(scene, nullptr, c.stageSettings).TypeName(), type.typeName);
  }
  EXPECT_EQ(content::FindStageType("NoSuchStage"), nullptr);
}

} // namespace
