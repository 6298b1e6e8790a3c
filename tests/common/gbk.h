#pragma once
// Test support: readable UTF-8 as code page 936 bytes, through the system's
// own conversion (iconv on Linux, the code page tables on Windows), so
// toolkit-free tests can state expected 936 texts in Chinese. CMake links
// the one for the target system.

#include <string>

// `utf8` as code page 936 (GBK); "" when it holds a character 936 lacks.
std::string Gbk(const char* utf8);
