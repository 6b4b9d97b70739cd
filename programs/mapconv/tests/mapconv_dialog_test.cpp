// mapconv's dialog driven offscreen with scripted file dialogs: what it shows for each kind of input, a
// conversion on its worker, the menu commands, the browse filters, and a cancelled conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include <platgui/CListBox.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "CMapconvDlg.h"
#include "mapconv_test_util.h"
#include "res/resource.h"

namespace mapconv_dialog_test {

namespace {

// Reads at most 65535 characters of a control's text, since a longer text is cut to the buffer.
// The size leaves room for a whole FITS header or a conversion log.
std::string text(HWND dlg, int id) {
  char buf[65536] = {0};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

std::string caption(HWND dlg) {
  char buf[4096] = {0};
  GetWindowText(dlg, buf, sizeof buf);
  return buf;
}

// The parts list as strings in display order, so that a test can compare names and order at once.
std::vector<std::string> entries(HWND dlg) { return plat::test::ListBoxLines(GetDlgItem(dlg, IDC_PARTS)); }

class MapconvDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Set after the base SetUp, so that nothing done there can replace it. It is twice the 30000
    // that the longer waits below give PumpUntil.
    ModalGuardMs = 60000;
  }
  // A copy of a fixture in the test's folder, so that outputs land there.
  std::string copy(const std::string& from, const char* name) {
    // Tests name the copy themselves, because the dialog derives its proposed output name from the
    // input's: session.fits leads to session_aips.uvf.
    std::string to = TempPath(name).GetString();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }
  // Posts the click instead of sending it, so the call returns before the handler has run. A test
  // has to pump messages before it looks at the effect, or leave the callback so that the modal
  // loop takes the click.
  void click(HWND dlg, int id) {
    HWND b = GetDlgItem(dlg, id);
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
  }
};

TEST_F(MapconvDialogTest, FitsIdiConversionWithItsLog) {
  // The proposed output lies beside the input, so the fixture is copied first and its own folder
  // stays untouched.
  std::string in = copy(mapconvtest::fitsFixture("idi_lsb.fits"), "session.fits");
  std::string out = TempPath("session_aips.uvf").GetString();
  // The answer must be queued before DoModal, because the dialog asks for its input file as it
  // starts.
  AnswerFileDialog(in.c_str());
  CMapconvDlg dlg;
  // The callback runs inside DoModal, once the dialog is up with the input already loaded. By then
  // the caption, parts, mode and output path can be checked without any command.
  OnNextDialog(IDD_MAPCONV_DIALOG, [&](HWND h) {
    EXPECT_EQ(caption(h), in);  // the caption
    EXPECT_EQ(entries(h), (std::vector<std::string>{"MAIN", "ARRAY_GEOMETRY", "SOURCE", "FREQUENCY", "ANTENNA",
                                                    "GAINT_CURVE", "IMAGE", "UV_DATA"}));
    EXPECT_EQ(text(h, IDC_MODE_LABEL), "Convert FITS-IDI to AIPS-UVF");
    EXPECT_EQ(text(h, IDC_OUTPUT), out);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_CONVERT)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
    // rfind with position 0 tests for a prefix: it gives 0 only when the text begins with the
    // string.
    EXPECT_EQ(text(h, IDC_HEADER).rfind("SIMPLE  =", 0), 0u);
    // Index 7 is the last of the eight parts listed above, UV_DATA, so the header text has to
    // change from the primary header to that table's.
    Select(GetDlgItem(h, IDC_PARTS), 7);
    EXPECT_NE(text(h, IDC_HEADER).find("EXTNAME = 'UV_DATA"), std::string::npos);

    click(h, IDC_CONVERT);
    // Waits for the closing END and for the worker to be idle, since either can come before the
    // other. A failed ASSERT leaves just this lambda, not the test around it.
    ASSERT_TRUE(PumpUntil([&] { return text(h, IDC_MESSAGE).ends_with("END") && !dlg.busy(); }, 30000));
    // The whole log is compared, which fixes the order of the tables as well as their names.
    // ARRAY_GEOMETRY, for instance, appears as AIPS AN right after the main header and UV_DATA.
    EXPECT_EQ(text(h, IDC_MESSAGE),
              "START\r\nMAIN HEADER & UV_DATA TABLE\r\nBINTABLE -> AIPS AN\r\nBINTABLE -> AIPS SU\r\n"
              "BINTABLE -> AIPS FQ\r\nBINTABLE -> AIPS AT\r\nBINTABLE -> AIPS GC\r\nEND");
    EXPECT_EQ(SendDlgItemMessage(h, IDC_PROGRESS, PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(text(h, IDCANCEL), "Done");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_CONVERT)));
    // Choosing a part shows the log again.
    Select(GetDlgItem(h, IDC_PARTS), 0);
    EXPECT_TRUE(text(h, IDC_MESSAGE).ends_with("END"));
    convtest::shot(Grab(h), "mapconv-idi");
    // The posted click is handled after the callback returns, and it ends DoModal below with
    // IDCANCEL.
    click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  mapconvtest::Verified v = mapconvtest::fitsverify(out);
  // A negative error count means there is no verdict to check, so the test then relies on the
  // file's existence alone.
  if (v.errors >= 0) {
    EXPECT_EQ(v.errors, 0) << v.text;
  }
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(MapconvDialogTest, MenuCommandsAndTheKindsOfInput) {
  std::string img = copy(mapconvtest::imageFixture("plain.fits"), "m87.fits");
  // The upper-case extension is deliberate: this map is opened again below and must still be
  // recognised as EXM.
  std::string exm = TempPath("m87.EXM").GetString();
  std::string groups = copy(mapconvtest::fitsFixture("uvfits_aips.fits"), "groups.uvf");
  AnswerFileDialog(img.c_str());
  CMapconvDlg dlg;
  OnNextDialog(IDD_MAPCONV_DIALOG, [&](HWND h) {
    EXPECT_EQ(dlg.mode(), mapconv::kFitsToExm);
    EXPECT_EQ(text(h, IDC_MODE_LABEL), "Convert IMAGE-FTS to EXM");
    // The proposed name is the input's stem plus _exm.exm, so m87.fits gives m87_exm.exm. The next
    // line replaces it, which shows that the conversion writes to the path in the field.
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("m87_exm.exm").GetString());
    SetText(GetDlgItem(h, IDC_OUTPUT), exm.c_str());
    click(h, IDC_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.busy() && text(h, IDC_MESSAGE).find("converted") != std::string::npos; }));
    EXPECT_TRUE(std::filesystem::exists(exm));

    // Close: everything emptied but the output path.
    Command(h, ID_FILE_CLOSE_INPUT);
    EXPECT_EQ(caption(h), "FITS CONVERTER");
    EXPECT_TRUE(entries(h).empty());
    EXPECT_EQ(text(h, IDC_MODE_LABEL), "");
    EXPECT_EQ(text(h, IDC_MESSAGE), "");
    EXPECT_EQ(text(h, IDC_HEADER), "");
    EXPECT_EQ(text(h, IDC_OUTPUT), exm);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CONVERT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
    // With no input the mode falls back to kNoInput, which goes together with the disabled Convert
    // button and the hidden progress bar.
    EXPECT_EQ(dlg.mode(), mapconv::kNoInput);

    // The map just written, by its upper-case extension.
    AnswerFileDialog(exm.c_str());
    // The checks follow without pumping, so they rely on Command having run the handler by the
    // time it returns, unlike click.
    Command(h, ID_FILE_OPEN_INPUT);
    EXPECT_EQ(dlg.mode(), mapconv::kExmToFits);
    EXPECT_EQ(entries(h), (std::vector<std::string>{"EXM File"}));
    EXPECT_EQ(text(h, IDC_HEADER).rfind("EXM FILE: \r\n\r\nSOURCE\t\t3C273", 0), 0u) << text(h, IDC_HEADER);
    EXPECT_EQ(text(h, IDC_MODE_LABEL), "Convert EXM to IMAGE-FTS");
    // The extension is dropped whatever its case: m87.EXM gives m87_image.fts.
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("m87_image.fts").GetString());

    // Random groups are already in the AIPS form.
    AnswerFileDialog(groups.c_str());
    Command(h, ID_FILE_OPEN_INPUT);
    EXPECT_EQ(text(h, IDC_MODE_LABEL), "NO CONVERTER MODE: IT IS FITS-AIPS FILE");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CONVERT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));

    // A cancelled open changes nothing.
    Command(h, ID_FILE_OPEN_INPUT);
    // No answer was queued for this last open, so the scripted dialog cancels and the caption must
    // still name the groups file.
    EXPECT_EQ(caption(h), groups);
    // Ends the modal loop directly, without going through the dialog's cancel button.
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(MapconvDialogTest, BrowseFiltersByTheExactExtension) {
  std::string img = copy(mapconvtest::imageFixture("plain.fits"), "m87.fits");
  AnswerFileDialog(img.c_str());
  CMapconvDlg dlg;
  OnNextDialog(IDD_MAPCONV_DIALOG, [&](HWND h) {
    // Each output path with the filter Browse must offer for it. The comparison is case-sensitive
    // here: out.fts gets the FITS filter, while out.FTS gets an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"/maps/out.fts", "FITS files(*.FTS)|*.fts;|All files(*.*)|*.*||"},
        {"/maps/out.uvf", "UVF files(*.UVF)|*.uvf|All files(*.*)|*.*||"},
        {"/maps/out.exm", "EXM files(*.EXM)|*.exm|All files(*.*)|*.*||"},
        {"/maps/out.FTS", ""},
    };
    for (auto& [path, filter] : cases) {
      SetText(GetDlgItem(h, IDC_OUTPUT), path);
      // The answer differs from the path already in the field, so the last check in the loop can
      // tell that the field took the dialog's choice.
      AnswerFileDialog((std::string(path) + ".chosen").c_str());
      Command(h, IDC_BROWSE);
      ASSERT_FALSE(FileDialogs().empty());
      // The newest call is the one Browse just made; the open dialog from the start stays at the
      // front of the list and is checked after DoModal.
      plat::FileDialogCall call = FileDialogs().back();
      EXPECT_FALSE(call.open);
      EXPECT_STREQ(call.title.GetString(), "Output file");
      EXPECT_STREQ(call.filter.GetString(), filter) << path;
      EXPECT_STREQ(call.initialPath.GetString(), path);
      EXPECT_EQ(text(h, IDC_OUTPUT), std::string(path) + ".chosen");
    }
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_STREQ(FileDialogs().front().title.GetString(), "Open input FITS/EXM file");
  EXPECT_TRUE(FileDialogs().front().flags & OFN_FILEMUSTEXIST);
}

// With no answer queued the opening file dialog is cancelled. DoModal must then return IDCANCEL
// after exactly one file dialog, without asking again.
TEST_F(MapconvDialogTest, CancelledStartEndsTheProgram) {
  CMapconvDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(FileDialogs().size(), 1u);
}

// Each Convert converts: an image, the map it gave, then a FITS-IDI file, and the last one once more, all in one
// run of the dialog.
TEST_F(MapconvDialogTest, ConvertWorksForEveryFileOfARun) {
  std::string img = copy(mapconvtest::imageFixture("plain.fits"), "first.fits");
  std::string idi = copy(mapconvtest::fitsFixture("idi_lsb.fits"), "third.fits");
  // Each name follows from the one before: first.fits gives first_exm.exm, and that map opened as
  // input gives first_exm_image.fts.
  std::string exm = TempPath("first_exm.exm").GetString(), fts = TempPath("first_exm_image.fts").GetString(),
              uvf = TempPath("third_aips.uvf").GetString();
  AnswerFileDialog(img.c_str());
  CMapconvDlg dlg;
  OnNextDialog(IDD_MAPCONV_DIALOG, [&](HWND h) {
    // Runs one conversion of the current input: checks the proposed path, clicks Convert, and
    // waits for an idle worker, the file at out and the text done in the log. Its ASSERTs leave
    // just this inner lambda, so the steps after a failed call still run.
    auto convert = [&](const std::string& out, const char* done) {
      ASSERT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_CONVERT)));
      EXPECT_EQ(text(h, IDC_OUTPUT), out);
      click(h, IDC_CONVERT);
      ASSERT_TRUE(PumpUntil([&] { return !dlg.busy() && std::filesystem::exists(out) &&
                                         text(h, IDC_MESSAGE).find(done) != std::string::npos; },
                            30000))
          << out << ": " << text(h, IDC_MESSAGE);
      // The cancel button must read Done after every conversion, including those that follow
      // another in the same run.
      EXPECT_EQ(text(h, IDCANCEL), "Done");
    };
    convert(exm, "converted to EXM File");
    AnswerFileDialog(exm.c_str());
    Command(h, ID_FILE_OPEN_INPUT);
    EXPECT_EQ(dlg.mode(), mapconv::kExmToFits);
    convert(fts, "converted to FITS File");
    AnswerFileDialog(idi.c_str());
    Command(h, ID_FILE_OPEN_INPUT);
    EXPECT_EQ(dlg.mode(), mapconv::kIdiToAips);
    convert(uvf, "END");
    // The log still holds END from the conversion before. With the old file in place the next wait
    // could succeed before the posted click was handled, so removing it makes the file's return
    // the proof of a second conversion.
    std::filesystem::remove(uvf);
    convert(uvf, "END");
    click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The EXM map is left out because fitsverify checks FITS files.
  for (const std::string& out : {fts, uvf}) {
    mapconvtest::Verified v = mapconvtest::fitsverify(out);
    if (v.errors >= 0) {
      EXPECT_EQ(v.errors, 0) << v.text;
    }
  }
}

TEST_F(MapconvDialogTest, CanselDuringAConversionKeepsTheOldOutput) {
  std::string in = copy(mapconvtest::fitsFixture("idi_lsb.fits"), "run.fits");
  std::string out = TempPath("run_aips.uvf").GetString();
  // Known content at the output path, so the end of the test can tell an untouched file from a
  // rewritten or truncated one.
  writeAll(out, "the output of yesterday");
  AnswerFileDialog(in.c_str());
  CMapconvDlg dlg;
  OnNextDialog(IDD_MAPCONV_DIALOG, [&](HWND h) {
    // Both clicks wait in the queue: the worker cannot pass its first message to the dialog before Cansel.
    click(h, IDC_CONVERT);
    click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The worker must have finished by the time DoModal returns, because the log and the folder are
  // read next with no further waiting.
  EXPECT_FALSE(dlg.busy());
  EXPECT_EQ(dlg.logText().rfind("START\r\n", 0), 0u) << dlg.logText();  // it ran, and stopped
  EXPECT_TRUE(dlg.logText().ends_with("CANCELLED\r\nEND")) << dlg.logText();
  EXPECT_EQ(readAll(out), "the output of yesterday");
  std::vector<std::string> names;
  // Looks for leftovers of the cancelled run: names beginning with "run" or ".~". The entry
  // "runtime" would match the first prefix and is excluded by name.
  for (auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
    if (e.path().filename().string() != "runtime" &&
        (e.path().filename().string().rfind("run", 0) == 0 || e.path().filename().string().rfind(".~", 0) == 0))
      names.push_back(e.path().filename().string());
  // directory_iterator gives entries in no fixed order, so they are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"run.fits", "run_aips.uvf"}));
}

}  // namespace

}  // namespace mapconv_dialog_test
