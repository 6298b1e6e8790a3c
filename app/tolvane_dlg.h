#pragma once
// The main window (template 102): its members in the order the rest of the
// program knows them, the data exchange, the event table's handlers and the
// one host-list operation every producer of rows uses. The handlers of each
// control group are defined in the folder of the subsystem that owns them:
// wake/ (MAC fields, row pick, Wake), discovery/ (adapter panel, Probe),
// hostlist/ (Clear, Save, Load).

#include <cstdint>
#include <memory>
#include <string>

#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include "app/controls.h"
#include "app/framework.h"
#include "platform/adapters.h"

class CTolvaneDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CTolvaneDlg(QWidget* parent = nullptr);
  ~CTolvaneDlg() override;

  // Puts a row at the top: address in column 0, then mac in column 1.
  // UI thread only; the sweep goes through RunOnUiThread.
  void AddHostRow(const std::string& address, const std::string& mac);
  // The same at index `row` (0 is the top), where the sweep keeps address order.
  void InsertHostRow(int row, const std::string& address, const std::string& mac);
  CListCtrl* HostList() { return m_hostList; }

  // Tests turn the 800 ms reveal off so the window is whole at once.
  static void SetRevealAnimated(bool animated);

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Window events (this file's own).
  void OnSysCommand(unsigned nID, long lParam);
  void OnPaint();
  QIcon OnQueryDragIcon();

  // Adapter panel (discovery/adapter_panel.cpp).
  void StartAdapterPanel();
  void OnSelchangeAdapter();
  void OnSelchangeAddress();
  // Subnet sweep (discovery/probe_command.cpp).
  void OnProbe();
  // The Probe button's tooltip: the ARP engine in use; for the slower one,
  // why, and the command that enables the fast sweep. A user who starts the
  // program from the desktop never sees the start-up note on stderr.
  void ShowProbeEngine();
  // Wake group (wake/wake_group.cpp); k = 1..6 names the field.
  void OnChangeMacField(int k);
  void OnItemchangedHostList();
  void OnWake();
  // List commands (hostlist/list_commands.cpp).
  void OnClearList();
  void OnSaveList();
  void OnLoadList();

  std::unique_ptr<platform::AdapterList> m_pAdapterInfo;
  const platform::AdapterInfo* m_pCurAdapter = nullptr;
  uint32_t m_ulAdapterInfoSize = 0;
  QIcon m_hIcon;
  CComboBox* m_adapterBox = nullptr;
  CComboBox* m_addressBox = nullptr;
  QLineEdit* m_descriptionField = nullptr;
  QLineEdit* m_macField = nullptr;
  QLineEdit* m_typeField = nullptr;
  QLineEdit* m_maskField = nullptr;
  CListCtrl* m_hostList = nullptr;
  std::string m_strMac1;
  std::string m_strMac2;
  std::string m_strMac3;
  std::string m_strMac4;
  std::string m_strMac5;
  std::string m_strMac6;
  QPushButton* m_saveButton = nullptr;
  QPushButton* m_loadButton = nullptr;
  WorkerThread m_probeThread;

  // Stops the sweep before the window goes, whichever way it closes
  // (Escape, Exit, the close box: all end here through EndDialog).
  void done(int r) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ConnectEventTable();  // app/tolvane_dlg_events.cpp
  void Reveal();
  void StopProbe();
};
