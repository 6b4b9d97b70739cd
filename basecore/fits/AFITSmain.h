// The primary header of a FITS file: axes, scaling and the texts the import shows.
#pragma once
#include "fits/AFITSbase.h"
#include "foundation/AMatrix.h"

class AFITSmain : public AFITSbase {
public:
  explicit AFITSmain(AFile* file);
  ~AFITSmain() override;

  int Dispatch(int hash) override;
  int NAXIS() override;
  virtual int BZERO();
  virtual int BSCALE();
  virtual int CTYPE();
  virtual int CRVAL();
  virtual int CDELT();
  virtual int CRPIX();
  virtual int CROTA();
  virtual int SIMPLE();
  virtual int EXTEND();
  virtual int OBJECT();
  virtual int BUNIT();
  virtual int EPOCH();
  virtual int VELREF();
  virtual int OBSRA();
  virtual int OBSDEC();
  virtual int GROUP();
  virtual int BLOCKED();
  virtual int TELESCOP();
  virtual int INSTRUME();
  virtual int OBSERVER();
  virtual int DATE_OBS();
  virtual int DATE_MAP();
  virtual int ORIGIN();

  // Axis n (1-based); outside 1..NAXIS an empty text and 0.
  CString GetCTYPE(int n) const { return n >= 1 && n <= m_ctype.count() ? m_ctype(n - 1) : CString(); }
  double GetCRVAL(int n) const { return axisValue(0, n); }
  double GetCDELT(int n) const { return axisValue(1, n); }
  double GetCRPIX(int n) const { return axisValue(2, n); }
  double GetCROTA(int n) const { return axisValue(3, n); }
  // Rows CRVAL, CDELT, CRPIX, CROTA; column n-1 for axis n.
  const AMatrix<double>& GetAxes() const { return m_axes; }
  // The first axis (1-based) whose CTYPE contains the text, or 0.
  int FindAxis(const char* ctype) const;
  double GetBSCALE() const { return m_bscale; }
  double GetBZERO() const { return m_bzero; }
  double GetEPOCH() const { return m_epoch; }
  const CString& GetINSTRUME() const { return m_instrume; }
  const CString& GetOBSERVER() const { return m_observer; }
  const CString& GetOBJECT() const { return m_object; }
  const CString& GetDATE_OBS() const { return m_dateObs; }
  const CString& GetBUNIT() const { return m_bunit; }

protected:
  double axisValue(unsigned row, int n) const {
    return n >= 1 && (unsigned)n <= m_axes.columns() ? m_axes(row, (unsigned)n - 1) : 0.0;
  }
  int setAxisValue(unsigned row);

  AObjArray<CString> m_ctype;
  AMatrix<double> m_axes;
  double m_bscale = 1.0;
  double m_bzero = 0.0;
  double m_epoch = 0.0;
  CString m_instrume;
  CString m_observer;
  CString m_object;
  CString m_dateObs;
  CString m_bunit;
};
