// The application's Qt side: the QApplication that CWinApp::Run makes, the
// program's name and path, the dialog font, its substitutions and base
// units, and icon resources.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include "framework/app.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "framework/resources.h"

int CWinApp::Run(int& argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const AppResources& resources = AfxResources();
  app.setApplicationVersion(QString::fromUtf8(resources.version));
  if (resources.appIcon != 0) app.setWindowIcon(LoadIconResource(resources.appIcon));
  InitInstance();
  // Everything ran inside the modal dialog's loop; there is no other.
  return 0;
}

std::string AfxGetAppName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

std::string AfxGetAppPath936() { return ToCp936(QCoreApplication::applicationFilePath()); }

void InstallFontSubstitutions() {
  // fontconfig does not map the Chinese name of Windows' Song font on Linux.
  QFont::insertSubstitutions(QString::fromUtf8("宋体"),
                             {"SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW",
                              "AR PL SungtiL GB", "Noto Serif CJK SC", "Source Han Serif SC"});
}

QFont DialogFont(const tpl::DialogTemplate& tmpl) {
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

// Icon resource N: the images ":/icons/N-16.png" and ":/icons/N-32.png" of
// the program's Qt resources, as a Windows program's resources hold icon N.
QIcon LoadIconResource(int id) {
  QIcon icon;
  for (const int size : {16, 32}) {
    const QString file = QStringLiteral(":/icons/%1-%2.png").arg(id).arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}
