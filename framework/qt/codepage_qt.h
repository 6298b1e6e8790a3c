#pragma once
// The one conversion point between code page 936 bytes and the toolkit's
// strings. Every text the backend puts on or reads from a widget passes here.

#include <string>

#include <QString>

// Characters GBK cannot hold do not survive the trip.
std::string ToCp936(const QString& text);
// Byte sequences that are not GBK do not survive the trip either.
QString FromCp936(const std::string& bytes);
