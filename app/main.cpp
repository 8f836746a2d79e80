/*
 * Hands the converted command line to App::Main, whose result becomes the exit code.
 */
#include "app/App.h"
#include "app/CommandLine.h"

int main(int _Argc, char** _Argv) { return app::App::Main(app::CommandLine::ToArgs(_Argc, _Argv)); }
