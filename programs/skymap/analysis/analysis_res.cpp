// Resources of the imager's analysis maps: the frequency-time map's header line and axis names.
#include <platgui/resources.h>

namespace {

using namespace plat::res;

const StringDef kStrings[] = {
    {15009, "Time"},
    {15010, "%s, %s, Start frequency %sMHz, Baseline %d-%d, Max. val.: "},
    {15011, "Delay [%ss]"},
    {15012, "Fringe Rate [%sHz]"},
    {15013, "Frequency [%sHz]"},
};

}  // namespace

PLAT_RESOURCES(skymap_analysis, plat::res::ModuleKind::Library, {.strings = kStrings})
