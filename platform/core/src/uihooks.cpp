// Message boxes and the other user-interface hooks, with their headless defaults.
#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "core_internal.h"
#include "platcore/UiScript.h"
#include "platcore/uihooks.h"

namespace {

struct Hooks {
  std::mutex m;
  plat::MessageBoxHandler box;
  plat::StringLoader strings;
  CString appName;
  bool appNameSet = false;
  plat::UiScript* script = nullptr;
};
Hooks& hooks() {
  static Hooks* h = new Hooks;
  return *h;
}

int present(const plat::MessageBoxCall& call) {
  plat::MessageBoxHandler handler;
  plat::UiScript* script;
  {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> g(h.m);
    script = h.script;
    handler = h.box;
  }
  if (script) return script->answer(call);
  if (handler) return handler(call);
  int answer = plat::DefaultMessageBoxAnswer(call.type);
  fprintf(stderr, "[%s] %s (answered %d)\n", call.caption.GetString(), call.text.GetString(), answer);
  return answer;
}

}  // namespace

int plat::DefaultMessageBoxAnswer(UINT type) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},       {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},              {IDRETRY, IDCANCEL, IDCANCEL},
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
  };
  UINT set = type & MB_TYPEMASK;
  if (set > 6) set = 0;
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
  call.threadId = GetCurrentThreadId();
  DWORD gui = plat::GuiThreadId();
  if (gui && gui != call.threadId)
    return (int)plat::InvokeOnThread(gui, [&call]() -> LRESULT { return present(call); });
  return present(call);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) { return MessageBox(nullptr, text, nullptr, type); }

int AfxMessageBox(UINT promptId, UINT type, UINT) {
  CString s;
  if (!plat::LoadResourceString(promptId, s)) s.Format("#%u", promptId);
  return MessageBox(nullptr, s, nullptr, type);
}

void MessageBeep(UINT) {}

void plat::SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> g(hooks().m);
  hooks().box = std::move(handler);
}

CString plat::AppName() {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> g(h.m);
  if (!h.appNameSet) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p = n > 0 ? std::string(buf, (size_t)n) : std::string("program");
    p = p.substr(p.find_last_of('/') + 1);
    h.appName = p.c_str();
    h.appNameSet = true;
  }
  return h.appName;
}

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

bool plat::LoadResourceString(UINT id, CString& out) {
  StringLoader l;
  {
    std::lock_guard<std::mutex> g(hooks().m);
    l = hooks().strings;
  }
  return l && l(id, out);
}

namespace plat {

UiScript::UiScript() {
  std::lock_guard<std::mutex> g(hooks().m);
  previous_ = hooks().script;
  hooks().script = this;
}

UiScript::~UiScript() {
  std::lock_guard<std::mutex> g(hooks().m);
  if (hooks().script == this) hooks().script = previous_;
}

UiScript* UiScript::active() {
  std::lock_guard<std::mutex> g(hooks().m);
  return hooks().script;
}

void UiScript::answerBoxes(std::initializer_list<int> answers) {
  std::lock_guard<std::mutex> g(m_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void UiScript::onBox(MessageBoxHandler fn) {
  std::lock_guard<std::mutex> g(m_);
  fn_ = std::move(fn);
}

int UiScript::answer(const MessageBoxCall& call) {
  MessageBoxHandler fn;
  {
    std::lock_guard<std::mutex> g(m_);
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
  return fn(call);
}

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
