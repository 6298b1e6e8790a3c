// The data of templates 100 and 102 and of the string table. Rows are in
// template order; that order is the tab order and the stacking order. The
// texts are res/strings.txt's, as code page 936 bytes.

#include "res/templates.h"

#include <iterator>

#include "framework/types.h"
#include "res/resource.h"
#include "res/strings936.h"

namespace res {
namespace {

using namespace tpl;
using K = ControlKind;

constexpr unsigned kLabel = kLeft | kGroup;
constexpr unsigned kInfoEdit = kReadOnly | kAutoHScroll | kBorder | kTabStop;
constexpr unsigned kList = kDropDownList | kSorted | kVScroll | kTabStop;
constexpr unsigned kMacEdit = kUpperCase | kAutoHScroll | kBorder | kTabStop;

constexpr ControlTemplate kMainControls[] = {
    {IDC_STATIC, K::GroupBox, str::kHostsGroup, 15, 11, 182, 274, 0},
    {IDC_HOST_LIST, K::ListView, "", 28, 23, 154, 250, kReport | kSingleSel | kLeft | kBorder | kTabStop},
    {IDC_STATIC, K::GroupBox, str::kAdapterInfoGroup, 205, 11, 216, 137, 0},
    {IDC_STATIC, K::Label, str::kAdapterLabel, 216, 32, 17, 8, kLabel},
    {IDC_ADAPTER, K::ComboBox, "", 240, 28, 168, 58, kList},
    {IDC_STATIC, K::Label, str::kDescriptionLabel, 216, 54, 17, 8, kLabel},
    {IDC_DESCRIPTION, K::Edit, "", 241, 51, 168, 12, kInfoEdit},
    {IDC_STATIC, K::Label, str::kMacLabel, 216, 77, 13, 8, kLabel},
    {IDC_MAC, K::Edit, "", 241, 74, 168, 12, kInfoEdit},
    {IDC_STATIC, K::Label, str::kTypeLabel, 216, 100, 17, 8, kLabel},
    {IDC_TYPE, K::Edit, "", 241, 97, 168, 12, kInfoEdit},
    {IDC_STATIC, K::Label, str::kAddressLabel, 216, 122, 13, 8, kLabel},
    {IDC_ADDRESS, K::ComboBox, "", 241, 120, 78, 66, kList},
    {IDC_STATIC, K::Label, str::kMaskLabel, 323, 123, 17, 8, kLabel},
    {IDC_MASK, K::Edit, "", 342, 121, 66, 12, kInfoEdit},
    {IDC_STATIC, K::GroupBox, str::kCommandsGroup, 205, 159, 216, 51, 0},
    {IDC_PROBE, K::Button, str::kProbeButton, 248, 170, 50, 13, kTabStop},
    {IDC_CLEAR_LIST, K::Button, str::kClearListButton, 330, 170, 50, 13, kTabStop},
    {IDC_SAVE_LIST, K::Button, str::kSaveListButton, 248, 191, 50, 13, kTabStop},
    {IDC_LOAD_LIST, K::Button, str::kLoadListButton, 330, 191, 50, 13, kTabStop},
    {IDC_STATIC, K::GroupBox, str::kWakeGroup, 205, 222, 216, 63, 0},
    {IDC_STATIC, K::Label, str::kMacLabel, 235, 242, 13, 8, kLabel},
    {IDC_MAC1, K::Edit, "", 256, 239, 13, 14, kMacEdit},
    {IDC_MAC2, K::Edit, "", 281, 239, 13, 14, kMacEdit},
    {IDC_MAC3, K::Edit, "", 305, 239, 13, 14, kMacEdit},
    {IDC_MAC4, K::Edit, "", 329, 239, 13, 14, kMacEdit},
    {IDC_MAC5, K::Edit, "", 352, 239, 13, 14, kMacEdit},
    {IDC_MAC6, K::Edit, "", 376, 239, 13, 14, kMacEdit},
    {IDC_WAKE, K::Button, str::kWakeButton, 248, 260, 50, 13, kDefault | kGroup | kTabStop},
    {IDCANCEL, K::Button, str::kExitButton, 330, 260, 50, 13, 0},
    {IDC_STATIC, K::Label, str::kMacDash, 273, 243, 8, 8, kLabel},
    {IDC_STATIC, K::Label, str::kMacDash, 297, 243, 8, 8, kLabel},
    {IDC_STATIC, K::Label, str::kMacDash, 321, 243, 8, 8, kLabel},
    {IDC_STATIC, K::Label, str::kMacDash, 344, 243, 8, 8, kLabel},
    {IDC_STATIC, K::Label, str::kMacDash, 367, 243, 8, 8, kLabel},
};
static_assert(std::size(kMainControls) == 35);

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, K::Icon, "128", 11, 21, 20, 20, 0},
    {IDC_STATIC, K::Label, str::kAboutVersion, 40, 11, 117, 8, kLeft | kGroup | kNoPrefix},
    {IDC_STATIC, K::Label, str::kAboutText, 39, 24, 139, 24, kLeft | kGroup | kWordWrap},
    {IDOK, K::Button, str::kAboutOk, 184, 7, 50, 16, kDefault | kGroup | kTabStop},
    // The contact line names no person, address or link on purpose.
    {IDC_STATIC, K::Label, str::kAboutContact, 197, 52, 37, 8, kLeft | kGroup | kDisabled},
};
static_assert(std::size(kAboutControls) == 5);

constexpr DialogTemplate kDialogs[] = {
    {IDD_TOLVANE_DIALOG, str::kMainCaption, 439, 302, str::kDialogFont, 9,
     kWsCaption | kWsSysMenu | kWsMinimizeBox | kWsModalFrame | kWsAppWindow, kMainControls},
    {IDD_ABOUTBOX, str::kAboutCaption, 241, 67, str::kDialogFont, 9,
     kWsPopup | kWsCaption | kWsSysMenu | kWsModalFrame, kAboutControls},
};

}  // namespace

std::span<const DialogTemplate> DialogTemplates() { return kDialogs; }

std::string_view LoadStringResource(int id) {
  if (id == IDS_ABOUTBOX) return str::kAboutMenuItem;
  return {};
}

}  // namespace res
