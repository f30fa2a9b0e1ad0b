/*
 * Builds the complete set of answers used when nothing else is configured, and can read a set from
 * a JSON file instead. Defaults fills the consent, game configuration, location and promotion
 * parts one after another in a local value and returns it, so each call gives a fresh, independent
 * set.
 */
#include "services/ServiceAnswers.h"

namespace services
{

ServiceAnswers ServiceAnswers::Defaults()
{
  ServiceAnswers a;
  // The same three flags as the "needed" case of ApplyConsentCase: consent is required and no
  // choice has been made. Keep the two in step.
  a.consent.NeedsConsent = true;
  a.consent.HasConsent = false;
  a.consent.AdsConsent = false;
  // Every text of the dialog, as a live consent service sends them; a backslash followed by n is
  // its line break.
  vela::GDPRLocalization& t = a.consent.Text;
  t.lang = "en";
  // The bracketed token is sent as written; nothing here puts a game name in its place. It also
  // appears in the accept button and in the title of the learn more page.
  t.initial_text_title = "Welcome to [REPLACE_GAME_NAME]!";
  // Adjacent literals are joined with nothing between them, so the space before the closing quote
  // is needed to keep the words apart.
  t.initial_text_desc = "Before you start: we and our advertising partners use data from this "
                        "device to keep the game free. Please read and confirm the points below.";
  t.initial_text_information =
      "We use your advertising id, your device model and language, and how you play.";
  t.initial_text_privacy_policy = "I have read the Privacy Policy and I accept it.";
  t.initial_text_ads_consent =
      "Personalised ads: partners may use my data to show ads that fit me (optional).";
  t.initial_text_analytics = "I am at least 16 years old and accept the Terms of Use.";
  t.initial_text_accept_button = "Play [REPLACE_GAME_NAME]";
  t.initial_text_tell_more = "Tell me more";
  t.learn_more_title = "How [REPLACE_GAME_NAME] uses your data";
  t.learn_more_desc = "Ads keep the game free for everyone.";
  // Row 2 is set before row 1, which has no effect, as each row is a field of its own.
  t.learn_more_row_2 = "You can change your choice at any time in the privacy settings.";
  t.learn_more_row_1 = "We never sell your personal data.";
  t.learn_more_row_3 = "Without personalised ads you still see ads, only less relevant ones.";
  t.learn_more_desc_2 = "Our partners only receive what they need to show and measure ads.";
  t.learn_more_accept_button = "Got it";
  t.learn_more_privacy_settings = "Privacy settings";
  t.partners_title = "Our partners";
  t.partners_desc = "These companies show and measure the ads in the game.";
  t.warning_title = "Play without personalised ads?";
  t.warning_desc = "You will still see ads, but they will not match your interests.\\nYou can "
                   "allow data sharing later in the privacy settings.";
  t.warning_accept_button = "Back";
  t.warning_confirm = "Continue without sharing";
  t.warning_result_title = "Choice saved";
  t.warning_result_desc = "We will not share data from this device for advertising.\\n"
                          "Personalised ads help keep the game free: you can allow them at any "
                          "time.";
  t.warning_result_accept_button = "Privacy settings";
  t.warning_result_confirm = "OK, let's play";
  t.privacy_title = "Privacy settings";
  // The off and on states have separate texts, so a change of wording usually concerns both
  // fields.
  t.privacy_desc_off =
      "Data sharing for personalised ads is off. Switch it on to support the game.";
  t.privacy_desc = "Data sharing for personalised ads is on.\\nThank you for supporting the game!";
  t.privacy_desc_2 = "You can stop sharing data for advertising at any time.";
  t.privacy_desc_button = "Save";
  t.privacy_button_first_phase = "Close";
  t.privacy_button_second_phase = "Save my choice";
  t.privacy_row_1 = "Personalised ads";
  t.privacy_row_2 = "Game analytics";
  t.access_modify_data = "Access or change my data";
  t.delete_my_data = "Delete my data";
  t.am_idfa_label = "Advertising id";
  t.am_message_label = "Your message";
  t.am_email_label = "Email address";
  t.am_name_label = "Name";
  t.am_save_btn = "Send request";
  t.am_back_btn = "Back";
  t.am_title = "Access or change my data";
  t.am_desc = "Tell us what you would like to see or change, and we will answer by email.";
  t.delete_title = "Delete my data";
  t.delete_desc = "To have your data deleted, send us a request from the page below. We answer "
                  "within 30 days.";
  t.banner_desc = "Support us by allowing data sharing";

  // Assigns the whole configuration, so single changes such as the next one must come after it or
  // they would be lost.
  a.game_config = vela::GetGameConfigResponse::Defaults();
  a.game_config.UseCrossPromotion = true;

  a.location.Continent = "Europe";
  // The country is a two-letter code, while the other places are given by name.
  a.location.Country = "DE";
  a.location.Region = "Berlin";
  a.location.City = "Berlin";

  // Four games; the development settings' simulated phone has the first two installed, so a run
  // skips them and promotes the third.
  struct Promoted
  {
    // Used to build the bundle id, both tracking addresses, the game id and the creative's name.
    // It goes into the query strings without escaping, so it should hold only characters that need
    // none.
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
  // Counts up by one per game: Dental Rush gets 1500000001 and Eye Care ER 1500000004. Inserting a
  // game before others therefore shifts the store ids of those after it.
  int storeId = 1500000001;
  for (const Promoted& p : games)
  {
    vela::GetCrossPromotionResponse game;
    game.AndroidBundleId = std::string("com.stitchworks.") + p.id;
    game.AppStoreId = std::to_string(storeId++);
    game.ButtonText = "PLAY NOW";
    game.Format = "video";
    game.Text = p.text;
    // The part in braces is left in the address as it stands, here and in the tracking addresses.
    // All four games share this one video.
    game.Url = "{crosspromo}/videos/testcard.mp4";
    game.ImpressionUrl = std::string("{crosspromo}/track/impression?game=") + p.id;
    game.ClickUrl = std::string("{crosspromo}/track/click?game=") + p.id;
    game.GameId = p.id;
    game.GameName = p.name;
    // For "pawclinic" this gives "pawclinic-testcard".
    game.Creative = std::string(p.id) + "-testcard";
    a.cross_promo.push_back(game);
  }
  return a;
}

// Reads straight into `out` without a local copy, and nothing here restores it when the read
// fails. Callers should therefore not rely on its contents after false.
bool ServiceAnswers::LoadFile(const std::filesystem::path& path, ServiceAnswers& out,
                              std::string* error)
{
  return engine::Json::FromJsonFile(path, out, error);
}

} // namespace services
