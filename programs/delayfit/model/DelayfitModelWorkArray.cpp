/*
 * Loads the component lists of the external source maps and takes their phase out of the
 * visibilities. Make shapes one entry list per source, Load fills the entries from the maps, and
 * Model finds an entry again by the same index, which is why the lists must keep the order of each
 * source's model items. DelayfitApplyModel works from either the records of a model file or these
 * lists.
 */
#include "DelayfitModelWorkArray.h"

#include <cmath>

#include <zid/AUVXFile.h>
#include <zid/AUVXVisibility.h>

DelayfitModelWorkArray::~DelayfitModelWorkArray() { Clear(); }

void DelayfitModelWorkArray::Clear() {
  for (int s = 0; s < count(); ++s) {
    DelayfitModelItems* items = (*this)(s);
    if (!items) continue;
    // DelayfitToModelItem has no destructor, so the component lists are deleted by hand before the
    // pointers to them go.
    for (int k = 0; k < items->count(); ++k) delete (*items)(k).comps;
  }
  Free();
  m_Setups.Free();
  unreadable = 0;
  undefinedPixels = 0;
}

int DelayfitModelWorkArray::Make(const DelayfitSrcParArray& sources) {
  Clear();
  for (int s = 0; s < sources.count(); ++s) {
    auto* items = new DelayfitModelItems(sources(s).models.count());
    for (int k = 0; k < items->count(); ++k) (*items)(k) = DelayfitToModelItem();
    if (items->count() != sources(s).models.count() || Add(items) < 0 ||
        m_Setups.Add(sources(s).intervals.count()) < 0) {
      delete items;
      Clear();
      return 0;
    }
  }
  return 1;
}

int DelayfitModelWorkArray::Load(const DelayfitSrcParArray& sources, int s, int setup) {
  const DelayfitSrcParItem& src = sources(s);
  if (!src.check) return 0;
  int loaded = 0;
  DelayfitModelItems& items = *(*this)(s);
  for (int k = 0; k < src.models.count(); ++k) {
    const DelayfitMdlItem& m = src.models(k);
    // Items of type 0 are passed over and keep their null entry; a negative setup takes the items
    // of all setups.
    if (m.type == 0 || (setup >= 0 && m.setup != setup)) continue;
    auto* comps = new AMapComps;
    int undefined = 0;
    const int n = comps->LoadMap(m.map.GetString(), &undefined);
    undefinedPixels += undefined;
    if (n < 1) {
      // A negative result counts as unreadable, while a map with 0 components is only dropped. Its
      // undefined pixels have been added in both cases.
      if (n < 0) ++unreadable;
      delete comps;
      continue;
    }
    items(k).comps = comps;
    ++loaded;
  }
  return loaded;
}

int DelayfitModelWorkArray::LoadAll(const DelayfitSrcParArray& sources) {
  if (!Make(sources)) return 0;
  int n = 0;
  for (int s = 0; s < sources.count(); ++s) n += Load(sources, s, -1);
  return n;
}

int DelayfitModelWorkArray::LoadFor(const DelayfitSrcParArray& sources, int source, int setup) {
  // Make empties the array first, so models loaded earlier for another source or setup are gone
  // after this call.
  if (!Make(sources) || source < 0 || source >= sources.count()) return 0;
  return Load(sources, source, setup);
}

const AMapComps* DelayfitModelWorkArray::Model(int source, int mix, int setup) const {
  if (source < 0 || source >= count() || source >= m_Setups.count() || !(*this)(source)) return nullptr;
  const DelayfitModelItems& items = *(*this)(source);
  const int setups = m_Setups(source);
  if (setup < 0 || setup >= setups || mix < 0) return nullptr;
  // Items run combination first: k = combination x setups + setup.
  const int k = mix * setups + setup;
  // With 3 setups, combination 1 at setup 2 is k = 5. A null result makes DelayfitApplyModel leave
  // the phase as it is.
  return k < items.count() ? items(k).comps : nullptr;
}

int DelayfitApplyModel(DelayfitBLVisArray& stamp, const DelayfitModelWorkArray& models, const AUVXFqTbl& freqs,
                       int source, int setup, AUVXFile* modelFile, DelayfitModelLog& log) {
  for (int i = 0; i < stamp.count(); ++i) {
    DelayfitBLVisItem& item = stamp(i);
    AUVXVisibility& v = item.values;
    const int IFs = v.IFs() > 1 ? v.IFs() : 1, channels = v.channels(), B = v.stokes();
    const bool hands = item.hands.count() == IFs * channels * 2;
    // Subtracts pm from the phase and keeps the amplitude: a value of 2 at 90 degrees with a model
    // phase of 30 becomes 2 at 60. The weight is not touched.
    auto turn = [](AUVXComplex& c, double pm) {
      const double a = std::hypot((double)c.re, (double)c.im), p = std::atan2((double)c.im, (double)c.re);
      c.re = (float)(a * std::cos(p - pm));
      c.im = (float)(a * std::sin(p - pm));
    };
    // An open model file takes precedence over the loaded lists. A failure returns at once, with
    // the earlier items of the stamp already turned.
    if (modelFile) {
      if (item.record < 0 || !modelFile->SeekUVVis(item.record)) {
        log.error = "if (!muvx->SeekUVVis(va(i).m_pos))";
        return 0;
      }
      AUVXVisibility m(*modelFile);
      const int mIFs = m.IFs() > 1 ? m.IFs() : 1;
      if (m.count() == 0 || mIFs != IFs || m.channels() != channels || m.stokes() != B || m.load(*modelFile) != 1) {
        log.error = "if (!mvis.load(*muvx))";
        return 0;
      }
      for (int k = 0; k < IFs; ++k)
        for (int c = 0; c < channels; ++c)
          for (int j = 0; j < B; ++j) {
            const AUVXComplex& mc = m(c, k, j);
            const double pm = std::atan2((double)mc.im, (double)mc.re);
            if (pm == 0) continue;
            turn(v(c, k, j), pm);
            // The parallel hands of the closure paths take the first combination's model.
            if (j == 0 && hands)
              for (int h = 0; h < 2; ++h) turn(item.hands(c, k, h), pm);
          }
      continue;
    }
    // The hands are turned once per item, by the first combination that has components; another
    // turn would subtract a second model phase from them.
    bool handsTurned = false;
    for (int j = 0; j < B; ++j) {
      const AMapComps* comps = models.Model(source, j, setup);
      if (!comps || comps->count() < 1) continue;
      const bool withHands = hands && !handsTurned;
      handsTurned = handsTurned || withHands;
      // The model's phase at each channel's own frequency: one phase per IF would leave the structure's
      // phase slope inside the IF, which is what the search measures.
      for (int k = 0; k < IFs; ++k)
        for (int c = 0; c < channels; ++c) {
          const double f = freqs.GetFreq(c, k, setup);
          const std::complex<float> V = comps->GetVis((double)item.u * f, (double)item.v * f);
          const float pm = std::atan2(V.imag(), V.real());
          if (pm == 0) continue;
          turn(v(c, k, j), pm);
          if (withHands)
            for (int h = 0; h < 2; ++h) turn(item.hands(c, k, h), pm);
        }
    }
  }
  return 1;
}
