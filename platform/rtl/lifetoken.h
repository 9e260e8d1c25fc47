// A mark of an object's life, for code that calls out into handlers able
// to free the object it runs in: take a watch before the call, ask it after.
#pragma once

#include <memory>

class TLifeWatch {
public:
  TLifeWatch() = default;
  bool Alive() const { return FAlive && *FAlive; }

private:
  friend class TLifeToken;
  explicit TLifeWatch(std::shared_ptr<const bool> alive) : FAlive(std::move(alive)) {}
  std::shared_ptr<const bool> FAlive;
};

// Held by the object; watches outlive it and answer false from the moment
// it dies, or from `Expire` when its teardown starts earlier.
class TLifeToken {
public:
  TLifeToken() = default;
  ~TLifeToken() { *FAlive = false; }
  TLifeToken(const TLifeToken&) = delete;
  TLifeToken& operator=(const TLifeToken&) = delete;
  void Expire() { *FAlive = false; }
  TLifeWatch Watch() const { return TLifeWatch(FAlive); }

private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
