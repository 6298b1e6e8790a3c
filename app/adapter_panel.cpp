// Adapter panel handlers: the adapter box (1001) and the address box (1004)
// with the description, MAC, type and mask fields. The adapter list is read
// once when the window starts and kept for the whole run; the address box and
// the mask field always belong to the current adapter, since the sweep takes
// its subnet from them. Each item of both boxes keeps the index of its entry:
// a name code page 936 cannot hold ("ñ0" shows as "?0") or an address shown
// twice still leads to its own adapter or mask. The list comes from the
// window's system; its names and descriptions are UTF-8 and the panel
// makes them code page 936, the only conversion they go through.

#include <cstdint>

#include "app/adapter_view.h"
#include "app/tolvane_dlg.h"
#include "discovery/adapter_choice.h"
#include "discovery/mac_text.h"
#include "text/cp936.h"

void CTolvaneDlg::StartAdapterPanel() {
  m_pAdapterInfo = std::make_unique<platform::AdapterList>();
  platform::Status status = m_system.ReadAdapters(*m_pAdapterInfo);
  // No adapter at all counts as a failed list, as it does on Windows. Neither
  // is worth a message: the disabled box says it.
  if (!status.ok() || m_pAdapterInfo->empty()) {
    m_pAdapterInfo->clear();
    m_adapterBox->EnableWindow(false);
  } else {
    for (size_t i = 0; i < m_pAdapterInfo->size(); ++i) {
      const int row = m_adapterBox->AddString(Utf8ToCp936((*m_pAdapterInfo)[i].name));
      m_adapterBox->SetItemData(row, i);
    }
  }
  // The adapter the command line also takes first, by the one rule, wherever
  // the toolkit's own sort put it.
  int first = 0;
  if (const platform::AdapterInfo* chosen = discovery::FirstListed(*m_pAdapterInfo).adapter) {
    const uintptr_t wanted = static_cast<uintptr_t>(chosen - m_pAdapterInfo->data());
    for (int row = 0; row < m_adapterBox->GetCount(); ++row)
      if (m_adapterBox->GetItemData(row) == wanted) first = row;
  }
  m_adapterBox->SetCurSel(first);
  OnSelchangeAdapter();
}

void CTolvaneDlg::OnSelchangeAdapter() {
  const uintptr_t chosen = m_adapterBox->GetItemData(m_adapterBox->GetCurSel());
  m_pCurAdapter = m_pAdapterInfo && chosen < m_pAdapterInfo->size() ? &(*m_pAdapterInfo)[chosen] : nullptr;
  if (m_pCurAdapter == nullptr) {
    // Nothing may stay on show that a sweep could take for this adapter's subnet.
    m_descriptionField->SetWindowText("");
    m_macField->SetWindowText("");
    m_typeField->SetWindowText("");
    m_addressBox->ResetContent();
    m_maskField->SetWindowText("");
    return;
  }

  m_descriptionField->SetWindowText(Utf8ToCp936(m_pCurAdapter->description));
  m_macField->SetWindowText(discovery::FormatMacText(m_pCurAdapter->mac));

  m_addressBox->ResetContent();
  const std::vector<platform::AdapterAddress>& entries = m_pCurAdapter->addresses;
  for (size_t i = 0; i < entries.size(); ++i) {
    int row = m_addressBox->AddString(entries[i].address);
    // The same address can be on an adapter twice with different masks.
    m_addressBox->SetItemData(row, i);
  }

  if (const char* typeName = app::AdapterTypeName(m_pCurAdapter->type)) m_typeField->SetWindowText(typeName);

  m_addressBox->SetCurSel(0);
  OnSelchangeAddress();
}

void CTolvaneDlg::OnSelchangeAddress() {
  std::string address = m_addressBox->GetWindowText();
  m_maskField->SetWindowText("");
  if (m_pCurAdapter == nullptr) return;

  const platform::AdapterAddress* entry = nullptr;
  const uintptr_t i = m_addressBox->GetItemData(m_addressBox->GetCurSel());
  if (i < m_pCurAdapter->addresses.size() && m_pCurAdapter->addresses[i].address == address) {
    entry = &m_pCurAdapter->addresses[i];
  } else {
    entry = app::FindAddress(*m_pCurAdapter, address);
  }
  if (entry != nullptr) m_maskField->SetWindowText(entry->mask);
}
