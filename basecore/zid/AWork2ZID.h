// ZID-to-ZID transforms: a subclass sees every record of the input in Working and decides
// whether and in which form it goes to the output; Run does the copying and the tables.
#pragma once

class AUVXFile;
class AUVXGroup;
class AUVXHeader;
class AUVXVisibility;
class CProgressCtrl;

class AWork2ZID {
public:
  // in open for reading, out newly created for writing; the caller closes both after Run.
  AWork2ZID(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel);
  virtual ~AWork2ZID();

  // Copies header, kept records and tables; 1 when it ran to the end, 0 when Init refused,
  // the run was cancelled or a read or write failed. On 0 the output is marked failed and
  // its Close leaves it without the completion mark.
  int Run();

protected:
  virtual int Init();
  // Polled before every record; default: the cancel flag.
  virtual int IsCancel();
  // May change header and values in place; 0 drops the record. Default: keeps it unchanged.
  virtual int Working(AUVXGroup& group, AUVXVisibility& vis, int record);

  AUVXFile* m_pIn;
  AUVXFile* m_pOut;
  CProgressCtrl* m_pProgress;
  int* m_pCancel;
};

// The same for transforms that change the number of Stokes products of a record.
class AWork2ZID_STChange {
public:
  AWork2ZID_STChange(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel);
  virtual ~AWork2ZID_STChange();

  // As AWork2ZID::Run; the output values are shaped by the changed header, and the header gets
  // the smallest forward step between the times of the records written.
  int Run();

protected:
  virtual int Init();
  virtual int IsCancel();
  // Fills out (shaped by the output header, not cleared between records) from vis; 0 drops the
  // record. Default: keeps the record and leaves out as it is.
  virtual int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record);
  // May rewrite the header read from the input (its Stokes list) before it is written.
  virtual void ChangeHeader(AUVXHeader& header, AUVXFile* in);

  AUVXFile* m_pIn;
  AUVXFile* m_pOut;
  CProgressCtrl* m_pProgress;
  int* m_pCancel;
};
