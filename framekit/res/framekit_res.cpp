// Resources of framekit shared by its parts. Each part (frames, print, tree) keeps its own tables in its
// own file of this folder, registered as a module of its own.
#include <platgui/resources.h>

PLAT_RESOURCES(framekit, plat::res::ModuleKind::Library, {})
