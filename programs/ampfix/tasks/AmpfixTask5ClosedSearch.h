// Closed loops over the baselines of one averaged solution interval, at most three baselines long.
#pragma once
#include <zid/ABaseClosedSearch.h>

class AUVXTimeMeanArray;

class AmpfixTask5ClosedSearch : public ABaseClosedSearch {
public:
  explicit AmpfixTask5ClosedSearch(AUVXTimeMeanArray& mean) : m_mean(mean) { SetMaxLink(3); }

  int GetBaseLines() override;
  ABL GetBase(int i) override;

private:
  AUVXTimeMeanArray& m_mean;
};
