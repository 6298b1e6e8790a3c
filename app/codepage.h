#pragma once
// Code page 936 (GBK) at the widget boundary: texts with byte semantics are
// std::string holding GBK bytes inside the program and QString on widgets.

#include <string>

#include <QString>

// Characters GBK cannot hold do not survive the trip.
std::string ToCp936(const QString& text);
// Byte sequences that are not GBK do not survive the trip either.
QString FromCp936(const std::string& bytes);
// A system text (an error reason, a file name) in the locale's encoding.
std::string LocalToCp936(const std::string& local);
