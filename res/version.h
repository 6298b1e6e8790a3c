#pragma once
// The version record: file and product version 1.5.0 (version strings "1.5"),
// description and product name, internal and original file name, language
// Chinese (PRC) in code page 936. CMake's project() carries the same number.

namespace res {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 5;
constexpr int kVersionPatch = 0;
constexpr const char* kVersionString = "1.5";
constexpr const char* kFileVersion = "1.5.0.0";
constexpr const char* kProductName = "Marisell";
constexpr const char* kFileDescription = "Marisell";
constexpr const char* kInternalName = "Tolvane.exe";
constexpr const char* kOriginalFileName = "Tolvane.exe";
constexpr unsigned kLanguage = 0x0804;  // Chinese (PRC)
constexpr unsigned kCodePage = 936;

}  // namespace res
