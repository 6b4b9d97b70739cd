/*
 * Clears the fixed text fields to empty strings and sets the starting values, "AZEL" as mount and
 * -1 in par[7].
 */
#include "config/AfxConfTlscItem.h"

#include <cstring>

AfxConfTlscItem::AfxConfTlscItem() {
  std::memset(name, 0, sizeof name);
  std::memset(iamName, 0, sizeof iamName);
  for (double& p : par) p = 0;
  par[7] = -1.0;
  std::memset(mount, 0, sizeof mount);
  std::strcpy(mount, "AZEL");
  for (char* f : {pathVar, polyFile, polyGround, delayFile, polyPhase, orbFile, doppFile}) std::memset(f, 0, 256);
}
