// The game's entry point: command line, then a headless or windowed run.
#include <iostream>

#include "apps/aerotrack/CommandLine.h"
#include "apps/aerotrack/GameApp.h"

int main(int argc, char** argv) {
  aerotrack::AppOptions opts;
  if (auto status = aerotrack::CommandLine::parse(argc, argv, opts, std::cout, std::cerr)) return *status;
  return aerotrack::GameApp(opts).run();
}
