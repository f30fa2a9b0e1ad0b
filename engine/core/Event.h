#pragma once

#include "engine/core/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

// A subscription. Disconnects when destroyed (or on Disconnect()), so a listener that holds its
// connections as members is never called after it is gone. Movable, not copyable.
class Connection
{
public:
  Connection() = default;
  Connection(std::weak_ptr<void> owner, std::function<void()> disconnect)
      : _owner(std::move(owner)), _disconnect(std::move(disconnect))
  {
  }
  Connection(Connection&& other) noexcept { *this = std::move(other); }
  Connection& operator=(Connection&& other) noexcept
  {
    if (this != &other)
    {
      Disconnect();
      _owner = std::move(other._owner);
      _disconnect = std::move(other._disconnect);
      other._disconnect = nullptr;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect()
  {
    if (_disconnect && !_owner.expired())
      _disconnect();
    _disconnect = nullptr;
    _owner.reset();
  }
  bool IsConnected() const { return _disconnect && !_owner.expired(); }

private:
  std::weak_ptr<void> _owner;
  std::function<void()> _disconnect;
};

// A bag of connections that all end with it.
class Connections
{
public:
  void Add(Connection c) { _items.push_back(std::move(c)); }
  Connections& operator+=(Connection c)
  {
    Add(std::move(c));
    return *this;
  }
  void Clear() { _items.clear(); }
  size_t Size() const { return _items.size(); }

private:
  std::vector<Connection> _items;
};

// Multicast event. Handlers run synchronously in subscription order. A handler removed during a
// dispatch is not called after its removal; a handler added during a dispatch runs from the next
// dispatch on.
// A handler that throws is logged and the dispatch goes on with the next one.
template <class... Args> class Event
{
public:
  using Handler = std::function<void(Args...)>;

  Event() : _state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Connection Subscribe(Handler handler)
  {
    const uint64_t id = ++_state->nextId;
    _state->slots.push_back(Slot{id, std::move(handler), true});
    std::weak_ptr<State> weak = _state;
    return Connection(_state,
                      [weak, id]
                      {
                        if (auto s = weak.lock())
                          s->Remove(id);
                      });
  }

  void Invoke(Args... args) const
  {
    auto state = _state; // keeps the slots alive should the event's owner die in a handler
    const Dispatch dispatch(*state);
    const size_t count = state->slots.size();
    for (size_t i = 0; i < count && i < state->slots.size(); ++i)
    {
      if (!state->slots[i].alive)
        continue;
      auto handler = state->slots[i].handler; // the slot vector may grow during the call
      try
      {
        handler(args...);
      }
      catch (const std::exception& e)
      {
        Log::Error(std::string("event handler threw: ") + e.what());
      }
      catch (...)
      {
        Log::Error("event handler threw an unknown exception");
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  size_t HandlerCount() const
  {
    size_t n = 0;
    for (const auto& s : _state->slots)
      n += s.alive ? 1 : 0;
    return n;
  }
  void Clear()
  {
    for (auto& s : _state->slots)
      s.alive = false;
    if (_state->depth == 0)
      _state->Compact();
  }

private:
  struct Slot
  {
    uint64_t id;
    Handler handler;
    bool alive;
  };
  struct State
  {
    std::vector<Slot> slots;
    uint64_t nextId = 0;
    int depth = 0;
    void Remove(uint64_t id)
    {
      for (auto& s : slots)
        if (s.id == id)
          s.alive = false;
      if (depth == 0)
        Compact();
    }
    void Compact()
    {
      std::erase_if(slots, [](const Slot& s) { return !s.alive; });
    }
  };
  // One dispatch in progress: removals wait for the outermost to end, however it ends.
  class Dispatch
  {
  public:
    explicit Dispatch(State& state) : _s(state) { ++_s.depth; }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    ~Dispatch()
    {
      if (--_s.depth == 0)
        _s.Compact();
    }

  private:
    State& _s;
  };
  std::shared_ptr<State> _state;
};

} // namespace engine
