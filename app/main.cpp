// Entry point: hands the process to the application object.

#include "app/tolvane_app.h"

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
