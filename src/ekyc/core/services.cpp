/*
 * Builds the services object from settings and checked platform parts, then makes it current. The
 * process-wide pointer works like a stack: each object remembers the one it replaced and restores
 * it when destroyed.
 */
#include "core/services.h"

#include <cassert>
#include <stdexcept>

#include "shell/state_registry.h"

namespace ekyc {
namespace {
Services* g_current = nullptr;

PlatformParts checked(PlatformParts parts) {
  if (!parts.complete()) throw std::invalid_argument("services built without every platform part");
  return parts;
}
}  // namespace

Services::Services(ModuleSettings settings, PlatformParts parts)
    : settings_(std::move(settings)), parts_(checked(std::move(parts))), notices_(*parts_.scheduler) {
  // Built in the body because both take *this, whose other members are all ready by then.
  config_ = std::make_unique<AppConfig>(*this);
  states_ = std::make_unique<StateRegistry>(*this);
  previous_ = g_current;
  g_current = this;
}

Services::~Services() {
  // State objects go first: they may still talk to the parts below.
  states_.reset();
  if (g_current == this) g_current = previous_;
}

Services& Services::current() {
  assert(g_current && "no services object: build one (ModuleRoot, TestServices) first");
  // The assert stops debug builds; release builds throw instead.
  if (!g_current) throw std::logic_error("no services object");
  return *g_current;
}

Services* Services::currentOrNull() { return g_current; }

}  // namespace ekyc
