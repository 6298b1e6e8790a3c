// The application's Qt side: the QApplication that CWinApp::Run makes, the
// program's name and path, the dialog font, its substitutions and base
// units, and the icon resource.

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>

#include "framework/app.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "res/version.h"

int CWinApp::Run(int& argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  app.setApplicationVersion(QString::fromUtf8(res::kVersionString));
  app.setWindowIcon(LoadIconResource(IDR_MAINFRAME));
  InitInstance();
  // Everything ran inside the modal dialog's loop; there is no other.
  return 0;
}

std::string AfxGetAppName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

std::string AfxGetAppPath936() { return ToCp936(QCoreApplication::applicationFilePath()); }

void InstallFontSubstitutions() {
  // fontconfig does not map the dialog font's Chinese name on Linux.
  QFont::insertSubstitutions(FromCp936(res::str::kDialogFont),
                             {"SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW",
                              "AR PL SungtiL GB", "Noto Serif CJK SC", "Source Han Serif SC"});
}

QFont DialogFont(const res::DialogTemplate& tmpl) {
  QFont font(FromCp936(tmpl.fontFace));
  // Points at 96 dots per inch, as the original's logical pixels.
  font.setPixelSize(MulDiv(tmpl.pointSize, 96, 72));
  return font;
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  return BaseUnitsFromMetrics(fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                              fm.height());
}

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitIconResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(icons);
    return true;
  }();
  (void)done;
}

QIcon LoadIconResource(int id) {
  InitIconResources();
  QIcon icon;
  if (id == IDR_MAINFRAME) {
    icon.addFile(":/res/icon128_16.png", QSize(16, 16));
    icon.addFile(":/res/icon128_32.png", QSize(32, 32));
  }
  return icon;
}
