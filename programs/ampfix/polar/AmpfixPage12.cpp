/*
 * Binds the shared calibrator page to its template and task kind.
 */
#include "polar/AmpfixPage12.h"

#include "res/resource.h"

AmpfixPage12::AmpfixPage12() : AmpfixCalibratorPage(IDD_PAGE12, 12) {}
