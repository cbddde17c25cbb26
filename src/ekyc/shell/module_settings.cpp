#include "shell/module_settings.h"

namespace ekyc {

ModuleSettings& ModuleSettings::shared() {
  static ModuleSettings settings;
  return settings;
}

}  // namespace ekyc
