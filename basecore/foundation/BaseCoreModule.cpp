// Library start-up: loading basecore enters it into the module chain and unloading takes it out.
// Nothing else happens at load time: no thread, window, file or registry access.
#include "foundation/BaseCoreModule.h"

#include "platcore/modules.h"

namespace {
struct ModuleRegistration {
  ModuleRegistration() { plat::RegisterModule(BaseCoreModuleName); }
  ~ModuleRegistration() { plat::UnregisterModule(BaseCoreModuleName); }
};
const ModuleRegistration registration;
}  // namespace
