#pragma once
// Start-up, in order: run time, application object, menu bar and handlers, event loop.

// The start-up driver: returns the event loop's exit code.
int Main(int& argc, char** argv);
// Everything before the toolkit's initialisation; tests run it to get the program's objects
// without entering the event loop.
void EarlyStartup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();
