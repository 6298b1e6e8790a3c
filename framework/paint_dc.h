#pragma once
// CPaintDC: painting a window from its OnPaint, with the two operations the
// minimised window needs. Lives for one OnPaint call.

#include <memory>

#include "framework/types.h"

class CWnd;
class PaintImpl;

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Fills the client area with the window's background colour.
  void EraseBackground();
  // Draws the icon at its SM_CXICON x SM_CYICON size.
  void DrawIcon(int x, int y, HICON icon);

 private:
  std::unique_ptr<PaintImpl> m_impl;
};

int GetSystemMetrics(int index);
