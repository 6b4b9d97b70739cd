// The colour map of a float matrix shown in the CLEAN dialog's panes.
#pragma once
#include <axes/ABMapGraph.h>

class AMemColor : public AColorsGraph {
public:
  AMemColor(ABAxis* axis, int childFlag) : AColorsGraph(axis, childFlag) {}
  ~AMemColor() override;
};
