/*
 * Defines the colour map's virtual destructor out of line, with default behaviour.
 */
#include "clean/AMemColor.h"

AMemColor::~AMemColor() = default;
