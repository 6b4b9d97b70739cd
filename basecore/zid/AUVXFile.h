// A ZID visibility file: opening, record geometry, positioning, header, tables, completion.
#pragma once
#include <cstdint>
#include <memory>

#include <platcore/CString.h>
#include <platcore/wintypes.h>

#include "zid/ZIDLayout.h"

class ABFile;
class AUVXHeader;
class AUVXTable;
class AUVXTableHeader;
namespace zid {
struct RecordGeometry;
struct RecordWindow;
}

class AUVXFile {
public:
  AUVXFile();
  ~AUVXFile();
  AUVXFile(const AUVXFile&) = delete;
  AUVXFile& operator=(const AUVXFile&) = delete;

  // write = 0: an existing, complete file, read and updated in place.
  // write != 0: created or truncated for writing. 1 ok, 0 failed (see ErrorText).
  int Open(const char* path, int write);
  // The same over a buffered stream with an I/O buffer of bufferSize bytes.
  int OpenBuff(const char* path, int write, int bufferSize);
  // A file the caller opened; own = 0 leaves it to the caller on destruction.
  int Attach(ABFile* file, int write, int own);

  // Closes the file. A file being written gets its completion mark only when it is
  // complete (header written, every record present, tables in place, no failed write);
  // 0 when it was left without the mark, the close failed or the records held back could
  // not be written.
  int Close();
  // Closes a file being written without the completion mark.
  void Abandon();

  // Writes the header at offset 16 and takes the record geometry from it.
  int Write(AUVXHeader& header);

  // Record writes that follow one another are held in a window of the file's bytes and
  // written out together; seeks, and reads and writes inside the window, make no system call.
  // Reads see what was written. The window goes out when a write or a read leaves it, before
  // the header, the directory or a table is written, before the file is handed out (GetFile)
  // and at Close; Flush writes it out now. The first write after a jump goes out at once.
  // Borrowed files and files handed out are read and written as each call comes.
  // 0 when the bytes could not be written (the file is then marked failed).
  int Flush();

  int SeekUVGroup(int n);
  int SeekUVVis(int n);
  int SeekZIDComplex(int n, int k, int s);
  int SeekZIDComplex(int n, int i, int c, int s);
  int Seek(__int64 position);
  __int64 GetPos();
  // Reads exactly n bytes; 0 when fewer are there.
  int Read(void* buffer, int n);
  // Reads count whole records from record first on in one read; 0 when they are not all there.
  int ReadUVGroups(int first, int count, void* buffer);
  int Write(const void* buffer, int n);
  // The file underneath, standing at the position; from now on every call of this object goes
  // to it as it comes, so that the caller may use it beside the object.
  ABFile* GetFile();

  int count() const { return count_; }
  int stokes() const { return stokes_; }
  int IFs() const { return ifs_; }
  int channels() const { return channels_; }
  double freq0() const { return freq0_; }
  int recSize() const { return recSize_; }
  int freqs() const { return freqs_; }        // IFs x channels, or channels without IFs
  int visSize() const { return visSize_; }    // bytes of the values of one record
  int dataStart() const { return dataStart_; }
  __int64 tablesOffset() const { return tablesOffset_; }
  int isWriting() const { return (flags_ & kWriting) != 0; }

  static constexpr int ZID_OFS_OFSTABLE() { return zid::kOfsTables; }
  static constexpr int ZID_OFS_HEADER() { return zid::kOfsHeader; }
  static constexpr int ZID_OFS_MNMX() { return zid::kOfsMinMax; }
  static constexpr int ZID_OFS_STOKES() { return zid::kOfsStokes; }
  static constexpr int ZID_OFS_RESERVED() { return zid::kOfsReserved; }

  // Adds a table behind the last table block; a 129th table is refused.
  AUVXFile& AddTable(AUVXTable& table);
  // A new table read from the file (the caller deletes it), or null.
  AUVXTable* GetTable(const CString& code);

  // UV-FITS output of a file open for reading. The primary header of the random groups (PCOUNT
  // 8 with extra != 0 or two or more sources, else 6), the history texts as HISTORY cards, END
  // and padding; returns the output position of the GCOUNT card, or 0 when the header cannot
  // be written (a failed write, no Stokes products or channels, an observation date before 1900).
  __int64 ToFITSHeader(ABFile& out, CString* history, int histories, int extra);
  // Every table of the directory in directory order (AUVXTable::ToFITS); 0 at the first table
  // that cannot be positioned, read or written.
  int ToFITSTables(ABFile& out);

  // Non-zero once a write, or a seek for a write, failed; such a file is not marked complete.
  int Failed() const { return failed_; }
  // Marks a file being written as failed, so that it is never marked complete.
  void SetFailed(const CString& why) { Fail(why); }
  // Why the last open, table operation or close failed or was refused; empty when none did.
  const CString& ErrorText() const { return error_; }

protected:
  int InitForRead();

private:
  friend class AUVXTableHeader;
  friend class AUVXTable;

  enum { kWriting = 0x1, kOpen = 0x2, kBorrowed = 0x100 };

  int Prepare();
  int Start(int write);
  void ReleaseFile();
  int Refuse(const CString& why);
  void Fail(const CString& why);
  // Takes the record geometry of a header that passed its checks.
  void Adopt(const zid::RecordGeometry& g);
  // File length with buffered writes flushed.
  __int64 FileSize();
  // Checks the stored geometry and directory against the file's length.
  int CheckLayout(__int64 size);
  int WriteMark();
  // A write without the guard of the table area, for the header, directory and mark.
  int RawWrite(const void* buffer, int n);
  // The file underneath at the position, the window written out first; after the caller's
  // reads or writes, Resync takes the position from it again.
  ABFile* Raw();
  void Resync();
  // Moves the file underneath to p unless it stands there.
  int Place(int64_t p);
  // Reads and writes of the file underneath at the position, which they move.
  int FileRead(void* buffer, int64_t n);
  int FileWrite(const void* buffer, int64_t n);
  // A record write into the window, opening it when the write follows the last one.
  int WindowWrite(const void* buffer, int n);
  // A read of what the window holds or may take from the file: 1 done, 0 failed, -1 not the window's.
  int WindowRead(void* buffer, int n);
  // The window's bytes from its valid end to its capacity, or to the end of the file.
  int FillWindow();
  // Writes the window's changed bytes and closes it.
  int FlushWindow();
  // Places or replaces a table block; used by AddTable and AUVXTable::store.
  int PutTable(AUVXTable& table, int replace);
  int64_t RecordsEnd() const { return (int64_t)dataStart_ + (int64_t)count_ * (int64_t)recSize_; }

  ABFile* file_ = nullptr;
  int flags_ = 0;
  int dataStart_ = 0;
  int count_ = 0;
  __int64 tablesOffset_ = 0;
  short stokes_ = 0;
  short ifs_ = 0;
  int channels_ = 0;
  double freq0_ = 0;
  int freqs_ = 0;
  int recSize_ = 0;
  int visSize_ = 0;

  int headerWritten_ = 0;
  int failed_ = 0;
  int posLost_ = 0;   // a seek failed: no read or write until the next good seek
  CString error_;

  int direct_ = 0;          // every call goes to the file as it comes
  int64_t pos_ = 0;         // the position (the file's own when direct_)
  int64_t filePos_ = -1;    // where the file underneath stands; -1 when not known
  std::unique_ptr<zid::RecordWindow> win_;
};
