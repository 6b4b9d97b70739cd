// Texts of skymap's CLEAN commands.
#include <platgui/resources.h>

#include "clean/ACleanRestore.h"

namespace {

const plat::res::StringDef kStrings[] = {
    {IDS_SAVE_CLEAN_RESULT, "Do you want save CLEAN result?"},
};

}  // namespace

PLAT_RESOURCES(skymap_clean, plat::res::ModuleKind::Library, {.strings = kStrings})
