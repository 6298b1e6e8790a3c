#pragma once
// The main window (template 102): its members in the order the rest of the
// program knows them, the data exchange, the event table's handlers and the
// one host-list operation every producer of rows uses. The handlers of each
// control group have a file of their own beside this one in app/:
// wake_group.cpp (MAC fields, row pick, Wake), adapter_panel.cpp and
// probe_button.cpp (adapter panel, Probe), list_commands.cpp (Clear, Save,
// Load). Whatever the window asks of the system goes through the
// platform::System it is given.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/afxwin.h"
#include "platform/adapters.h"
#include "platform/system.h"
// The IDs of template 102's controls, by which users of the window reach them.
#include "res/resource.h"

// What whoever makes the window decides for it.
struct WindowOptions {
  // The 800 ms reveal as the window opens; tests turn it off so the window
  // is whole at once.
  bool revealAnimated = true;
  // Why start-up could not open the raw ARP socket ("call: reason", in the
  // locale's encoding); empty when it could. The Probe button's tooltip
  // says it: a user who starts the program from the desktop sees no stderr.
  std::string arpFallbackReason;
};

class CTolvaneDlg : public CDialog {
 public:
  // `system` must outlive the window and its sweep.
  explicit CTolvaneDlg(platform::System& system, WindowOptions options = {}, CWnd* pParent = nullptr);
  ~CTolvaneDlg() override;

  // Puts a row at the top: address in column 0, then mac in column 1.
  // UI thread only; the sweep goes through RunOnUiThread.
  void AddHostRow(const std::string& address, const std::string& mac);
  // The same at index `row` (0 is the top), where the sweep keeps address order.
  void InsertHostRow(int row, const std::string& address, const std::string& mac);
  CListCtrl* HostList() { return m_hostList; }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Stops the sweep before the window goes, whichever way it closes
  // (Escape, Exit, the close box: all end here).
  void EndDialog(int result) override;

  // Window events (this file's own).
  void OnSysCommand(unsigned nID, long lParam) override;
  void OnPaint() override;

  // Adapter panel (adapter_panel.cpp).
  void StartAdapterPanel();
  void OnSelchangeAdapter();
  void OnSelchangeAddress();
  // Subnet sweep (probe_button.cpp).
  void OnProbe();
  // The Probe button's tooltip: the ARP engine in use; for the slower one,
  // why, and the command that enables the fast sweep. A user who starts the
  // program from the desktop never sees the start-up note on stderr.
  void ShowProbeEngine();
  // Wake group (wake_group.cpp); k = 1..6 names the field.
  void OnChangeMacField(int k);
  void OnItemchangedHostList();
  void OnWake();
  // List commands (list_commands.cpp).
  void OnClearList();
  void OnSaveList();
  void OnLoadList();
  // During a sweep: shows the busy message and returns true, and the
  // command must do nothing more (probe_button.cpp).
  bool RefuseWhileProbing();

  std::unique_ptr<platform::AdapterList> m_pAdapterInfo;
  const platform::AdapterInfo* m_pCurAdapter = nullptr;
  HICON m_hIcon;
  CComboBox* m_adapterBox = nullptr;
  CComboBox* m_addressBox = nullptr;
  CEdit* m_descriptionField = nullptr;
  CEdit* m_macField = nullptr;
  CEdit* m_typeField = nullptr;
  CEdit* m_maskField = nullptr;
  CListCtrl* m_hostList = nullptr;
  std::string m_strMac1;
  std::string m_strMac2;
  std::string m_strMac3;
  std::string m_strMac4;
  std::string m_strMac5;
  std::string m_strMac6;
  CButton* m_saveButton = nullptr;
  CButton* m_loadButton = nullptr;
  WorkerThread m_probeThread;

 protected:
  bool OnEvent(int id, int code) override;  // app/tolvane_dlg_events.cpp

 private:
  platform::System& m_system;
  const WindowOptions m_options;

  void Reveal();
  void StopProbe();
};
