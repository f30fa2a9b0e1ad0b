#pragma once

#include "engine/storage/Json.h"
#include "vela/core/DeviceRequest.h"

#include <string>

namespace vela
{

// The consent dialog's texts as the consent service sends them; every member's JSON name is its
// own name. An empty text keeps the dialog's designer text.
struct GDPRLocalization
{
  std::string lang, initial_text_title, initial_text_desc, initial_text_information,
      initial_text_privacy_policy, initial_text_ads_consent, initial_text_analytics,
      initial_text_accept_button, initial_text_tell_more, learn_more_title, learn_more_desc,
      learn_more_row_2, learn_more_row_1, learn_more_row_3, learn_more_desc_2,
      learn_more_accept_button, learn_more_privacy_settings, partners_title, partners_desc,
      warning_title, warning_desc, warning_accept_button, warning_confirm, warning_result_title,
      warning_result_desc, warning_result_accept_button, warning_result_confirm, privacy_title,
      privacy_desc_off, privacy_desc, privacy_desc_2, privacy_desc_button,
      privacy_button_first_phase, privacy_button_second_phase, privacy_row_1, privacy_row_2,
      access_modify_data, delete_my_data, am_idfa_label, am_message_label, am_email_label,
      am_name_label, am_save_btn, am_back_btn, am_title, am_desc, delete_title, delete_desc,
      banner_desc;
};

// The consent query (GDPRGetConsent), also the base of the consent choice.
struct BaseRequest : DeviceRequest
{
  std::string GDPRVersion = "v3";
};

// The consent choice (GDPRSetConsent).
struct SetConsentRequest : BaseRequest
{
  bool AdsConsent = false;
};

struct GetConsentResponse
{
  bool NeedsConsent = false;
  bool HasConsent = false;
  bool AdsConsent = false;
  GDPRLocalization Text;
};

struct SetConsentResponse
{
  bool Acknowledged = false;
};

STITCHWORKS_JSON_RECORD(
    GDPRLocalization, lang, initial_text_title, initial_text_desc, initial_text_information,
    initial_text_privacy_policy, initial_text_ads_consent, initial_text_analytics,
    initial_text_accept_button, initial_text_tell_more, learn_more_title, learn_more_desc,
    learn_more_row_2, learn_more_row_1, learn_more_row_3, learn_more_desc_2,
    learn_more_accept_button, learn_more_privacy_settings, partners_title, partners_desc,
    warning_title, warning_desc, warning_accept_button, warning_confirm, warning_result_title,
    warning_result_desc, warning_result_accept_button, warning_result_confirm, privacy_title,
    privacy_desc_off, privacy_desc, privacy_desc_2, privacy_desc_button, privacy_button_first_phase,
    privacy_button_second_phase, privacy_row_1, privacy_row_2, access_modify_data, delete_my_data,
    am_idfa_label, am_message_label, am_email_label, am_name_label, am_save_btn, am_back_btn,
    am_title, am_desc, delete_title, delete_desc, banner_desc)
STITCHWORKS_JSON_RECORD_NAMED(BaseRequest, STITCHWORKS_VELA_DEVICE_FIELDS,
                              (GDPRVersion, "gdpr_version"), (OrvoId, "orvo_id"))
STITCHWORKS_JSON_RECORD_NAMED(SetConsentRequest, STITCHWORKS_VELA_DEVICE_FIELDS,
                              (GDPRVersion, "gdpr_version"), (OrvoId, "orvo_id"),
                              (AdsConsent, "ac"))
STITCHWORKS_JSON_RECORD_NAMED(GetConsentResponse, (NeedsConsent, "needs_consent"),
                              (HasConsent, "has_consent"), (AdsConsent, "ads_consent"),
                              (Text, "text"))
STITCHWORKS_JSON_RECORD_NAMED(SetConsentResponse, (Acknowledged, "acknowledged"))

} // namespace vela

namespace vela
{

// What the consent check tells the start-up chain: whether the privacy regulation applies to this
// user and whether personalised ads are allowed.
struct SessionConsentResult
{
  bool NeedsConsent = false;
  bool AdsConsent = false;
};

} // namespace vela
