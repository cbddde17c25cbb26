// ekyc-demo-models --out DIR: writes the demo classifier models under
// DIR/models/.  Run by the build; the demo, the shots and the UI tests use the
// files for any model whose real file is absent.
#include <cstring>
#include <iostream>
#include <string>

#include "demo_models.h"

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
  }
  if (out.empty()) {
    std::cerr << "usage: ekyc-demo-models --out DIR\n";
    return 2;
  }
  std::string error;
  if (!ekyc::demo_models::writeAll(out, &error)) {
    std::cerr << "ekyc-demo-models: " << error << "\n";
    return 1;
  }
  return 0;
}
