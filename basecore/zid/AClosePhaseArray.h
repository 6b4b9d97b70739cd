// Closure phases of the selected triangles, interval by interval, observed and model series.
#pragma once
#include "foundation/AArray.h"
#include "zid/A3Tlscs.h"

class AUVXTimeMeanArray;

// One triangle's series. The observed and model phases stand beside the shared ascending time
// list, so a value always pairs with its own time; a series may have gaps.
class AClosePhaseItem {
public:
  AClosePhaseItem();
  explicit AClosePhaseItem(const A3TlscsItem& key);
  AClosePhaseItem(const AClosePhaseItem& o) = default;
  AClosePhaseItem& operator=(const AClosePhaseItem& o) = default;

  // which non-zero: observed, 0: model. A value at a known time replaces the one held there.
  void AddValue(double phase, double time, int which);
  // 1 and the index of the time (exact), else 0 and the insertion index.
  int HasTime(double time, int& index) const;

  const A3TlscsItem& GetKey() const { return m_Key; }
  // Times of all values of both series, ascending.
  int count() const { return m_Values.count(); }
  double Time(int i) const { return m_Values(i).time; }
  // 1 and the phase when the series has a value at time i.
  int GetValue(int i, int which, double& phase) const;
  // The values of one series with their times, in time order; their number.
  int GetSeries(int which, AArray<double>& times, AArray<double>& phases) const;
  // Values held by one series.
  int Values(int which) const;

protected:
  struct Entry {
    double time;
    double phase;  // observed
    double model;
    char hasPhase;
    char hasModel;
  };

  A3TlscsItem m_Key;
  AArray<Entry> m_Values;  // ascending time
};

class AClosePhaseArray : public APtrArray<AClosePhaseItem*> {
public:
  AClosePhaseArray();
  // triangles: not owned.
  AClosePhaseArray(int reference, A3Tlscs* triangles);
  AClosePhaseArray(const AClosePhaseArray&) = delete;
  AClosePhaseArray& operator=(const AClosePhaseArray&) = delete;

  int GetTlscID() const { return m_Tlsc; }
  void SetTlscID(int reference) { m_Tlsc = reference; }
  A3Tlscs* Get3Tlscs() const { return m_p3Tlscs; }
  void Set3Tlscs(A3Tlscs* triangles) { m_p3Tlscs = triangles; }

  // The phases (radians) of the interval's baselines with these indexes; 1 when supplied.
  // The base supplies none, so nothing is added until a subclass does.
  virtual int GetPhasesForIndex(AUVXTimeMeanArray& means, int i1, int i2, int i3, double& p1, double& p2,
                                double& p3);

  // The closure phases of one interval at its mean time: which non-zero observed, 0 model.
  // Returns the number of values added; 0 without a triangle list.
  int Add(AUVXTimeMeanArray& means, int which);

  // The item of the triangle, or null.
  AClosePhaseItem* ForKey(const A3TlscsItem& key) const;

  // Brings a phase into [-pi, pi].
  static double Wrap(double phase);

protected:
  int Find(const A3TlscsItem& key, int& index) const;

  int m_Tlsc = 0;
  A3Tlscs* m_p3Tlscs = nullptr;
};
