// Scripted user interface for tests: records each box and answers it from a queue or a function.
#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "uihooks.h"

namespace plat {

class UiScript {
public:
  UiScript();   // installs itself (replacing an earlier script until it goes)
  ~UiScript();  // restores the earlier script
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  // Answers for the next boxes, in order; after them boxes take their default button.
  void answerBoxes(std::initializer_list<int> answers);
  // Or a function that decides each answer (takes precedence over the queue).
  void onBox(MessageBoxHandler fn);

  // File and folder dialogs answer in order with these paths; an empty text cancels. Unscripted ones cancel.
  void answerFileDialogs(std::initializer_list<const char*> paths);
  void answerFolderDialogs(std::initializer_list<const char*> folders);
  // Program starts and address opens are recorded, not carried out; they report startResult.
  void setStartResult(bool ok);

  std::vector<MessageBoxCall> boxes() const;
  std::vector<FileDialogCall> fileDialogs() const;
  std::vector<FolderDialogCall> folderDialogs() const;
  std::vector<StartProgramCall> programStarts() const;
  std::vector<CString> urlOpens() const;
  // MessageBeep calls, by type, in order.
  std::vector<UINT> beeps() const;
  int boxCount() const;
  int unansweredBoxes() const;  // boxes answered by default because the script had nothing for them

  // Used by the layer.
  int answer(const MessageBoxCall& call);
  bool answer(FileDialogCall& call);
  bool answer(FolderDialogCall& call);
  bool answer(const StartProgramCall& call);
  bool answerUrl(const CString& url);
  void beep(UINT type);
  static UiScript* active();

private:
  mutable std::mutex m_;
  std::vector<MessageBoxCall> boxes_;
  std::deque<int> answers_;
  MessageBoxHandler fn_;
  int unanswered_ = 0;
  std::vector<FileDialogCall> fileDialogs_;
  std::deque<CString> fileAnswers_;
  std::vector<FolderDialogCall> folderDialogs_;
  std::deque<CString> folderAnswers_;
  std::vector<StartProgramCall> starts_;
  std::vector<CString> urls_;
  std::vector<UINT> beeps_;
  bool startResult_ = true;
  UiScript* previous_ = nullptr;
};

}  // namespace plat
