// GBK conversion through Qt's ICU-backed string encoders, for the widgets
// (ToCp936, FromCp936) and for the framework's toolkit-free conversions.

#include "framework/qt/codepage_qt.h"

#include <cstddef>

#include <QStringDecoder>
#include <QStringEncoder>

#include "framework/codepage.h"

std::string ToCp936(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromCp936(const std::string& bytes) {
  QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Utf8ToCp936(std::string_view utf8) {
  return ToCp936(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Cp936ToUtf8(std::string_view bytes936) { return FromCp936(std::string(bytes936)).toStdString(); }

std::string LocalToCp936(std::string_view local) {
  return ToCp936(QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size())));
}
