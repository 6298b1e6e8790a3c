#pragma once
// What the Qt backend offers beyond the framework API, for the program's
// Qt bootstrap and for tests that drive or inspect real widgets: the
// dialog font and its substitutions, icons, and the widget behind a CWnd.
// Only framework/qt/ and tests include this header.

#include <QFont>
#include <QIcon>

#include "framework/dialog_template.h"
#include "framework/geometry.h"

class CDialog;
class CWnd;
class QDialog;
class QWidget;

// Maps Windows' Song font "宋体" to Song-style CJK fonts that may be installed.
void InstallFontSubstitutions();
// The font a template asks for, at its pixel size for 96 dots per inch.
QFont DialogFont(const tpl::DialogTemplate& tmpl);
BaseUnits DialogBaseUnits(const QFont& font);
// Icon resource `id` in its 16 and 32 pixel images; empty when the program has none.
QIcon LoadIconResource(int id);

// The widget behind a window handle, and back.
QWidget* QtWidget(const CWnd* wnd);
QDialog* QtDialog(const CDialog* dlg);
struct WindowHandle;
inline QWidget* FromHandle(WindowHandle* h) { return reinterpret_cast<QWidget*>(h); }
inline WindowHandle* ToHandle(QWidget* w) { return reinterpret_cast<WindowHandle*>(w); }
