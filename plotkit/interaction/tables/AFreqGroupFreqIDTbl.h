// The setup table of the frequency group editor: tells the editor's group table which setup is current and
// whether it is marked.
#pragma once
#include "interaction/tables/AFreqIDTbl.h"

class AFreqGroupFreqIDTbl : public AFreqIDTbl {
public:
  void SendChangeFreqID(int index) override;
  void SendChangeState(int marked) override;
};
