// GBK conversion through Qt's ICU-backed string encoders.

#include "app/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

std::string ToCp936(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromCp936(const std::string& bytes) {
  QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string LocalToCp936(const std::string& local) {
  return ToCp936(QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size())));
}
