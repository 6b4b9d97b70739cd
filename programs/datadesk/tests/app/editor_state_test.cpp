// The state file: its byte layout, paths of any length with either separator, and files cut anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AEditorState.h"
#include "foundation/ABitArray.h"
#include "time/AETimeSelection.h"
#include "zid_sim.h"

namespace app_editor_state_test {

namespace {

// Round trips of the editor state through DATADESK.ENV are compared as raw bytes and as fields
// read back. The paths point at small real ZID files, since reading drops paths that do not open
// and checks the source index against the current file. The file holds the folder line, the
// current path line, a count with that many path lines, the source index, two flagged optional
// time records and the setup index. Several tests build these bytes by hand to reach states the
// writer would not produce.
std::string MakeZID(zidsim::TempDir& dir, const std::string& name, int sources = 1) {
  std::string path = dir.path(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  zidsim::Observation obs;
  obs.runs.clear();
  for (int s = 1; s <= sources; ++s) obs.runs.push_back({s, 1, 30});
  EXPECT_EQ(zidsim::writeZID(path, obs), 1) << path;
  return path;
}

// The raw bytes of the int in the machine's own order, so 3 becomes 03 00 00 00 on a little-endian
// machine.
std::string i32(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

TEST(EditorState, WithoutTimeRecordsTheListIsFollowedBySixteenBytes) {
  zidsim::TempDir dir;
  std::string a = MakeZID(dir, "a.zid", 3), b = MakeZID(dir, "b.zid"), c = MakeZID(dir, "c.zid");
  AEditorState s;
  s.lastFolder = "/fits/";
  s.currentFile = b.c_str();
  for (const std::string& p : {a, b, c}) s.editedFiles->Add(CString(p.c_str()));
  // The writer stores 2 unchanged although b has a single source. The range check belongs to
  // reading, which is why the bytes below hold 2 and the state read back holds 0.
  s.sourceIndex = 2;
  s.setupIndex = 1;
  std::string env = dir.path("DATADESK.ENV");
  ASSERT_EQ(WriteEditorState(env.c_str(), s), 1);
  // After the paths come source index 2, two zeros for the absent table and graph records, and
  // setup index 1: four ints, sixteen bytes.
  std::string want = "/fits/\n" + b + "\n" + i32(3) + a + "\n" + b + "\n" + c + "\n" + i32(2) + i32(0) + i32(0) + i32(1);
  EXPECT_EQ(readAll(env), want);

  AEditorState back;
  ASSERT_EQ(ReadEditorState(env.c_str(), back), 1);
  EXPECT_EQ(back.lastFolder.str(), "/fits/");
  EXPECT_EQ(back.currentFile.str(), b);
  ASSERT_EQ(back.editedFiles->count(), 3);
  EXPECT_EQ((*back.editedFiles)(0).str(), a) << "first opened first";
  EXPECT_EQ((*back.editedFiles)(2).str(), c);
  EXPECT_EQ(back.sourceIndex, 0) << "b holds one source only";
  EXPECT_EQ(back.setupIndex, 1);
  EXPECT_EQ(back.tableRecord, nullptr);
  EXPECT_EQ(back.graphRecord, nullptr);
}

TEST(EditorState, LongPathsAndWindowsSeparatorsAreReadWhole) {
  zidsim::TempDir dir;
  // Each step adds 24 characters, so the loop ends at 1 + 12 * 24 = 289. The whole path then
  // passes 300, beyond the 260 of the classic Windows MAX_PATH, while each folder name stays short
  // enough for the file system.
  std::string deep = "d";
  while (deep.size() < 280) deep += "/folder_with_a_long_name";
  std::string path = MakeZID(dir, deep + "/x.zid");
  ASSERT_GT(path.size(), 300u);
  AEditorState s;
  s.currentFile = path.c_str();
  s.editedFiles->Add(CString(path.c_str()));
  std::string env = dir.path("DATADESK.ENV");
  ASSERT_EQ(WriteEditorState(env.c_str(), s), 1);
  AEditorState back;
  ASSERT_EQ(ReadEditorState(env.c_str(), back), 1);
  EXPECT_EQ(back.currentFile.str(), path);
  ASSERT_EQ(back.editedFiles->count(), 1);
  EXPECT_EQ((*back.editedFiles)(0).str(), path);

  // A state written with backslashes reads as the same paths.
  std::string win = path;
  std::replace(win.begin(), win.end(), '/', '\\');
  // All separators are backslashes here, so the file opens only if the reader converts them first.
  // Source index 5 is out of range for a file with one source.
  writeAll(env, "..\\fits\\\n" + win + "\n" + i32(1) + win + "\n" + i32(5) + i32(0) + i32(0) + i32(0));
  AEditorState w;
  ASSERT_EQ(ReadEditorState(env.c_str(), w), 1);
  EXPECT_EQ(w.lastFolder.str(), "../fits/");
  EXPECT_EQ(w.currentFile.str(), path);
  EXPECT_EQ(w.sourceIndex, 0) << "an index outside the source table";
}

TEST(EditorState, FilesThatNoLongerOpenAreDropped) {
  zidsim::TempDir dir;
  std::string a = MakeZID(dir, "a.zid");
  std::string gone = dir.path("gone.zid");
  std::string env = dir.path("DATADESK.ENV");
  // The stored count of 2 includes the missing file; the reader has to consume its line and still
  // take the next one.
  writeAll(env, "/f/\n" + a + "\n" + i32(2) + gone + "\n" + a + "\n" + i32(0) + i32(0) + i32(0) + i32(0));
  AEditorState s;
  ASSERT_EQ(ReadEditorState(env.c_str(), s), 1);
  ASSERT_EQ(s.editedFiles->count(), 1);
  EXPECT_EQ((*s.editedFiles)(0).str(), a);
  // A current file that is gone: no current file, but the FITS folder stays.
  writeAll(env, "/f/\n" + gone + "\n" + i32(1) + a + "\n" + i32(0) + i32(0) + i32(0) + i32(0));
  AEditorState t;
  EXPECT_EQ(ReadEditorState(env.c_str(), t), 0);
  EXPECT_EQ(t.lastFolder.str(), "/f/");
  EXPECT_TRUE(t.currentFile.IsEmpty());
  // The listed file a would open, yet the list stays empty once the current file is gone.
  EXPECT_EQ(t.editedFiles->count(), 0);
}

// Every cut gives exactly the fields that lie whole before it.
TEST(EditorState, AFileCutAnywhereGivesTheFieldsBeforeTheCut) {
  zidsim::TempDir dir;
  std::string a = MakeZID(dir, "a.zid", 2), b = MakeZID(dir, "b.zid", 2);
  AEditorState s;
  s.lastFolder = "/fits/";
  s.currentFile = a.c_str();
  s.editedFiles->Add(CString(a.c_str()));
  s.editedFiles->Add(CString(b.c_str()));
  s.sourceIndex = 1;
  s.setupIndex = 3;
  // The two records cover both forms: this one has no matrix, the graph record has one.
  s.tableRecord = new AETimeSelection;
  s.tableRecord->mode = AETimeSelection::kTable;
  s.tableRecord->start = 12.5;
  s.tableRecord->leveling = 1;
  s.graphRecord = new AETimeSelection;
  // Ten columns need two bytes a row, hence the 3 * 2 in the size below. The bit set is the last
  // of the last row.
  s.graphRecord->matrix = new ABitMatrix(3, 10);
  (*s.graphRecord->matrix)(2, 9, 1);
  s.graphRecord->power = 9;
  s.graphRecord->leveling = 1;
  std::string env = dir.path("DATADESK.ENV");
  ASSERT_EQ(WriteEditorState(env.c_str(), s), 1);
  const std::string whole = readAll(env);
  // That makes 84 bytes for a plain record and 84 + 8 + 6 = 98 with the matrix.
  const size_t record = 48 + 4 * 8 + 4, matrixRecord = record + 8 + 3 * 2;
  // Where each field ends.
  size_t lastFolder = 7, current = lastFolder + a.size() + 1, count = current + 4, first = count + a.size() + 1,
         second = first + b.size() + 1, source = second + 4, table = source + 4 + record,
         graph = table + 4 + matrixRecord, setup = graph + 4;
  // If this fails, the layout has changed and the offsets used for the cuts are wrong.
  ASSERT_EQ(whole.size(), setup);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    writeAll(env, whole.substr(0, cut));
    AEditorState t;
    EXPECT_EQ(ReadEditorState(env.c_str(), t), 0) << cut;
    // A line counts only with its newline: a cut at 6 leaves "/fits/" unterminated and gives the
    // default "../", a cut at 7 gives the folder.
    EXPECT_EQ(t.lastFolder.str(), cut >= lastFolder ? "/fits/" : "../") << cut;
    EXPECT_EQ(t.currentFile.str(), cut >= current ? a : "") << cut;
    EXPECT_EQ(t.editedFiles->count(), cut >= second ? 2 : cut >= first ? 1 : 0) << cut;
    EXPECT_EQ(t.sourceIndex, cut >= source ? 1 : 0) << cut;
    // A record is taken whole or not at all, so the pointer stays null for a cut inside it.
    EXPECT_EQ(t.tableRecord != nullptr, cut >= table) << cut;
    EXPECT_EQ(t.graphRecord != nullptr, cut >= graph) << cut;
    // The setup index is the last field, so every cut in this loop damages it.
    EXPECT_EQ(t.setupIndex, 0) << cut;
  }
  writeAll(env, whole);
  AEditorState t;
  ASSERT_EQ(ReadEditorState(env.c_str(), t), 1);
  ASSERT_TRUE(t.tableRecord && t.graphRecord);
  EXPECT_EQ(t.tableRecord->start, 12.5);
  EXPECT_EQ(t.tableRecord->mode, AETimeSelection::kTable);
  EXPECT_EQ(t.tableRecord->matrix, nullptr);
  ASSERT_TRUE(t.graphRecord->matrix);
  EXPECT_EQ(t.graphRecord->matrix->Rows(), 3);
  EXPECT_EQ((*t.graphRecord->matrix)(2, 9), 1);
  // The neighbour of the set bit must stay clear, which a shift by one column would break.
  EXPECT_EQ((*t.graphRecord->matrix)(2, 8), 0);
  EXPECT_EQ(t.graphRecord->power, 9);
  EXPECT_EQ(t.graphRecord->leveling, 1);
  // The test never sets this field, so its default has to survive the round trip.
  EXPECT_EQ(t.graphRecord->polarisation.raw(), 0x10001u);
  EXPECT_EQ(t.setupIndex, 3);
}

TEST(EditorState, WritesThroughAScratchFileAndReportsFailure) {
  zidsim::TempDir dir;
  AEditorState s;
  // No folder can be created under /proc, even by root, so this write fails for every user.
  EXPECT_EQ(WriteEditorState("/proc/no-such-folder/DATADESK.ENV", s), 0);
  std::string env = dir.path("DATADESK.ENV");
  writeAll(env, "old");
  // Only the scratch file's name is new in the folder, and it goes again.
  ASSERT_EQ(WriteEditorState(env.c_str(), s), 1);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace app_editor_state_test
