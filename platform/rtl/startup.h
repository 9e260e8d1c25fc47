// The ordered start-up and shut-down table. Every module (a layer's or a
// folder's registrations, global lists, caches, hidden windows) contributes
// one step; the program and each test program run the steps in order at
// start and in reverse at the end. Nothing registers itself from a static
// initialiser.
//
// The runner lives here, at the bottom, and knows no layer above it: each
// layer offers its own step (ClassesModule, GraphicsModule, DbModule,
// ControlsModule) and programs usually start them all through Startup in
// platform/controls/platformstartup.h.
#pragma once

#include <string>
#include <vector>

struct TModuleStep {
  std::string Name;
  void (*Initialize)() = nullptr;
  void (*Finalize)() = nullptr;
};

// The runtime's own step; RunModules runs it first.
const TModuleStep& RtlModule();

// Runs the runtime's step, then `modules` in order. A step that fails stops
// the start: the steps already run are finalised in reverse and the failure
// is raised again. Raises EInvalidOperation when already started.
void RunModules(const std::vector<TModuleStep>& modules);
// Finalises the started modules in reverse order; a failing step does not
// stop the others. Safe to call when not started.
void Shutdown();
bool IsStarted();
