// The widgets' texts through the text module's code page 936 converter:
// Qt's strings as UTF-8 and back are Qt's, the 936 part is text/'s, so the
// window and the command line convert alike.

#include "framework/qt/codepage_qt.h"

#include <cstddef>
#include <string_view>

#include <QByteArray>

#include "text/cp936.h"

std::string ToCp936(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp936(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString FromCp936(const std::string& bytes) {
  const std::string utf8 = Cp936ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
