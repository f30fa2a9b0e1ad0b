#include "services/ServiceAnswers.h"

namespace services
{

ServiceAnswers ServiceAnswers::Defaults()
{
  ServiceAnswers a;
  a.consent.NeedsConsent = true;
  a.consent.HasConsent = false;
  a.consent.AdsConsent = false;
  vela::GDPRLocalization& t = a.consent.Text;
  t.lang = "en";
  t.initial_text_title = "Welcome to [REPLACE_GAME_NAME]";
  t.initial_text_desc =
      "We and our partners use data to keep this game free. Please review and accept our terms.";
  t.initial_text_privacy_policy = "I accept the Privacy Policy and confirm I am over 16.";
  t.initial_text_ads_consent = "Show me ads that fit my interests.";
  t.initial_text_analytics = "Help us improve the game with anonymous analytics.";
  t.initial_text_accept_button = "Play [REPLACE_GAME_NAME]";
  t.learn_more_title = "Why we ask";
  t.learn_more_desc = "Ads keep [REPLACE_GAME_NAME] free to play.";
  t.learn_more_row_1 = "We never sell your personal data.";
  t.learn_more_row_2 = "You can change your choice at any time in the settings.";
  t.learn_more_row_3 = "Without personalised ads you still see ads, just less relevant ones.";
  t.learn_more_accept_button = "Got it";
  t.warning_title = "Are you sure?";
  t.warning_desc = "Without data sharing the ads you see will be less relevant.";
  t.warning_accept_button = "Back";
  t.warning_confirm = "Continue without sharing";
  t.warning_result_title = "Choice saved";
  t.warning_result_desc = "You can allow data sharing later in the privacy settings.";
  t.warning_result_accept_button = "Allow sharing";
  t.warning_result_confirm = "Keep my choice";
  t.privacy_title = "Privacy settings";
  t.privacy_desc_off = "Data sharing for advertising is off.";
  t.privacy_desc = "Data sharing for advertising is on.";
  t.privacy_desc_button = "Save";
  t.privacy_button_first_phase = "Close";
  t.privacy_row_1 = "Personalised ads";
  t.am_title = "Access or modify my data";
  t.delete_title = "Delete my data";
  t.delete_desc = "To delete your data, write to privacy@stitchworks.example.";
  t.am_back_btn = "Back";
  t.banner_desc = "Support us by allowing data sharing";

  a.game_config = vela::GetGameConfigResponse::Defaults();
  a.game_config.UseCrossPromotion = true;

  a.location.Continent = "Europe";
  a.location.Country = "DE";
  a.location.Region = "Berlin";
  a.location.City = "Berlin";

  // Four games; the development settings' simulated phone has the first two installed, so a run
  // skips them and promotes the third.
  struct Promoted
  {
    const char* id;
    const char* name;
    const char* text;
  };
  const Promoted games[] = {
      {"dentalrush", "Dental Rush", "Fix every smile in Dental Rush!"},
      {"bonedoctor", "Bone Doctor", "Set the bones, save the day!"},
      {"pawclinic", "Paw Clinic", "Heal every pet in town in Paw Clinic!"},
      {"eyecare", "Eye Care ER", "Sharp eyes needed in Eye Care ER!"},
  };
  int storeId = 1500000001;
  for (const Promoted& p : games)
  {
    vela::GetCrossPromotionResponse game;
    game.AndroidBundleId = std::string("com.stitchworks.") + p.id;
    game.AppStoreId = std::to_string(storeId++);
    game.ButtonText = "PLAY NOW";
    game.Format = "video";
    game.Text = p.text;
    game.Url = "{crosspromo}/videos/testcard.mp4";
    game.ImpressionUrl = std::string("{crosspromo}/track/impression?game=") + p.id;
    game.ClickUrl = std::string("{crosspromo}/track/click?game=") + p.id;
    game.GameId = p.id;
    game.GameName = p.name;
    game.Creative = std::string(p.id) + "-testcard";
    a.cross_promo.push_back(game);
  }
  return a;
}

bool ServiceAnswers::LoadFile(const std::filesystem::path& path, ServiceAnswers& out,
                              std::string* error)
{
  return engine::Json::FromJsonFile(path, out, error);
}

} // namespace services
