// A frame's client area as a QMainWindow: the central widget holds the widgets of the frame's child windows at
// their client coordinates, so what the frame and its panes draw is shown as before while the main window's own
// areas around the centre hold the bars the user moves.
#include <QEvent>
#include <QLayout>
#include <QMainWindow>

#include "barhost.h"
#include "platgui/CFrameWnd.h"
#include "faces.h"
#include "wininternal.h"

namespace plat::win {

namespace {

class MainWindowFace : public ControlFace, public QObject {
public:
  explicit MainWindowFace(HWND h) : ControlFace(h) {
    if (!host()) return;
    main_ = new QMainWindow(host());
    main_->setWindowFlags(Qt::Widget);  // a child of the frame's widget, not a window of its own
    main_->setContextMenuPolicy(Qt::NoContextMenu);
    main_->setDockNestingEnabled(true);
    main_->setAnimated(false);  // a bar dropped on a side is there at once
    // the frame's client size rules: rows of bars longer than it run past its edge rather than widen it
    main_->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    auto* centre = new QWidget(main_);
    centre->setObjectName("frameClient");
    centre->installEventFilter(this);
    centre_ = centre;
    main_->setCentralWidget(centre);
    place();
    main_->lower();
    main_->show();
  }
  ~MainWindowFace() override {
    if (centre_) centre_->removeEventFilter(this);
    centre_ = nullptr;
    delete main_.data();
  }

  void sync() override {}
  QWidget* container() const override { return main_ ? main_->centralWidget() : nullptr; }
  QPoint containerOffset() const override {
    QWidget* c = container();
    return c ? c->pos() : QPoint(0, 0);
  }
  QMainWindow* mainWindow() const { return main_.data(); }

  void place() override {
    if (!host() || !main_) return;
    QRect client = clientRect();
    if (main_->geometry() == client) return;
    main_->setGeometry(client);
    ReflowBars(main_);
  }

  // The centre moved (a bar came or went at a side): the panes keep their client places and the frame lays its
  // middle out again.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == centre_ && centre_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
      placeChildren(hwnd());
      if (!layoutQueued_) {
        layoutQueued_ = true;
        HWND frame = hwnd();
        QMetaObject::invokeMethod(this, [this, frame] {
          layoutQueued_ = false;
          if (auto* f = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(frame))) f->RecalcLayout();
        }, Qt::QueuedConnection);
      }
    }
    return false;
  }

private:
  QPointer<QMainWindow> main_;
  QObject* centre_ = nullptr;
  bool layoutQueued_ = false;
};

}  // namespace

void AttachMainWindow(HWND h) {
  if (!isGuiThread()) return;
  auto d = data(h);
  if (!d || d->face || !widgetOf(*d)) return;
  d->face.reset(new MainWindowFace(h));
}

QMainWindow* MainWindowOf(HWND h) {
  auto* f = faceAs<MainWindowFace>(h);
  return f ? f->mainWindow() : nullptr;
}

}  // namespace plat::win
