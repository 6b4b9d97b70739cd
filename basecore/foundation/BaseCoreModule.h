// The name under which basecore enters the module chain when it is loaded.
#pragma once

inline constexpr const char* BaseCoreModuleName = "basecore";
