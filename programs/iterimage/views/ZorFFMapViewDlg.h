// A map file of the run shown as a colour map, with the program's own context menu on the map.
#pragma once
#include <memory>

#include <foundation/AMatrix.h>
#include <interaction/dialogs/AMapViewDlg.h>

class ZorFFRun;

class ZorFFMapViewDlg : public AMapViewDlg {
public:
  // maps: the run whose map files are locked while the map is read (none: no lock).
  ZorFFMapViewDlg(const CString& title, const CString& path, CWnd* parent = nullptr, ZorFFRun* maps = nullptr);
  ~ZorFFMapViewDlg() override;

  CString path;
  // The pixels read (null when the file could not be read).
  const AMatrix<float>* Pixels() const { return pixels_.get(); }

protected:
  // A map that does not read shows "ZorFFMapViewDlg::OnInitDialog()" and closes the view: no matrix is shown
  // that was not read. Map files that stay busy close it too (the run's status line says so).
  BOOL OnInitDialog() override;

private:
  // Reads the map: 1, 0 when the file does not open or its pixels do not read, -1 when the map files stay busy.
  int Load(TMinMax& range, CString& unit);
  std::unique_ptr<AMatrix<float>> pixels_;
  ZorFFRun* maps_;
};
