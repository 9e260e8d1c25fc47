// The ordered start-up and shut-down table. Every module (a folder's
// registrations, global lists, caches, hidden windows) contributes one step;
// the program and each test program run the steps in order at start and in
// reverse at the end. Nothing registers itself from a static initialiser.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct TModuleStep {
  std::string Name;
  void (*Initialize)() = nullptr;
  void (*Finalize)() = nullptr;
};

// The platform's own step; Startup runs it first.
const TModuleStep& PlatformModule();

// Runs the platform's step, then `modules` in order. Raises
// EInvalidOperation when already started.
void Startup(std::initializer_list<TModuleStep> modules = {});
void Startup(const std::vector<TModuleStep>& modules);
// Finalises the started modules in reverse order; a failing step does not
// stop the others. Safe to call when not started.
void Shutdown();
bool IsStarted();
