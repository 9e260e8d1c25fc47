// Fuzzes the text form resource: conversion of the text to the binary form
// and reading it into a form of the standard controls, seeded with the
// project's forms. A read must end with the form it filled, or with a
// platform exception and nothing of it left behind; what was read must
// write back.
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/fuzz/formfuzzing.h"
#include "platform/testing/fuzzing.h"

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "textform";
  target.Dictionary = FormDictionary();
  target.Run = [](const std::string& input) {
    ReadIntoFreshForm([&](TComponent* form) {
      ReadComponentText(input, form);
      WriteComponentText(form);
    });
  };
  return FuzzMain(argc, argv, target);
}
