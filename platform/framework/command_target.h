#pragma once
// Command handling by numeric command id. Each class keeps one command table
// (id -> member function); a target answers from its own table first and
// then from its base class's. RouteCommand offers a command to a chain of
// targets, the first that has a handler wins.

#include <functional>
#include <initializer_list>
#include <vector>

namespace framework {

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;

  // Runs the handler of command `id`; false when this target has none.
  bool OnCommand(unsigned id);

  // Whether this target has a handler for `id` (the application enables
  // menu items and buttons by it).
  bool HasCommandHandler(unsigned id);

 protected:
  using Handler = std::function<void()>;

  // The handler of `id`, or an empty function. An override looks in its own
  // table and then returns the base class's answer.
  virtual Handler FindCommandHandler(unsigned id);
};

// A class's command table: CommandTable<MyView> table{{ID_X, &MyView::OnX}}.
template <class Target>
class CommandTable {
 public:
  struct Entry {
    unsigned id;
    void (Target::*handler)();
  };

  CommandTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  // The handler of `id` bound to `target`, or an empty function.
  std::function<void()> Find(Target& target, unsigned id) const {
    for (const Entry& entry : entries_) {
      if (entry.id == id) return [&target, handler = entry.handler] { (target.*handler)(); };
    }
    return {};
  }

 private:
  std::vector<Entry> entries_;
};

// Offers `id` to `targets` in order (null entries are skipped) and runs the
// first handler found; false when none has one.
bool RouteCommand(unsigned id, std::initializer_list<CommandTarget*> targets);

// Whether any of `targets` has a handler for `id`.
bool CanRouteCommand(unsigned id, std::initializer_list<CommandTarget*> targets);

}  // namespace framework
