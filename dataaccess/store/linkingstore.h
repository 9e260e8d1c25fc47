namespace tarnel::dataaccess {

// The role of a record store that links records on another thread (a
// background fetch) while its owner goes on.
#pragma once

// Between LockLinks and UnlockLinks no record is linked, so the owner may
// change what hides records (the filter) and count them again.
class TLinkingStore {
public:
  virtual void LockLinks() = 0;
  virtual void UnlockLinks() = 0;

protected:
  ~TLinkingStore() = default;
};

}  // namespace tarnel::dataaccess
