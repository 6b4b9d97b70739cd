// Message boxes and the other user-interface hooks, with their headless defaults.
#include <cstdio>
#include <thread>
#include <mutex>

#include <unistd.h>

#include "core_internal.h"
#include "platcore/UiScript.h"
#include "platcore/uihooks.h"

namespace {

// Routes message boxes, file and folder dialogs, program starts and URL opens through one order of
// choice: the active UiScript answers first, then an installed handler, then a headless default.
// The process-wide hooks sit in two singletons guarded by mutexes, and each script guards its
// queues and records with its own. Handlers are copied out under the lock and called after its
// release, so a handler may itself use these functions. Boxes and dialogs asked for off the GUI
// thread are run there through InvokeOnThread. A script is active from its construction until its
// destruction brings back the previous one.
struct Hooks {
  std::mutex m;
  plat::MessageBoxHandler box;
  plat::StringLoader strings;
  CString appName;
  // A separate flag, because an empty name set by SetAppName counts as set; false makes AppName()
  // derive the name.
  bool appNameSet = false;
  plat::UiScript* script = nullptr;
};
Hooks& hooks() {
  // Allocated once and not deleted, so the hooks remain usable by threads and static destructors
  // that run late in process exit.
  static Hooks* h = new Hooks;
  return *h;
}

int present(const plat::MessageBoxCall& call) {
  plat::MessageBoxHandler handler;
  plat::UiScript* script;
  {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> g(h.m);
    // The pointer is not owned and is used after the lock is released, so a script must outlive
    // the boxes it is answering.
    script = h.script;
    handler = h.box;
  }
  if (script) return script->answer(call);
  if (handler) return handler(call);
  // With nobody to ask, the box is written to stderr and answered as if its default button had
  // been pressed.
  int answer = plat::DefaultMessageBoxAnswer(call.type);
  fprintf(stderr, "[%s] %s (answered %d)\n", call.caption.GetString(), call.text.GetString(), answer);
  return answer;
}

}  // namespace

// The button set picks the row and the default button the column: MB_YESNOCANCEL | MB_DEFBUTTON2
// gives set 3 and def 1, hence IDNO.
int plat::DefaultMessageBoxAnswer(UINT type) {
  // Rows with fewer than three buttons repeat their last one, so a default beyond the end still
  // yields a button the box has.
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},       {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},              {IDRETRY, IDCANCEL, IDCANCEL},
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
  };
  UINT set = type & MB_TYPEMASK;
  // An unlisted set falls back to the plain OK row, which keeps the index within the seven rows.
  if (set > 6) set = 0;
  // The default-button bits start at bit 8: 0x100 becomes 1 and 0x200 becomes 2, while 0x300
  // becomes 3 and is reset to 0 below.
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return buttons[set][def];
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  plat::MessageBoxCall call;
  call.owner = owner;
  call.text = text ? text : "";
  call.caption = caption ? CString(caption) : plat::AppName();
  call.type = type;
  // Taken before any hand-over, so the record names the thread that asked and not the GUI thread
  // that answers.
  call.threadId = GetCurrentThreadId();
  DWORD gui = plat::GuiThreadId();
  // A zero id means there is no GUI thread, and the caller answers the box itself. Capturing call
  // by reference works because InvokeOnThread returns only with the answer.
  if (gui && gui != call.threadId)
    return (int)plat::InvokeOnThread(gui, [&call]() -> LRESULT { return present(call); });
  return present(call);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) { return MessageBox(nullptr, text, nullptr, type); }

int AfxMessageBox(UINT promptId, UINT type, UINT) {
  CString s;
  // A prompt whose string cannot be loaded is shown by its number, for example "#204" for id 204.
  if (!plat::LoadResourceString(promptId, s)) s.Format("#%u", promptId);
  return MessageBox(nullptr, s, nullptr, type);
}

void MessageBeep(UINT type) {
  if (plat::UiScript* s = plat::UiScript::active()) s->beep(type);
}

// A box that is already being answered keeps the copy of the handler it took, so a change affects
// later boxes only.
void plat::SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> g(hooks().m);
  hooks().box = std::move(handler);
}

CString plat::AppName() {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> g(h.m);
  if (!h.appNameSet) {
    char buf[4096];
    // readlink does not add a terminating zero, so the string is built from the returned length; a
    // failure gives "program".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p = n > 0 ? std::string(buf, (size_t)n) : std::string("program");
    // "/opt/app/tool" becomes "tool". Without a slash find_last_of returns npos, which plus 1
    // wraps to 0 and keeps the whole name.
    p = p.substr(p.find_last_of('/') + 1);
    h.appName = p.c_str();
    h.appNameSet = true;
  }
  return h.appName;
}

// Null discards the name, and the next AppName() derives it from the executable again.
void plat::SetAppName(const char* name) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> g(h.m);
  h.appName = name ? name : "";
  h.appNameSet = name != nullptr;
}

void plat::SetStringLoader(StringLoader loader) {
  std::lock_guard<std::mutex> g(hooks().m);
  hooks().strings = std::move(loader);
}

// The result is false both when no loader is set and when the loader fails. The loader runs on a
// copy outside the lock, since the mutex is not recursive.
bool plat::LoadResourceString(UINT id, CString& out) {
  StringLoader l;
  {
    std::lock_guard<std::mutex> g(hooks().m);
    l = hooks().strings;
  }
  return l && l(id, out);
}

namespace plat {

// Scripts nest like a stack, each remembering the one it displaced.
UiScript::UiScript() {
  std::lock_guard<std::mutex> g(hooks().m);
  previous_ = hooks().script;
  hooks().script = this;
}

UiScript::~UiScript() {
  std::lock_guard<std::mutex> g(hooks().m);
  // Scripts must end in reverse order of construction, because a later one keeps a pointer to this
  // one in previous_.
  if (hooks().script == this) hooks().script = previous_;
}

UiScript* UiScript::active() {
  std::lock_guard<std::mutex> g(hooks().m);
  return hooks().script;
}

// Repeated calls add to the queue; each box without an onBox handler takes one answer from the
// front.
void UiScript::answerBoxes(std::initializer_list<int> answers) {
  std::lock_guard<std::mutex> g(m_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void UiScript::onBox(MessageBoxHandler fn) {
  std::lock_guard<std::mutex> g(m_);
  fn_ = std::move(fn);
}

// A handler from onBox takes precedence and leaves the queued answers untouched. With neither a
// handler nor an answer, the box counts as unanswered and gets its default button.
int UiScript::answer(const MessageBoxCall& call) {
  MessageBoxHandler fn;
  {
    std::lock_guard<std::mutex> g(m_);
    // Recorded before it is answered, so a handler that looks at boxes() already finds its own box
    // there.
    boxes_.push_back(call);
    fn = fn_;
    if (!fn) {
      if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
      }
      ++unanswered_;
      return DefaultMessageBoxAnswer(call.type);
    }
  }
  // Runs without m_ held, so the handler may call this script's other methods or raise another
  // box.
  return fn(call);
}

// Returns a copy taken under the lock, so the caller can walk it while other threads add boxes.
std::vector<MessageBoxCall> UiScript::boxes() const {
  std::lock_guard<std::mutex> g(m_);
  return boxes_;
}

int UiScript::boxCount() const {
  std::lock_guard<std::mutex> g(m_);
  return (int)boxes_.size();
}

int UiScript::unansweredBoxes() const {
  std::lock_guard<std::mutex> g(m_);
  return unanswered_;
}

}  // namespace plat

// File and folder dialogs, program starts and addresses.
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include "platcore/files.h"
#include "platcore/paths.h"

extern char** environ;

namespace {
struct MoreHooks {
  std::mutex m;
  plat::FileDialogHandler file;
  plat::FolderDialogHandler folder;
  plat::StartProgramHandler start;
  plat::OpenUrlHandler url;
};
MoreHooks& more() {
  static MoreHooks* h = new MoreHooks;
  return *h;
}

// The pointer to member lets one function copy out whichever handler is wanted under the lock.
template <class F>
F handlerOf(F MoreHooks::*member) {
  std::lock_guard<std::mutex> g(more().m);
  return more().*member;
}

// Dialogs of worker threads are shown by the GUI thread, as boxes are.
template <class Fn>
bool onGuiThread(Fn&& fn) {
  DWORD gui = plat::GuiThreadId();
  // The bool travels through the LRESULT as 1 or 0. The caller's references stay valid because the
  // call waits for the result.
  if (gui && gui != GetCurrentThreadId()) return plat::InvokeOnThread(gui, [&]() -> LRESULT { return fn() ? 1 : 0; }) != 0;
  return fn();
}

// The first element is the program, looked up on PATH if it has no slash. The pointer list borrows
// the strings of argv and must end with a null.
bool spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // Success means the process was created; how it later ends is not reported.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Reap it in the background so it leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
}  // namespace

void plat::SetFileDialogHandler(FileDialogHandler h) {
  std::lock_guard<std::mutex> g(more().m);
  more().file = std::move(h);
}
void plat::SetFolderDialogHandler(FolderDialogHandler h) {
  std::lock_guard<std::mutex> g(more().m);
  more().folder = std::move(h);
}
void plat::SetStartProgramHandler(StartProgramHandler h) {
  std::lock_guard<std::mutex> g(more().m);
  more().start = std::move(h);
}
void plat::SetOpenUrlHandler(OpenUrlHandler h) {
  std::lock_guard<std::mutex> g(more().m);
  more().url = std::move(h);
}

bool plat::FileDialog(FileDialogCall& call) {
  // Cleared first, so a choice left from an earlier use of the same call cannot be taken for a new
  // one after a cancel.
  call.chosen.clear();
  return onGuiThread([&] {
    if (UiScript* s = UiScript::active()) return s->answer(call);
    if (auto h = handlerOf(&MoreHooks::file)) return h(call);
    fprintf(stderr, "[file dialog] %s: cancelled (no user interface)\n", call.title.GetString());
    return false;
  });
}

bool plat::FolderDialog(FolderDialogCall& call) {
  call.chosen.Empty();
  return onGuiThread([&] {
    if (UiScript* s = UiScript::active()) return s->answer(call);
    if (auto h = handlerOf(&MoreHooks::folder)) return h(call);
    fprintf(stderr, "[folder dialog] %s: cancelled (no user interface)\n", call.title.GetString());
    return false;
  });
}

// Turns a Windows-style name into a local path: "tools\View.exe" becomes "tools/View.exe", and
// then "tools/View" if the first is not a file. A bare name is placed in the program folder.
CString plat::ResolveProgram(const char* program) {
  CString p = program ? program : "";
  p.Replace('\\', '/');
  if (p.Find('/') < 0) p = ProgramFolder() + p;
  if (!fileExists(p) && p.GetLength() > 4 && p.Right(4).CompareNoCase(".exe") == 0) p = p.Left(p.GetLength() - 4);
  return p;
}

bool plat::StartProgram(const char* program, const std::vector<CString>& args, int show) {
  StartProgramCall call{ResolveProgram(program), args, show};
  if (UiScript* s = UiScript::active()) return s->answer(call);
  if (auto h = handlerOf(&MoreHooks::start)) return h(call);
  // Existence is tested only for a real start, so scripts and handlers also receive programs that
  // are not installed.
  if (!fileExists(call.program)) return false;
  std::vector<std::string> argv{call.program.str()};
  for (auto& a : call.args) argv.push_back(a.str());
  return spawn(argv);
}

bool plat::OpenUrl(const char* url) {
  CString u = url ? url : "";
  if (strncasecmp(u, "http://", 7) != 0 && strncasecmp(u, "https://", 8) != 0) return false;
  if (u.FindOneOf(" \t\r\n") >= 0) return false;
  if (UiScript* s = UiScript::active()) return s->answerUrl(u);
  if (auto h = handlerOf(&MoreHooks::url)) return h(u);
  return spawn({"xdg-open", u.str()});
}

bool plat::OpenTextFile(const char* path) {
  if (!path || !fileExists(path)) return false;
  // Opening a file counts as a program start: scripts record it among the starts, and the start
  // handler receives it with the path as its argument.
  StartProgramCall call{CString("xdg-open"), {CString(path)}, 5};
  if (UiScript* s = UiScript::active()) return s->answer(call);
  if (auto h = handlerOf(&MoreHooks::start)) return h(call);
  return spawn({"xdg-open", path});
}

namespace plat {

void UiScript::answerFileDialogs(std::initializer_list<const char*> paths) {
  std::lock_guard<std::mutex> g(m_);
  // A null path is queued as an empty string, which answer() takes as a cancelled dialog.
  for (const char* p : paths) fileAnswers_.push_back(p ? p : "");
}

void UiScript::answerFolderDialogs(std::initializer_list<const char*> folders) {
  std::lock_guard<std::mutex> g(m_);
  for (const char* p : folders) folderAnswers_.push_back(p ? p : "");
}

// One result serves both program starts and URL opens.
void UiScript::setStartResult(bool ok) {
  std::lock_guard<std::mutex> g(m_);
  startResult_ = ok;
}

// An exhausted queue cancels the dialog, just as an empty answer does. The call is recorded after
// the choice is filled in, so fileDialogs() shows the outcome too.
bool UiScript::answer(FileDialogCall& call) {
  std::lock_guard<std::mutex> g(m_);
  CString a;
  if (!fileAnswers_.empty()) {
    a = fileAnswers_.front();
    fileAnswers_.pop_front();
  }
  if (!a.IsEmpty()) call.chosen.push_back(a);
  fileDialogs_.push_back(call);
  return !a.IsEmpty();
}

bool UiScript::answer(FolderDialogCall& call) {
  std::lock_guard<std::mutex> g(m_);
  CString a;
  if (!folderAnswers_.empty()) {
    a = folderAnswers_.front();
    folderAnswers_.pop_front();
  }
  call.chosen = a;
  folderDialogs_.push_back(call);
  return !a.IsEmpty();
}

bool UiScript::answer(const StartProgramCall& call) {
  std::lock_guard<std::mutex> g(m_);
  starts_.push_back(call);
  return startResult_;
}

bool UiScript::answerUrl(const CString& url) {
  std::lock_guard<std::mutex> g(m_);
  urls_.push_back(url);
  return startResult_;
}

std::vector<FileDialogCall> UiScript::fileDialogs() const {
  std::lock_guard<std::mutex> g(m_);
  return fileDialogs_;
}
std::vector<FolderDialogCall> UiScript::folderDialogs() const {
  std::lock_guard<std::mutex> g(m_);
  return folderDialogs_;
}
std::vector<StartProgramCall> UiScript::programStarts() const {
  std::lock_guard<std::mutex> g(m_);
  return starts_;
}
std::vector<CString> UiScript::urlOpens() const {
  std::lock_guard<std::mutex> g(m_);
  return urls_;
}

void UiScript::beep(UINT type) {
  std::lock_guard<std::mutex> g(m_);
  beeps_.push_back(type);
}

std::vector<UINT> UiScript::beeps() const {
  std::lock_guard<std::mutex> g(m_);
  return beeps_;
}

}  // namespace plat
