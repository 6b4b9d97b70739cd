// The chain of loaded modules (the program and its libraries, in load order) that look-ups walk.
// A library adds itself with one call when it is loaded and takes itself out when it is unloaded.
#pragma once
#include <string>
#include <vector>

namespace plat {
int RegisterModule(const char* name);    // 1; 0 for a null or empty name, or one already in the chain
int UnregisterModule(const char* name);  // 1 when the name was in the chain
int IsModuleRegistered(const char* name);
std::vector<std::string> ModuleChain();  // in registration order
}  // namespace plat
