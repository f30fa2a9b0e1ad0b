/*
 * Checks that values written through the shared PreferenceStorage reach the disk without a
 * separate save call, and that absent keys give the caller's default. Each test points the
 * singleton at a store in its own temporary directory.
 */
#include "vela/core/PreferenceStorage.h"

#include "engine/storage/PreferenceStore.h"
#include "support/ServicesProcess.h"

#include <gtest/gtest.h>

using vela::PreferenceStorage;

namespace
{
class PreferenceStorageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PreferenceStorage::Instance().Use(std::make_shared<engine::PreferenceStore>(_dir.path()));
  }
  // What another process would read from the disk now.
  engine::PreferenceStore OnDisk() const { return engine::PreferenceStore(_dir.path()); }
  testsupport::TempDir _dir;
};
} // namespace

TEST_F(PreferenceStorageTest, EveryWriteIsOnDiskAtOnce)
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  prefs.SetString("Vela.GDPR", "{\"lang\":\"en\"}");
  prefs.SetInt("Orvo.VIPUser", 1);
  prefs.SetFloat("f", 0.25f);
  {
    // A new store object on the same directory sees only what has been written out, not what the
    // singleton's store holds in memory.
    engine::PreferenceStore disk = OnDisk();
    EXPECT_EQ(disk.GetString("Vela.GDPR"), "{\"lang\":\"en\"}");
    EXPECT_EQ(disk.GetInt("Orvo.VIPUser"), 1);
    EXPECT_FLOAT_EQ(disk.GetFloat("f"), 0.25f);
  }
  prefs.Delete("Orvo.VIPUser");
  // A new store again, since the one above was opened before the deletion.
  EXPECT_FALSE(OnDisk().HasKey("Orvo.VIPUser"));
}

TEST_F(PreferenceStorageTest, AbsentKeysGiveTheDefault)
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  EXPECT_FALSE(prefs.HasKey("missing"));
  EXPECT_EQ(prefs.GetString("missing", "def"), "def");
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
  EXPECT_FLOAT_EQ(prefs.GetFloat("missing", 1.5f), 1.5f);
}
