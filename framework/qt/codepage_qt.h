#pragma once
// The one conversion point between code page 936 bytes and the toolkit's
// strings. Every text the backend puts on or reads from a widget passes here.

#include <string>

#include <QString>

// Each character GBK cannot hold becomes one '?'.
std::string ToCp936(const QString& text);
// Each byte that starts no GBK character becomes U+FFFD.
QString FromCp936(const std::string& bytes);
