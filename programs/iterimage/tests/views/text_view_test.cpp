// The text view of the run tree: a short file whole, a long one from the first whole line of its end, a file
// that cannot be opened as an empty edit; the caption in each case.
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "iterimage_test_util.h"
#include "res/resource.h"
#include "views/ZorFFTextViewDlg.h"

namespace views_text_view_test {
using namespace itertest;

namespace {

class TextViewTest : public plat::test::GuiTest {};

TEST_F(TextViewTest, ShowsTheEndOfALongFile) {
  std::string lines;
  for (int k = 0; k < 200; ++k) lines += "line " + std::to_string(k) + "\n";  // 1690 bytes; line 189 at 1591
  const std::string path = TempPath("run.log").str();
  writeAll(path, lines);
  struct Case {
    const char* what;
    std::string path;
    size_t limit;
    std::string want;
  };
  const Case cases[] = {
      {"whole", path, 4096, lines},
      {"the end from a whole line", path, 100, lines.substr(lines.find("line 189\n"))},
      {"a missing file", TempPath("none.log").str(), 4096, ""},
  };
  for (const Case& c : cases) {
    ZorFFTextViewDlg dlg("Log", c.path.c_str());
    EXPECT_EQ(dlg.maxBytes, (size_t)16 << 20) << "the default bound";
    dlg.maxBytes = c.limit;
    std::string shown, caption;
    OnNextDialog(IDD_TEXTVIEW, [&](HWND h) {
      std::vector<char> buf(8192, 0);
      GetDlgItemText(h, IDC_TEXT_VIEW, buf.data(), (int)buf.size());
      shown = buf.data();
      GetWindowText(h, buf.data(), (int)buf.size());
      caption = buf.data();
      plat::EndModalLoop(h, IDOK);
    });
    dlg.DoModal();
    std::string want;
    for (char ch : c.want) {
      if (ch == '\n') want += '\r';
      want += ch;
    }
    EXPECT_EQ(shown, want) << c.what;
    EXPECT_EQ(caption, "Log") << c.what;
  }
}

}  // namespace
}  // namespace views_text_view_test
