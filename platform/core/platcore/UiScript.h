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

  std::vector<MessageBoxCall> boxes() const;
  int boxCount() const;
  int unansweredBoxes() const;  // boxes answered by default because the script had nothing for them

  // Used by the layer.
  int answer(const MessageBoxCall& call);
  static UiScript* active();

private:
  mutable std::mutex m_;
  std::vector<MessageBoxCall> boxes_;
  std::deque<int> answers_;
  MessageBoxHandler fn_;
  int unanswered_ = 0;
  UiScript* previous_ = nullptr;
};

}  // namespace plat
