// Programs (the Qt backend started, no script) show the suite's file dialogs as Qt file dialogs.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <foundation/FileDialog.h>
#include <platcore/uihooks.h>
#include <platgui/application.h>

#include "kit_test_util.h"

namespace windows_qt_dialog_test {

namespace {

// Filled in while the dialog is open. The defaults of mode and fileMode differ from the values the
// tests check, so a dialog that was not seen cannot pass for the right one.
struct SeenDialog {
  bool shown = false;
  QString title;
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
};

// Waits for the modal file dialog, notes what it shows and chooses file in it (or cancels after a few seconds).
void answerNextQtDialog(SeenDialog& seen, const QString& file) {
  // Call this before the function that opens the dialog: that call blocks, and the timer fires
  // inside its event loop. seen is held by reference and must outlive the wait.
  auto* timer = new QTimer;
  // Shared, because the lambda is not mutable and cannot change a count it holds by value.
  auto started = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, file, started] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) {
      // Ticks come 10 ms apart, so the search gives up after about 3 seconds with shown still
      // false.
      if (++*started > 300) timer->stop(), timer->deleteLater();
      return;
    }
    // Stopped before the dialog is answered, so one call answers one dialog.
    timer->stop();
    timer->deleteLater();
    seen.shown = true;
    seen.title = dlg->windowTitle();
    seen.filters = dlg->nameFilters();
    seen.mode = dlg->acceptMode();
    seen.fileMode = dlg->fileMode();
    if (file.isEmpty()) {
      dlg->reject();
    } else {
      dlg->selectFile(file);
      // accept is protected in QFileDialog, so it is called by name.
      QMetaObject::invokeMethod(dlg, "accept");
    }
  });
  timer->start(10);
}

class QtFileDialog : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(plat::StartGui()); }
  void TearDown() override { plat::StopGui(); }
  kittest::TempDir tmp;
};

TEST_F(QtFileDialog, SaveDialogShowsTheSuitesFiltersAndTakesANewName) {
  SeenDialog seen;
  answerNextQtDialog(seen, QString::fromStdString(tmp.path("new_run")));
  CString path = (tmp.dir() + "/").c_str();
  ASSERT_TRUE(fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Save ZID file", false, "zid", OFN_HIDEREADONLY));
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, "Save ZID file");
  EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
  // One description and pattern pair went in; the second filter is the added All files one.
  ASSERT_EQ(seen.filters.size(), 2);
  EXPECT_TRUE(seen.filters[0].startsWith("ZID files (*.ZID)")) << seen.filters[0].toStdString();
  EXPECT_TRUE(seen.filters[0].contains("*.zid"));
  EXPECT_TRUE(seen.filters[1].startsWith("All files (*.*)")) << seen.filters[1].toStdString();
  EXPECT_STREQ(path, (tmp.path("new_run") + ".zid").c_str());  // the default extension is added
}

TEST_F(QtFileDialog, OpenDialogWantsAnExistingFileAndCancelKeepsThePath) {
  kittest::writeAll(tmp.path("a.zid"), "x");
  SeenDialog seen;
  answerNextQtDialog(seen, QString::fromStdString(tmp.path("a.zid")));
  CString path = (tmp.dir() + "/").c_str();
  ASSERT_TRUE(fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100));
  EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
  EXPECT_STREQ(path, tmp.path("a.zid").c_str());

  SeenDialog cancelled;
  answerNextQtDialog(cancelled, QString());
  EXPECT_FALSE(fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100));
  EXPECT_TRUE(cancelled.shown);
  // path still holds the file chosen in the first dialog.
  EXPECT_STREQ(path, tmp.path("a.zid").c_str());
}

}  // namespace

}  // namespace windows_qt_dialog_test
