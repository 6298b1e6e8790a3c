// CDialog's window under Win32: the template table turned into a
// DLGTEMPLATEEX at run time (one source for the layout), run by the dialog
// manager (DialogBoxIndirectParamW, or CreateDialogIndirectParamW for
// Create), and one dialog procedure that feeds control notifications,
// system-menu commands and the minimised paint to the CDialog.

#include "framework/win32/win32_backend.h"

#include <algorithm>


namespace {

// DLGTEMPLATEEX and DLGITEMTEMPLATEEX are variable-length records of WORDs.
class TemplateWriter {
 public:
  void Word(WORD w) { m_words.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Short(int v) { Word(static_cast<WORD>(static_cast<short>(v))); }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignDword() {
    if (m_words.size() % 2 != 0) Word(0);
  }
  std::vector<WORD> Take() { return std::move(m_words); }

 private:
  std::vector<WORD> m_words;
};

DWORD WindowStyle(unsigned style) {
  DWORD ws = DS_SETFONT;
  if (style & tpl::kWsCaption) ws |= WS_CAPTION;
  if (style & tpl::kWsSysMenu) ws |= WS_SYSMENU;
  if (style & tpl::kWsMinimizeBox) ws |= WS_MINIMIZEBOX;
  if (style & tpl::kWsModalFrame) ws |= DS_MODALFRAME;
  // Every dialog is a pop-up; hidden until shown or revealed.
  return ws | WS_POPUP;
}

struct ControlClass {
  WORD atom;            // predefined class, or 0 with `name`
  const wchar_t* name;
  DWORD style;
};

ControlClass ClassOf(const tpl::ControlTemplate& ctl) {
  const unsigned s = ctl.style;
  switch (ctl.kind) {
    case tpl::ControlKind::GroupBox: return {0x0080, nullptr, BS_GROUPBOX};
    case tpl::ControlKind::Button: return {0x0080, nullptr, DWORD((s & tpl::kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
    case tpl::ControlKind::Edit: {
      DWORD es = ES_LEFT;
      if (s & tpl::kReadOnly) es |= ES_READONLY;
      if (s & tpl::kUpperCase) es |= ES_UPPERCASE;
      if (s & tpl::kAutoHScroll) es |= ES_AUTOHSCROLL;
      return {0x0081, nullptr, es};
    }
    case tpl::ControlKind::Label: return {0x0082, nullptr, DWORD(SS_LEFT | ((s & tpl::kNoPrefix) ? SS_NOPREFIX : 0))};
    case tpl::ControlKind::Icon: return {0x0082, nullptr, SS_ICON};
    case tpl::ControlKind::ComboBox: {
      DWORD cbs = 0;
      if (s & tpl::kDropDownList) cbs |= CBS_DROPDOWNLIST;
      if (s & tpl::kSorted) cbs |= CBS_SORT;
      return {0x0085, nullptr, cbs};
    }
    case tpl::ControlKind::ListView: {
      // Owner data: the control keeps no rows of its own, so a full /16
      // (65,534 rows) costs little memory and inserts stay cheap.
      DWORD lvs = LVS_OWNERDATA;
      if (s & tpl::kReport) lvs |= LVS_REPORT;
      if (s & tpl::kSingleSel) lvs |= LVS_SINGLESEL;
      if (s & tpl::kLeft) lvs |= LVS_ALIGNLEFT;
      return {0, WC_LISTVIEWW, lvs};
    }
  }
  return {0x0082, nullptr, 0};
}

DWORD CommonStyle(unsigned s) {
  DWORD ws = WS_CHILD | WS_VISIBLE;
  if (s & tpl::kTabStop) ws |= WS_TABSTOP;
  if (s & tpl::kGroup) ws |= WS_GROUP;
  if (s & tpl::kDisabled) ws |= WS_DISABLED;
  if (s & tpl::kBorder) ws |= WS_BORDER;
  if (s & tpl::kVScroll) ws |= WS_VSCROLL;
  return ws;
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// LVN_GETDISPINFOW: a cell's text, copied into the control's buffer.
void ShowRowText(const DialogImpl::ListState* list, LVITEMW& item) {
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  item.pszText[0] = L'\0';
  const DialogImpl::ListRows* rows = list ? &list->rows : nullptr;
  if (!rows || item.iItem < 0 || static_cast<size_t>(item.iItem) >= rows->size()) return;
  const std::vector<std::string>& row = (*rows)[static_cast<size_t>(item.iItem)];
  if (item.iSubItem < 0 || static_cast<size_t>(item.iSubItem) >= row.size()) return;
  const std::wstring text = Wide936(row[static_cast<size_t>(item.iSubItem)]);
  const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax) - 1);
  text.copy(item.pszText, length);
  item.pszText[length] = L'\0';
}

// LVN_ODFINDITEMW, typing in the list: the next row whose first column
// starts with the typed text (or, without LVFI_PARTIAL, is it), from iStart
// on and round to the top when LVFI_WRAP asks; -1 for none.
LONG_PTR FindRow(const DialogImpl::ListState* list, const NMLVFINDITEMW& find) {
  const DialogImpl::ListRows* rows = list ? &list->rows : nullptr;
  if (!rows || rows->empty() || !(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return -1;
  const std::wstring wanted = find.lvfi.psz;
  const size_t count = rows->size();
  const size_t start = find.iStart >= 0 && static_cast<size_t>(find.iStart) < count ? static_cast<size_t>(find.iStart) : 0;
  const size_t span = (find.lvfi.flags & LVFI_WRAP) ? count : count - start;
  const bool partial = (find.lvfi.flags & LVFI_PARTIAL) != 0;
  for (size_t step = 0; step < span; ++step) {
    const size_t at = (start + step) % count;
    const std::wstring text = (*rows)[at].empty() ? std::wstring() : Wide936((*rows)[at][0]);
    if (partial && text.size() < wanted.size()) continue;
    const int compared = partial ? static_cast<int>(wanted.size()) : -1;
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(), compared, wanted.c_str(), -1) == CSTR_EQUAL)
      return static_cast<LONG_PTR>(at);
  }
  return -1;
}

}  // namespace

// ---- DialogImpl ----

std::vector<WORD> DialogImpl::BuildTemplate() const {
  TemplateWriter t;
  t.Word(1);       // dlgVer
  t.Word(0xFFFF);  // signature: the extended form
  t.Dword(0);      // helpID
  t.Dword((m_template.style & tpl::kWsAppWindow) ? WS_EX_APPWINDOW : 0);
  t.Dword(WindowStyle(m_template.style));
  t.Word(static_cast<WORD>(m_template.controls.size()));
  t.Short(0);
  t.Short(0);
  t.Short(m_template.cx);
  t.Short(m_template.cy);
  t.Word(0);  // no menu
  t.Word(0);  // the dialog class
  t.Text(Wide936(m_template.caption));
  t.Word(static_cast<WORD>(m_template.pointSize));
  t.Word(FW_NORMAL);
  t.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset 1
  t.Text(Wide936(m_template.fontFace));
  for (const tpl::ControlTemplate& ctl : m_template.controls) {
    t.AlignDword();
    const ControlClass cls = ClassOf(ctl);
    t.Dword(0);  // helpID
    t.Dword(0);  // exStyle
    t.Dword(CommonStyle(ctl.style) | cls.style);
    t.Short(ctl.x);
    t.Short(ctl.y);
    t.Short(ctl.cx);
    t.Short(ctl.cy);
    t.Dword(static_cast<DWORD>(ctl.id));  // IDC_STATIC is 0xFFFFFFFF
    if (cls.atom != 0) {
      t.Word(0xFFFF);
      t.Word(cls.atom);
    } else {
      t.Text(cls.name);
    }
    if (ctl.kind == tpl::ControlKind::Icon) {
      // The icon resource by number: the dialog manager loads it.
      t.Word(0xFFFF);
      t.Word(static_cast<WORD>(std::stoi(ctl.text)));
    } else {
      t.Text(Wide936(ctl.text));
    }
    t.Word(0);  // no creation data
  }
  return t.Take();
}

void DialogImpl::Attach(HWND hwnd) {
  m_hwnd = hwnd;
  m_owner->m_hWnd = ToHandle(hwnd);
  RECT units{0, 0, 4, 8};
  MapDialogRect(hwnd, &units);
  m_owner->m_units = {units.right, units.bottom};

  // The dialog manager makes the children in template order, first on top.
  ControlList& controls = m_owner->m_controls;
  controls.Clear();
  m_lists.clear();
  HWND child = GetWindow(hwnd, GW_CHILD);
  for (const tpl::ControlTemplate& ctl : m_template.controls) {
    if (!child) break;
    if (ctl.kind == tpl::ControlKind::ListView) {
      const DWORD fullRowGrid = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
      SendMessageW(child, LVM_SETEXTENDEDLISTVIEWSTYLE, fullRowGrid, fullRowGrid);
      m_lists[child];
    }
    controls.Add(ctl, ToHandle(child));
    child = GetWindow(child, GW_HWNDNEXT);
  }
}

void DialogImpl::SetToolTip(HWND control, const std::wstring& text) {
  if (!m_tooltip) {
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr,
                                Instance(), nullptr);
    // A maximum width makes the tooltip break its lines at "\n".
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 800);
  }
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = m_hwnd;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  m_tips.erase(control);
  if (text.empty()) return;
  std::wstring& kept = m_tips[control] = text;
  info.lpszText = kept.data();
  SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring DialogImpl::ToolTip(HWND control) const {
  const auto found = m_tips.find(control);
  return found == m_tips.end() ? std::wstring() : found->second;
}

DialogImpl::ListState* DialogImpl::ListOf(HWND list) {
  const auto found = m_lists.find(list);
  return found == m_lists.end() ? nullptr : &found->second;
}

DialogImpl* DialogImpl::FromWindow(HWND hwnd) {
  if (!hwnd || GetWindowLongPtrW(hwnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) return nullptr;
  return reinterpret_cast<DialogImpl*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR CALLBACK DialogImpl::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* impl = reinterpret_cast<DialogImpl*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    impl->Attach(hwnd);
    // TRUE: the dialog manager focuses the first tab stop.
    return impl->m_owner->InitDialog() ? TRUE : FALSE;
  }
  DialogImpl* impl = FromWindow(hwnd);
  if (!impl) return FALSE;
  CDialog* dlg = impl->m_owner;
  switch (msg) {
    case WM_COMMAND:
      // Control notifications, and IDOK / IDCANCEL from Enter, Escape and the close box.
      if (lParam != 0 || HIWORD(wParam) == 0) {
        dlg->OnCommand(static_cast<short>(LOWORD(wParam)), HIWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == LVN_GETDISPINFOW) {
        ShowRowText(impl->ListOf(header->hwndFrom), reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
        return TRUE;
      }
      if (header->code == LVN_ODFINDITEMW) {
        const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, FindRow(impl->ListOf(header->hwndFrom), *find));
        return TRUE;
      }
      if (header->code != LVN_ITEMCHANGED) return FALSE;
      // Only a change of the selected state; rows the program adds or
      // removes raise none.
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      const bool selectionChanged =
          (change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED);
      const DialogImpl::ListState* list = impl->ListOf(header->hwndFrom);
      if (selectionChanged && !(list && list->rowChanges > 0))
        dlg->OnCommand(static_cast<int>(header->idFrom), static_cast<int>(LVN_ITEMCHANGED));
      return TRUE;
    }
    case WM_SYSCOMMAND:
      dlg->OnSysCommand(static_cast<unsigned>(wParam), static_cast<long>(lParam));
      return TRUE;
    case WM_PAINT:
      if (!IsIconic(hwnd)) return FALSE;
      dlg->OnPaint();
      ValidateRect(hwnd, nullptr);  // an OnPaint that drew nothing still ends the request
      return TRUE;
    case WM_QUERYDRAGICON:
      // Returned directly, not through DWLP_MSGRESULT.
      return impl->m_iconId ? reinterpret_cast<INT_PTR>(LoadIconImage(impl->m_iconId, 32)) : FALSE;
    case WM_NCDESTROY:
      impl->m_hwnd = nullptr;
      impl->m_tooltip = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- CDialog ----

CDialog::CDialog(int templateId, CWnd* pParent) : m_template(&RegisteredTemplate(templateId)) {
  m_impl = std::make_unique<DialogImpl>(this, *m_template, pParent);
}

CDialog::~CDialog() {
  if (HWND hwnd = m_impl->Window()) {
    // Detached first: this object is half gone and takes no more notifications.
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    DestroyWindow(hwnd);
  }
}

bool CDialog::Create() {
  if (m_created) return true;
  m_created = true;
  EnsureUiThreadWindow();
  const std::vector<WORD> tmpl = m_impl->BuildTemplate();
  return CreateDialogIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()),
                                    m_impl->ParentWindow(), &DialogImpl::DialogProc,
                                    reinterpret_cast<LPARAM>(m_impl.get())) != nullptr;
}

int CDialog::DoModal() {
  EnsureUiThreadWindow();
  if (!m_created) {
    m_created = true;
    const std::vector<WORD> tmpl = m_impl->BuildTemplate();
    m_impl->m_boxModal = true;
    const INT_PTR result =
        DialogBoxIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), m_impl->ParentWindow(),
                                &DialogImpl::DialogProc, reinterpret_cast<LPARAM>(m_impl.get()));
    m_impl->m_boxModal = false;
    return static_cast<int>(result);
  }
  // Made by Create already: a modal loop of our own over the same window.
  const HWND hwnd = m_impl->Window();
  if (!hwnd) return IDCANCEL;
  const HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner) ::EnableWindow(owner, FALSE);
  ::ShowWindow(hwnd, SW_SHOW);
  m_impl->m_ownLoop = true;
  m_impl->m_ended = false;
  MSG msg;
  while (!m_impl->m_ended) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    if (!IsDialogMessageW(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  m_impl->m_ownLoop = false;
  if (owner) ::EnableWindow(owner, TRUE);
  ::ShowWindow(hwnd, SW_HIDE);
  return m_impl->m_result;
}

void CDialog::EndDialog(int result) {
  const HWND hwnd = m_impl->Window();
  if (!hwnd) return;
  if (m_impl->m_boxModal) {
    ::EndDialog(hwnd, result);
    return;
  }
  m_impl->m_result = result;
  m_impl->m_ended = true;
  if (!m_impl->m_ownLoop) ::ShowWindow(hwnd, SW_HIDE);
}

void CDialog::AppendSystemMenuItem(unsigned id, const std::string& text936) {
  const HMENU menu = GetSystemMenu(m_impl->Window(), FALSE);
  if (!menu) return;
  if (m_impl->m_menuItems++ == 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, id, Wide936(text936).c_str());
}

void CDialog::OnSysCommand(unsigned nID, long lParam) {
  // Minimise, restore, close, move and the menu itself: the system's own.
  DefWindowProcW(m_impl->Window(), WM_SYSCOMMAND, nID, lParam);
}

void CDialog::SetIcon(HICON icon) {
  m_impl->m_iconId = icon;
  const HWND hwnd = m_impl->Window();
  SendMessageW(hwnd, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconImage(icon, Win32SystemMetric(SM_CXICON))));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadIconImage(icon, Win32SystemMetric(SM_CXSMICON))));
}

void CDialog::AnimateWindow(int ms, unsigned flags) {
  const HWND hwnd = m_impl->Window();
  // AW_ACTIVATE: without it the window comes up inactive (so under Wine,
  // which shows it at once instead of animating).
  if (!::AnimateWindow(hwnd, static_cast<DWORD>(ms), flags | AW_ACTIVATE)) ::ShowWindow(hwnd, SW_SHOW);
}
