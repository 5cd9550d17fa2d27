#pragma once
// A behaviour: game code attached to a scene object. The engine calls the
// hooks below (the most derived override wins) and delivers named messages
// to the handlers a behaviour registers with OnMessage.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object_ref.h"
#include "engine/task.h"
#include "engine/value.h"

namespace rw {

class GameObject;
class Engine;

class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour();

  // The scene object this behaviour sits on; valid for the behaviour's whole life.
  GameObject* gameObject() const { return owner_; }
  ObjectRef objectRef() const;

  // Engine callbacks.
  virtual void Start() {}                   // once, before the first per-frame step
  virtual void Update() {}                  // per-frame step
  virtual void LateUpdate() {}              // late per-frame step
  virtual void OnPostRender() {}            // after the camera has rendered (line pass)
  virtual void OnEnable() {}                // the scene object became active in the hierarchy
  virtual void OnDestroy() {}               // end-of-life step
  virtual void OnMouseDown() {}             // pointer pressed over this object's collider
  virtual void OnMouseDrag() {}             // every frame while that press continues
  virtual void OnMouseUp() {}               // the press ended, wherever the pointer is
  virtual void OnApplicationFocus(bool) {}  // focus change
  virtual void OnApplicationQuit() {}       // quit notification

  // Named messages: a handler takes the message's one argument (none when absent).
  using MessageHandler = std::function<void(const Value&)>;
  void OnMessage(std::string name, MessageHandler handler);
  bool HandlesMessage(std::string_view name) const;
  // Calls every handler registered under name; returns whether there was one.
  bool ReceiveMessage(std::string_view name, const Value& arg);

  // Waiting tasks run on this behaviour; a task of the same name replaces none:
  // StopTask stops every task of that name.
  void StartTask(std::string name, Task task);
  void StopTask(std::string_view name);
  void StopAllTasks();
  bool HasTask(std::string_view name) const;
  // Tasks started and not yet ended.
  std::size_t task_count() const;

 private:
  friend class Engine;
  friend class GameObject;
  // Polls this behaviour's tasks once; an exception from a task ends that task.
  void PollTasks();

  GameObject* owner_ = nullptr;
  bool started_ = false;
  std::vector<std::pair<std::string, MessageHandler>> messages_;
  struct NamedTask {
    std::string name;
    std::unique_ptr<Task> task;
  };
  std::vector<NamedTask> tasks_;
};

}  // namespace rw
