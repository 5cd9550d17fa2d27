/*
 * Gives a behaviour its two services: handlers called by message name, and coroutine tasks polled
 * in turn. Both lists may grow while they are walked, so the loops that call game code go by
 * index. Stopping or finishing a task only empties its entry; PollTasks alone erases empty
 * entries, after its loop, so the indices of the others hold while tasks run.
 */
#include "engine/behaviour.h"

#include <algorithm>

#include "engine/engine.h"

namespace rw {

Behaviour::~Behaviour() = default;

ObjectRef Behaviour::objectRef() const {
  return owner_ ? owner_->ref() : ObjectRef();
}

void Behaviour::OnMessage(std::string name, MessageHandler handler) {
  messages_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::HandlesMessage(std::string_view name) const {
  return std::any_of(messages_.begin(), messages_.end(),
                     [&](const auto& m) { return m.first == name; });
}

bool Behaviour::ReceiveMessage(std::string_view name, const Value& arg) {
  bool handled = false;
  // Index loop: a handler may register further handlers.
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i].first != name) continue;
    handled = true;
    MessageHandler handler = messages_[i].second;  // a copy survives the handler replacing itself
    handler(arg);
  }
  return handled;
}

void Behaviour::StartTask(std::string name, Task task) {
  tasks_.push_back(NamedTask{std::move(name), std::make_unique<Task>(std::move(task))});
}

void Behaviour::StopTask(std::string_view name) {
  for (auto& t : tasks_)
    if (t.name == name) t.task.reset();
}

void Behaviour::StopAllTasks() {
  for (auto& t : tasks_) t.task.reset();
}

bool Behaviour::HasTask(std::string_view name) const {
  // A stopped entry is null and an ended one may still wait for the sweep in PollTasks; neither
  // counts as running.
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const NamedTask& t) {
    return t.task && t.name == name && !t.task->Done();
  });
}

std::size_t Behaviour::task_count() const {
  return static_cast<std::size_t>(std::count_if(
      tasks_.begin(), tasks_.end(), [](const NamedTask& t) { return t.task && !t.task->Done(); }));
}

void Behaviour::PollTasks() {
  // Index loop: a task may start further tasks on this behaviour.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (!tasks_[i].task) continue;
    // Stays true when Poll throws, so a failed task is logged once and dropped below instead of
    // being polled again.
    bool finished = true;
    try {
      finished = tasks_[i].task->Poll();
    } catch (const std::exception& e) {
      LogError("task", tasks_[i].name + " failed: " + e.what());
    }
    if (finished) tasks_[i].task.reset();
  }
  std::erase_if(tasks_, [](const NamedTask& t) { return !t.task; });
}

}  // namespace rw
