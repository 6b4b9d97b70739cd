// The parameter dialog of a view whose OK reads the file on a worker: "Break" stops the read, the bar shows
// "Reading data %d%%", "Set..." changes the time intervals of the interval line.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <interaction/tables/ABLSelectCmnWnd.h>
#include <platgui/CDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXStokes.h>

class AUVXFile;

class CorrscopeReadDlg : public CDialog {
public:
  ~CorrscopeReadDlg() override;

  AUVXTIntervalPM interval;
  AUVXAntenns antennas;
  std::unique_ptr<AUVXStokes> stokes;
  // Called on the worker before each record (tests stop runs through it).
  std::function<void(int record)> onRecord;

  // The file's lists and the defaults of a first showing.
  virtual void Prepare(AUVXFile& file, int source, const ABaseLine& baselines, const AUVXAntenns& antennas) = 0;
  int IsRunning() const { return running_; }
  int Break() const { return breakFlag_ != 0; }
  // The checks of the controls' values in their order; empty when they are fine.
  virtual CString ReadControls() = 0;

protected:
  // The template's interval line and progress bar.
  CorrscopeReadDlg(UINT idd, CWnd* parent, int intervalId, int progressId);

  // The whole file of the source in steps of at most the time dialog's default.
  void PrepareInterval(AUVXFile& file, int source);
  // The placeholder's rectangle in the dialog; the placeholder goes.
  CRect TakePlace(int id);
  // The baseline table in the placeholder's rectangle.
  void CreateBaselines(const CRect& r, int id, ABaseLine* baselines);
  // Takes over the bar and the interval line and shows the interval.
  void InitReadControls();
  void ShowInterval();
  afx_msg void OnSetTime();
  void OnOK() override;
  void OnCancel() override;

  // The accepted parameters to the reader, before the worker starts.
  virtual void StartRead() = 0;
  // The read on the worker: 0 finished, 1 broken, -1 when the file cannot be read.
  virtual int Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress) = 0;

  ABLSelectCmnWnd blWnd_;
  AProgressCtrl progress_;
  AStatic intervalText_;

private:
  static unsigned Worker(void* self);

  const int intervalId_, progressId_;
  int running_ = 0, result_ = 0;
  std::atomic<int32_t> breakFlag_{0};
};

// The same over a reader with the file, source, baselines and time window of a read, and its results.
template <class Reader>
class CorrscopeReaderDlg : public CorrscopeReadDlg {
public:
  Reader reader;  // parameters, then the results of the last accepted read

protected:
  using CorrscopeReadDlg::CorrscopeReadDlg;

  // The common defaults of a first showing: the file's baselines, products and whole span.
  void PrepareRead(AUVXFile& file, int source, const ABaseLine& baselines, const AUVXAntenns& an) {
    reader.file = &file;
    reader.source = source;
    reader.baselines = baselines;
    antennas = an;
    stokes = std::make_unique<AUVXStokes>(file);
    PrepareInterval(file, source);
  }
  void CreateBaselines(const CRect& r, int id) { CorrscopeReadDlg::CreateBaselines(r, id, &reader.baselines); }
  void StartRead() override {
    reader.start = interval.TS;
    reader.stop = interval.TE;
    reader.step = interval.TD;
  }
  int Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress) override {
    reader.onRecord = onRecord;
    return reader.Read(breakFlag, progress);
  }
};
