/*
 * Builds the consent dialog's object tree in code: a canvas above the game's UI, a support banner
 * and full-screen pages, all hidden at first. Each page is described by a ScreenLayout, a table of
 * texts, rows and buttons paired with pointers to the screen's fields; BuildScreen walks it,
 * creates the elements and stores them in those fields. Objects are deactivated before their
 * screen component is added, so a screen's start waits until it is first shown. BuildGDPRCanvas
 * runs the builders in drawing order, hands the results to GDPRUI and then wakes what is pending.
 */
#include "vela/consent/GDPRCanvas.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIDeleteGDPR.h"
#include "vela/consent/UIDidNotSharePanelGDPR.h"
#include "vela/consent/UIFirstConsentGDPR.h"
#include "vela/consent/UIInitialGDPR.h"
#include "vela/consent/UILearnMoreGDPR.h"
#include "vela/consent/UILinkText.h"
#include "vela/consent/UISettingsPanelGDPR.h"
#include "vela/consent/UISettingsPanelGDPROn.h"
#include "vela/consent/UISupportBannerGDPR.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/consent/UIWarningGDPR.h"
#include "vela/core/VelaSettings.h"

#include <string>
#include <vector>

namespace vela
{
namespace
{
using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::ui::FontStyle;
using engine::ui::TextAnchor;

// The canvas is laid out for a portrait phone and scaled by the screen's width.
constexpr Vec2 kReferenceResolution{720.0f, 1280.0f};
// Above the game's UI (order 0) and anything else the game adds.
constexpr int kSortOrder = 100;

namespace Look
{
// The alpha of 0.62 lets the game show dimly around an open window.
constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color kWindow{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color kRow{0.90f, 0.92f, 0.95f, 1.0f};
constexpr Color kInk{0.12f, 0.14f, 0.18f, 1.0f};
constexpr Color kLink{0.13f, 0.42f, 0.86f, 1.0f};
constexpr Color kLinkBack{0.86f, 0.91f, 0.99f, 1.0f};
constexpr Color kAccept{0.20f, 0.70f, 0.38f, 1.0f};
constexpr Color kSecondary{0.45f, 0.52f, 0.62f, 1.0f};
constexpr Color kToggleOff{0.72f, 0.75f, 0.80f, 1.0f};
// Equal to kAccept but used for the toggle's mark alone, so either colour can change without the
// other.
constexpr Color kToggleOn{0.20f, 0.70f, 0.38f, 1.0f};
constexpr Color kBanner{0.10f, 0.16f, 0.24f, 0.92f};
// Of the 720 reference units this leaves 30 on each side of the window. kContentWidth leaves
// another 30 inside it, while the rows, 20 wider than the content, come within 20 of the window's
// edge.
constexpr float kWindowWidth = 660.0f;
constexpr float kContentWidth = 600.0f;
} // namespace Look

// Elements of a window are placed from its top edge: `top` is the distance from the window's top
// to the element's, `x` the offset of its centre from the window's centre line.
struct Place
{
  float top;
  Vec2 size;
  float x = 0.0f;
};

// Anchors and pivot all sit at the top centre, so the position is measured from the parent's top
// edge to the element's own; y grows upwards, hence the minus sign. For example, top 830 and
// height 110 in a window 1000 high cover 830 to 940 and leave 60 below. The parent need not be a
// window: rows and the banner place their parts the same way.
Object& Child(Object& parent, std::string name, const Place& at)
{
  Object& o = engine::ui::CreateUIObject(parent, std::move(name));
  auto& rect = *o.GetComponent<engine::ui::RectTransform>();
  rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rect.SetPivot({0.5f, 1.0f});
  rect.SetSizeDelta(at.size);
  rect.SetAnchoredPosition({at.x, -at.top});
  return o;
}

// The default alignment starts text at the top of its box, so a short text leaves its spare room
// below it instead of shifting its first line.
engine::ui::Text& Write(Object& o, std::string text, int fontSize, Color color,
                        TextAnchor alignment = TextAnchor::UpperCenter,
                        FontStyle style = FontStyle::Normal)
{
  return engine::ui::AddText(o, std::move(text), fontSize, color, alignment, style);
}

// Covers 36 to 136 from the window's top, which is why the layouts put their first element at 140
// or lower.
engine::ui::Text& Title(Object& window, std::string text)
{
  return Write(Child(window, "Title", {36.0f, {Look::kContentWidth, 100.0f}}), std::move(text), 40,
               Look::kInk, TextAnchor::MiddleCenter, FontStyle::Bold);
}

engine::ui::Text& Body(Object& window, std::string name, const Place& at, std::string text)
{
  return Write(Child(window, std::move(name), at), std::move(text), 25, Look::kInk);
}

// Borrowed pointers to components that live on the created objects; they only carry the two
// results back to the caller.
struct Labelled
{
  engine::ui::Button* button;
  engine::ui::Text* label;
};

// A button with its label child "Label" over the whole of it.
Labelled Press(Object& parent, std::string name, const Place& at, Color color, std::string text,
               int fontSize = 32, Color ink = Color::White())
{
  Object& o = Child(parent, std::move(name), at);
  // The image gives the button its touchable area, so it is created with the touch flag on.
  engine::ui::AddImage(o, color, true);
  auto& button = o.AddComponent<engine::ui::Button>();
  auto& label = Write(engine::ui::CreateStretchedUIObject(o, "Label"), std::move(text), fontSize,
                      ink, TextAnchor::MiddleCenter, FontStyle::Bold);
  return {&button, &label};
}

// A tappable row: the toggle's mark on the left, the label beside it and, when `link` is given,
// a small button on the right that opens a page.
struct Row
{
  engine::ui::Button* button;
  UIToggleButton* toggle;
  engine::ui::Text* label;
  // Stays null when AddRow gets no link text, so check it before use.
  engine::ui::Button* link = nullptr;
};

// The whole row is one button, so a tap beside the mark counts as well. The parts are placed from
// the row's top edge and centre line: the row is 620 by 130, and tops of 35, 10 and 37 centre the
// mark (60), the label (110) and the link button (56) vertically.
Row AddRow(Object& window, std::string name, float top, std::string text,
           const char* link = nullptr)
{
  const Vec2 size{Look::kContentWidth + 20.0f, 130.0f};
  Object& o = Child(window, std::move(name), {top, size});
  engine::ui::AddImage(o, Look::kRow, true);
  // The toggle and the label do not exist yet; both are filled in below, before the row is
  // returned.
  Row row{&o.AddComponent<engine::ui::Button>(), nullptr, nullptr};

  // With a row 620 wide the mark's centre is at -310 + 50 = -260, so the mark spans -290 to -230,
  // 20 units in from the row's left edge.
  Object& mark = Child(o, "Toggle", {35.0f, {60.0f, 60.0f}, -size.x * 0.5f + 50.0f});
  auto& toggle = mark.AddComponent<UIToggleButton>();
  // The mark's image is created with the touch flag off, unlike the row's, so that a tap on the
  // mark goes to the row's button. It begins with the off colour.
  toggle.Base = &engine::ui::AddImage(mark, Look::kToggleOff, false);
  // Looks only: never drawn themselves.
  Object& off = engine::ui::CreateStretchedUIObject(mark, "TurnedOff");
  toggle.TurnedOffSprite = &engine::ui::AddImage(off, Look::kToggleOff, false, "ToggleOff");
  off.SetActive(false);
  Object& on = engine::ui::CreateStretchedUIObject(mark, "TurnedOn");
  toggle.TurnedOnSprite = &engine::ui::AddImage(on, Look::kToggleOn, false, "Checkmark");
  on.SetActive(false);
  row.toggle = &toggle;

  // The label begins 100 units from the row's left edge at either width, since half its width is
  // added to its centre. With a link it spans -210 to 150, and the link button, centred at 310 -
  // 75 = 235, spans 175 to 295, which leaves a gap of 25. Without one it spans -210 to 270. A
  // wider label in a linked row would run under the button.
  const float labelWidth = link ? 360.0f : 480.0f;
  row.label = &Write(
      Child(o, "Label", {10.0f, {labelWidth, 110.0f}, -size.x * 0.5f + 100.0f + labelWidth * 0.5f}),
      std::move(text), 24, Look::kInk, TextAnchor::MiddleLeft);
  if (link)
    row.link = Press(o, "LinkButton", {37.0f, {120.0f, 56.0f}, size.x * 0.5f - 75.0f},
                     Look::kLinkBack, link, 22, Look::kLink)
                   .button;
  return row;
}

// A screen: a hidden full-screen element with a backdrop that takes every touch, the screen's
// component, and a window of `height` in the middle.
template <class Screen>
Screen& AddScreen(Object& canvas, std::string name, float height, Object*& window)
{
  Object& root = engine::ui::CreateStretchedUIObject(canvas, std::move(name));
  // Must come before the screen component is added at the end: on an active object the screen
  // could start at once, before BuildScreen has filled its fields, and Wire would find null
  // buttons to connect.
  root.SetActive(false);
  engine::ui::AddImage(root, Look::kBackdrop, true);
  Object& w = engine::ui::CreateUIObject(root, "Window");
  // Only the size is set, as the window keeps the centred placement it is created with.
  w.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({Look::kWindowWidth, height});
  engine::ui::AddImage(w, Look::kWindow, true);
  // Handed back separately because the screen component sits on the root, while the elements
  // belong under the window.
  window = &w;
  return root.AddComponent<Screen>();
}

// A screen's layout as data: the window's elements in drawing order (title, texts, rows,
// buttons) and the screen's fields that keep them. A field left null keeps nothing.
template <class S> using TextField = engine::Ref<engine::ui::Text> S::*;
// A pointer to member names the field to fill without needing a screen object, so a layout can be
// written before its screen exists, and a field of the wrong type does not compile.
template <class S> using ButtonField = engine::Ref<engine::ui::Button> S::*;
template <class S> using ToggleField = engine::Ref<UIToggleButton> S::*;

template <class S> struct TextBlock
{
  const char* name;
  Place at;
  std::string text;
  TextField<S> field;
};

// One row for AddRow and the fields that receive its parts. The last two may be left out, and the
// row's label or link button is then created but not kept.
template <class S> struct RowBlock
{
  const char* name;
  float top;
  const char* text;
  const char* link; // the link button's label; null for a row without one
  ToggleField<S> toggle;
  ButtonField<S> button;
  TextField<S> label = nullptr;
  ButtonField<S> linkButton = nullptr;
};

// The label field comes before the ink colour, so a button that needs its own ink but keeps no
// label has to pass nullptr for the label, as the link-styled buttons do.
template <class S> struct ButtonBlock
{
  const char* name;
  Place at;
  Color color;
  std::string text;
  int fontSize;
  ButtonField<S> button;
  TextField<S> label = nullptr;
  Color ink = Color::White();
};

// The builders fill this and the block types by position, so reordering or inserting a member
// means changing each of the layouts below. An empty pair of braces stands for an empty list. The
// names are plain pointers and must outlive the BuildScreen call; the builders pass string
// literals.
template <class S> struct ScreenLayout
{
  const char* name;
  float height;
  std::string title;
  TextField<S> titleField;
  std::vector<TextBlock<S>> texts;
  std::vector<RowBlock<S>> rows;
  std::vector<ButtonBlock<S>> buttons;
};

// F is a pointer to one of the screen's Ref members. A null one is skipped, since writing through
// a null member pointer is undefined behaviour.
template <class S, class F, class T> void Keep(S& screen, F field, T& element)
{
  if (field)
    screen.*field = &element;
}

// Elements are created in the order title, texts, rows, buttons, and later siblings are drawn over
// earlier ones where they overlap. Nothing checks that the blocks fit: their tops and sizes must
// be kept apart, and within the height, by hand. `window` is set on return, for callers that add
// elements of their own.
template <class S> S& BuildScreen(Object& canvas, const ScreenLayout<S>& layout, Object*& window)
{
  S& screen = AddScreen<S>(canvas, layout.name, layout.height, window);
  Keep(screen, layout.titleField, Title(*window, layout.title));
  for (const TextBlock<S>& t : layout.texts)
    Keep(screen, t.field, Body(*window, t.name, t.at, t.text));
  for (const RowBlock<S>& r : layout.rows)
  {
    const Row row = AddRow(*window, r.name, r.top, r.text, r.link);
    Keep(screen, r.toggle, *row.toggle);
    Keep(screen, r.button, *row.button);
    Keep(screen, r.label, *row.label);
    // The link button exists only when the block has a link text; without this check a null
    // pointer would be dereferenced.
    if (row.link)
      Keep(screen, r.linkButton, *row.link);
  }
  for (const ButtonBlock<S>& b : layout.buttons)
  {
    const Labelled pressed = Press(*window, b.name, b.at, b.color, b.text, b.fontSize, b.ink);
    Keep(screen, b.button, *pressed.button);
    Keep(screen, b.label, *pressed.label);
  }
  return screen;
}

// For screens made up entirely of their layout, with no need for the window afterwards.
template <class S> S& BuildScreen(Object& canvas, const ScreenLayout<S>& layout)
{
  Object* window = nullptr;
  return BuildScreen(canvas, layout, window);
}

UIInitialGDPR& BuildInitialScreen(Object& canvas)
{
  using S = UIInitialGDPR;
  // The rows are 130 high and start 150 apart, leaving gaps of 20; the last ends at 830, 50 above
  // the start button. The fields are paired with rows by what is listed here, not by similar
  // names: the age row's label, for instance, is kept in RowAnalyticsText.
  S& screen = BuildScreen<S>(
      canvas,
      {"InitialScreen",
       1040.0f,
       "Welcome to [REPLACE_GAME_NAME]",
       &S::TitleText,
       {{"Description",
         {140.0f, {Look::kContentWidth, 250.0f}},
         "We and our partners use data from your device to keep the game free: to show ads, to "
         "measure them and to learn how the game is played. Please confirm the first two points "
         "to start playing.",
         &S::DescText}},
       {{"PrivacyRow", 400.0f, "I have read and accept the Privacy Policy.", "Read",
         &S::OrvoPrivacyToggle, &S::PrivacyRowButton, &S::RowPrivacyText, &S::PrivacyLinkButton},
        {"AgeRow", 550.0f, "I am 16 or older and accept the Terms of Use.", "Read", &S::AgeToggle,
         &S::AgeRowButton, &S::RowAnalyticsText, &S::AgeLinkButton},
        {"AdsRow", 700.0f, "Show me ads that match my interests (optional).", "Info", &S::AdsToggle,
         &S::AdsRowButton, &S::RowAdvertisingText, &S::AdsLinkButton}},
       {{"StartButton",
         {880.0f, {440.0f, 110.0f}},
         Look::kAccept,
         "Play [REPLACE_GAME_NAME]",
         34,
         &S::StartButton,
         &S::AcceptButtonText}}});
  // The button starts out disabled, in line with the text that asks for the first two points
  // before playing. This has to follow BuildScreen, which fills the StartButton field.
  screen.StartButton->interactable = false;
  return screen;
}

// The warning and the last screen share their layout: accept above, cancel below.
template <class S>
S& BuildChoiceScreen(Object& canvas, const char* name, std::string title, std::string desc,
                     std::string confirm, std::string back)
{
  // The fields named here are inherited from GDPRChoiceScreen; a pointer to a base class member
  // converts to one of S, so the same layout serves both screens. The description ends at 480,
  // accept covers 510 to 610 and cancel 636 to 720 of the 760.
  return BuildScreen<S>(
      canvas,
      {name,
       760.0f,
       std::move(title),
       &S::TitleText,
       {{"Description", {150.0f, {Look::kContentWidth, 330.0f}}, std::move(desc), &S::DescText}},
       {},
       {{"AcceptButton",
         {510.0f, {480.0f, 100.0f}},
         Look::kAccept,
         std::move(confirm),
         30,
         &S::AcceptButton,
         &S::ConfirmText},
        {"CancelButton",
         {636.0f, {360.0f, 84.0f}},
         Look::kSecondary,
         std::move(back),
         28,
         &S::CancelButton,
         &S::BackButtonText}}});
}

UISettingsPanelGDPR& BuildSettingsPanelOff(Object& canvas)
{
  using S = UISettingsPanelGDPR;
  // The single row has a null link text, so its label gets the wider box and no link button is
  // made. From the row's end at 480 the buttons follow at 498, 580, 680 and 830, and the last one
  // ends 60 above the window's bottom.
  return BuildScreen<S>(
      canvas,
      {"SettingsPanelOff",
       1000.0f,
       "Privacy settings",
       &S::TitleText,
       {{"Description",
         {140.0f, {Look::kContentWidth, 200.0f}},
         "Data sharing for personalised ads is off. You still see ads, but they do not match your "
         "interests. Switch it on to support the game.",
         &S::DescText}},
       {{"AdvertisingRow", 350.0f, "Personalised ads", nullptr, &S::AdvertisingToggle,
         &S::AdvertisingRowButton, &S::AdvertisingToggleText}},
       {{"ConsentLinkButton",
         {498.0f, {460.0f, 60.0f}},
         Look::kLinkBack,
         "How we use data for ads",
         24,
         &S::ConsentLinkButton,
         nullptr,
         Look::kLink},
        {"AccessOrModifyButton",
         {580.0f, {520.0f, 80.0f}},
         Look::kSecondary,
         "Access or change my data",
         26,
         &S::AccessOrModifyButton,
         &S::AccessOrModifyText},
        {"DeleteMyDataButton",
         {680.0f, {520.0f, 80.0f}},
         Look::kSecondary,
         "Delete my data",
         26,
         &S::DeleteMyDataButton,
         &S::DeleteMyDataText},
        {"SaveButton",
         {830.0f, {440.0f, 110.0f}},
         Look::kAccept,
         "Save",
         34,
         &S::SaveButton,
         &S::ButtonText}}});
}

UISettingsPanelGDPROn& BuildSettingsPanelOn(Object& canvas)
{
  using S = UISettingsPanelGDPROn;
  // This panel has no toggle row: sharing is stopped through the link-styled button instead. The
  // lower button reads "Close" but is kept in SaveButton, the same field name as in the other
  // panel.
  return BuildScreen<S>(
      canvas,
      {"SettingsPanelOn",
       900.0f,
       "Privacy settings",
       &S::TitleText,
       {{"Description",
         {140.0f, {Look::kContentWidth, 400.0f}},
         "Data sharing for personalised ads is on. Thank you for supporting the game! You can "
         "stop sharing at any time with the link below.",
         &S::DescText}},
       {},
       {{"HyperLink",
         {560.0f, {520.0f, 70.0f}},
         Look::kLinkBack,
         "Stop sharing my data for ads",
         24,
         &S::HyperLinkButton,
         nullptr,
         Look::kLink},
        {"SaveButton",
         {690.0f, {440.0f, 110.0f}},
         Look::kAccept,
         "Close",
         34,
         &S::SaveButton,
         &S::ButtonText}}});
}

UIDeleteGDPR& BuildDeletePanel(Object& canvas)
{
  using S = UIDeleteGDPR;
  // Needed because the address link below is added to the window by hand after the layout is
  // built.
  Object* window = nullptr;
  S& panel = BuildScreen<S>(
      canvas,
      {"DeletePanel",
       760.0f,
       "Delete my data",
       &S::TitleText,
       {{"Description",
         {150.0f, {Look::kContentWidth, 260.0f}},
         "To have the data we keep about this device deleted, send us a request from the page "
         "below. We answer within 30 days.",
         &S::DescText}},
       {},
       {{"CloseButton",
         {580.0f, {360.0f, 100.0f}},
         Look::kSecondary,
         "Back",
         30,
         &S::CloseButton,
         &S::BackButtonText}}},
      window);
  // The data-request page's address, written out so it can be read and tapped.
  Object& link = Child(*window, "DataRequestLink", {430.0f, {Look::kContentWidth, 70.0f}});
  // The link fills the space the layout leaves free: the description ends at 410, the link covers
  // 430 to 500 and the close button starts at 580. Moving either neighbour means checking this
  // position too.
  engine::ui::AddImage(link, Look::kLinkBack, true);
  // The text goes on the link object itself, next to its button and UILinkText, and not on a
  // "Label" child as in Press. The address is read from the settings once, while the dialog is
  // being built.
  Write(link, VelaSettings::Current().DataRequestUrl, 22, Look::kLink, TextAnchor::MiddleCenter);
  link.AddComponent<engine::ui::Button>();
  link.AddComponent<UILinkText>();
  return panel;
}

UIFirstConsentGDPR& BuildFirstConsentScreen(Object& canvas)
{
  using S = UIFirstConsentGDPR;
  // The title, the row labels and the button labels are created but not kept, so the screen has no
  // fields through which to replace these texts.
  return BuildScreen<S>(
      canvas,
      {"FirstConsentScreen",
       760.0f,
       "Your privacy",
       nullptr,
       {},
       {{"AdvertisingRow", 170.0f, "Personalised ads", nullptr, &S::AdvertisingToggle,
         &S::AdvertisingRowButton},
        {"AnalyticsRow", 320.0f, "Game analytics", nullptr, &S::AnalyticsToggle,
         &S::AnalyticsRowButton}},
       {{"SaveButton", {500.0f, {440.0f, 100.0f}}, Look::kAccept, "Save", 32, &S::SaveButton},
        {"BackButton", {630.0f, {360.0f, 84.0f}}, Look::kSecondary, "Back", 28, &S::BackButton}}});
}

UILearnMoreGDPR& BuildLearnMoreScreen(Object& canvas)
{
  using S = UILearnMoreGDPR;
  const float width = Look::kContentWidth;
  // Five text blocks stacked with gaps of 10 to 20 and no rows; the last ends at 780 and the
  // button covers 840 to 950. A longer text needs a taller box and a new top for everything under
  // it.
  return BuildScreen<S>(
      canvas,
      {"LearnMoreScreen",
       1040.0f,
       "[REPLACE_GAME_NAME] and your data",
       &S::GameTitle,
       {{"Description",
         {140.0f, {width, 160.0f}},
         "Ads pay for the game, so it stays free for everyone.",
         &S::DescText},
        {"Row1", {310.0f, {width, 90.0f}}, "We never sell your personal data.", &S::Row1Text},
        {"Row2",
         {410.0f, {width, 90.0f}},
         "You can change your choice at any time in the privacy settings.",
         &S::Row2Text},
        {"Row3",
         {510.0f, {width, 90.0f}},
         "Without personalised ads you still see ads, only less relevant ones.",
         &S::Row3Text},
        {"Description2",
         {620.0f, {width, 160.0f}},
         "Our partners only get what they need to show and measure ads.",
         &S::Desc2Text}},
       {},
       {{"PrivacySettingsButton",
         {840.0f, {440.0f, 110.0f}},
         Look::kAccept,
         "Got it",
         34,
         &S::PrivacySettingsButton,
         &S::AcceptButtonText}}});
}

// The strip across the middle of the screen's top, below the game's top row (its buttons and
// coin counter) and its progress strip, so it covers none of them.
UISupportBannerGDPR& BuildSupportBanner(Object& canvas)
{
  Object& root = engine::ui::CreateUIObject(canvas, "SupportBanner");
  // Hidden before its component is added, for the same reason as in AddScreen.
  root.SetActive(false);
  auto& rect = *root.GetComponent<engine::ui::RectTransform>();
  rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rect.SetPivot({0.5f, 1.0f});
  // With the offset below, the strip covers 224 to 308 units from the top of the canvas and 220 to
  // each side of its centre line.
  rect.SetSizeDelta({440.0f, 84.0f});
  rect.SetAnchoredPosition({0.0f, -224.0f});
  engine::ui::AddImage(root, Look::kBanner, true);
  auto& banner = root.AddComponent<UISupportBannerGDPR>();
  Object& text = engine::ui::CreateUIObject(root, "Text");
  auto& textRect = *text.GetComponent<engine::ui::RectTransform>();
  // Anchored to the middle of the banner's left edge, so the text box starts 12 units in and ends
  // at 218, just short of the banner's centre at 220.
  textRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  textRect.SetPivot({0.0f, 0.5f});
  textRect.SetSizeDelta({206.0f, 76.0f});
  textRect.SetAnchoredPosition({12.0f, 0.0f});
  banner.Text = &Write(text, UISupportBannerGDPR::kDefaultText, 20, Color::White(),
                       TextAnchor::MiddleLeft, FontStyle::Bold);
  // Placed from the banner's top edge like a window's elements.
  banner.PrivacyButton =
      Press(root, "PrivacyButton", {14.0f, {112.0f, 56.0f}, 70.0f}, Look::kAccept, "Settings", 20)
          .button;
  // The two buttons share the right half, measured from the banner's centre line: settings spans
  // 14 to 126 and close 160 to 208, 12 short of the edge at 220. Tops of 14 and 18 centre them in
  // the height of 84.
  banner.CloseButton =
      Press(root, "CloseButton", {18.0f, {48.0f, 48.0f}, 184.0f}, Look::kSecondary, "X", 22).button;
  return banner;
}
} // namespace

// Each builder adds its objects under the canvas root, and GDPRUI goes on the root itself, which
// stays active while the screens under it are hidden.
GDPRUI& BuildGDPRCanvas(engine::Scene& scene)
{
  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "GDPRCanvas");
  // A match value of 0 scales by width alone: on a screen 1080 pixels wide one unit is 1.5 pixels,
  // so a window takes 990. The canvas height then varies with the screen's shape, and the tallest
  // window, at 1040 units, has to fit into it.
  canvas.SetReferenceResolution(kReferenceResolution, 0.0f);
  canvas.sortOrder = kSortOrder;
  Object& root = canvas.object();

  // Sibling order is drawing order: the banner lies below the screens.
  UISupportBannerGDPR& banner = BuildSupportBanner(root);
  UIInitialGDPR& initial = BuildInitialScreen(root);
  // This screen and the next are built hidden like the others, but GDPRUI has no field for them,
  // so their references are not kept.
  BuildLearnMoreScreen(root);
  BuildFirstConsentScreen(root);
  UIWarningGDPR& warning = BuildChoiceScreen<UIWarningGDPR>(
      root, "WarningScreen", "Are you sure?",
      "Without data sharing you still see ads, but they will not match your interests, and they "
      "earn the game less. You can change your mind at any time in the privacy settings.",
      "Continue without sharing", "Back");
  UIDidNotSharePanelGDPR& last = BuildChoiceScreen<UIDidNotSharePanelGDPR>(
      root, "LastScreen", "Your choice is saved",
      "We will not share data from this device for advertising. If you want to support the "
      "game later, allow it in the privacy settings.",
      "OK", "Privacy settings");
  UISettingsPanelGDPR& off = BuildSettingsPanelOff(root);
  UISettingsPanelGDPROn& on = BuildSettingsPanelOn(root);
  UIDeleteGDPR& remove = BuildDeletePanel(root);

  // Added after the screens so that the fields can be filled straight away, with nothing in
  // between that could use a half-filled dialog.
  auto& dialog = root.AddComponent<GDPRUI>();
  dialog.InitialScreen = &initial;
  dialog.WarningScreen = &warning;
  dialog.SupportBanner = &banner;
  dialog.LastScreen = &last;
  dialog.SettingsPanelOff = &off;
  dialog.SettingsPanelOn = &on;
  dialog.DeletePanel = &remove;
  // Runs the dialog's Awake now and not at a later step, which makes GDPRUI::Instance() valid for
  // the caller. It has to stay after the assignments above, so that Awake sees all the screens.
  scene.AwakePending();
  return dialog;
}

} // namespace vela
