/*
 * Lets a subclass transform a ZID file by overriding a few virtual methods, while
 * zid::RunTransform drives the loop over the records. Run wraps the object in a local Hooks
 * adapter that forwards each callback to the matching virtual. The two classes differ in that the
 * second hands Working a separate output record and can rewrite the header.
 */
#include "zid/AWork2ZID.h"

#include "zid/AUVXFile.h"
#include "zid/ZIDTransform.h"

AWork2ZID::AWork2ZID(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel)
    : m_pIn(in), m_pOut(out), m_pProgress(progress), m_pCancel(cancel) {}

AWork2ZID::~AWork2ZID() {}

int AWork2ZID::Init() { return 1; }

int AWork2ZID::IsCancel() { return zid::FlagSet(m_pCancel); }

int AWork2ZID::Working(AUVXGroup&, AUVXVisibility&, int) { return 1; }

int AWork2ZID::Run() {
  // Both files are dereferenced for the call below, so a null one ends the run here with 0.
  if (!m_pIn || !m_pOut) return 0;
  struct Hooks : zid::TransformHooks {
    AWork2ZID& w;
    explicit Hooks(AWork2ZID& work) : w(work) {}
    int Init() override { return w.Init(); }
    int IsCancel() override { return w.IsCancel(); }
    // The separate output record is dropped: this class changes v in place.
    int Working(AUVXGroup& g, AUVXVisibility& v, AUVXVisibility&, int n) override { return w.Working(g, v, n); }
  } hooks(*this);
  return zid::RunTransform(*m_pIn, *m_pOut, m_pProgress, hooks);
}

AWork2ZID_STChange::AWork2ZID_STChange(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel)
    : m_pIn(in), m_pOut(out), m_pProgress(progress), m_pCancel(cancel) {}

AWork2ZID_STChange::~AWork2ZID_STChange() {}

int AWork2ZID_STChange::Init() { return 1; }

int AWork2ZID_STChange::IsCancel() { return zid::FlagSet(m_pCancel); }

int AWork2ZID_STChange::Working(AUVXGroup&, AUVXVisibility&, AUVXVisibility&, int) { return 1; }

void AWork2ZID_STChange::ChangeHeader(AUVXHeader&, AUVXFile*) {}

int AWork2ZID_STChange::Run() {
  if (!m_pIn || !m_pOut) return 0;
  struct Hooks : zid::TransformHooks {
    AWork2ZID_STChange& w;
    explicit Hooks(AWork2ZID_STChange& work) : w(work) {
      // Set in the constructor so that they hold before RunTransform sees the hooks; AWork2ZID
      // leaves both at their defaults.
      separateOutput = true;
      trackTimeStep = true;
    }
    void ChangeHeader(AUVXHeader& h, AUVXFile& in) override { w.ChangeHeader(h, &in); }
    int Init() override { return w.Init(); }
    int IsCancel() override { return w.IsCancel(); }
    int Working(AUVXGroup& g, AUVXVisibility& v, AUVXVisibility& o, int n) override { return w.Working(g, v, o, n); }
  } hooks(*this);
  return zid::RunTransform(*m_pIn, *m_pOut, m_pProgress, hooks);
}
