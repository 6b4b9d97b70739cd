// Resources of skymap's visibility views: their axis and header texts.
#include <platgui/resources.h>

namespace {

using namespace plat::res;

const StringDef kStrings[] = {
    {15005, "Source: %s at %sMHz, %s\nBaselines: %s"},
    {15007, "Radius"},
    {15008, "Time"},
    {15009, "Time"},
};

}  // namespace

PLAT_RESOURCES(skymap_uv, plat::res::ModuleKind::Library, {.strings = kStrings})
