#pragma once
// The program's resources handed to the framework: templates 100 and 102,
// the message box buttons in the program's language, the version and icon
// 128. Every program that shows the window calls this once at the start of
// its main, before any window exists, as an executable carries its
// resources with it.

void RegisterAppResources();
