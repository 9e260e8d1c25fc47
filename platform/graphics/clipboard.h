// The clipboard: text, pictures and raw handles by format, over a
// replaceable clipboard service (the system's by default; tests can use
// the in-memory one).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/services.h"

// What TClipboard asks of a clipboard. Data handles follow the system's
// rules: memory blocks for most formats, bitmap, palette and metafile
// handles for theirs; SetData takes ownership of the handle on success.
//
// Change notices: a subscriber hears, after the fact and on the thread of
// the message loop, that the content changed (through this service or, for
// the system's, by any program). Subscribers run in the order they came; an
// exception from one goes to the application's handler and the others
// still run.
class TClipboardService {
public:
  virtual ~TClipboardService();
  // False when another program holds the clipboard.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool Empty() = 0;
  virtual bool IsFormatAvailable(unsigned format) = 0;
  virtual void* GetData(unsigned format) = 0;
  virtual bool SetData(unsigned format, void* data) = 0;
  // The formats on the clipboard, in the order they were put there; none
  // while the clipboard is not open.
  virtual std::vector<unsigned> Formats() = 0;

  // Returns a number for Unsubscribe (above 0).
  int Subscribe(std::function<void()> handler);
  // Nothing for a number not subscribed (any more).
  void Unsubscribe(int id);

protected:
  // The first subscriber came (true) or the last one went (false): the
  // system's service joins or leaves the system's notices then.
  virtual void Listen(bool on) {}
  // Tells the subscribers of a change.
  void Changed();

private:
  friend class TClipboardWatch;
  struct TSubscribers {
    std::vector<std::pair<int, std::function<void()>>> List;
    int NextId = 1;
  };
  // Shared with the watches, which must not reach a service that is gone.
  std::shared_ptr<TSubscribers> FSubscribers = std::make_shared<TSubscribers>();
};

// Hears of changes of the current clipboard service's content for as long
// as it lives; a service that goes first takes the subscription with it.
class TClipboardWatch {
public:
  explicit TClipboardWatch(std::function<void()> onChange);
  ~TClipboardWatch();
  TClipboardWatch(const TClipboardWatch&) = delete;
  TClipboardWatch& operator=(const TClipboardWatch&) = delete;

private:
  TClipboardService* FService;
  std::weak_ptr<TClipboardService::TSubscribers> FAlive;
  int FId;
};

template <> TClipboardService& Service<TClipboardService>();
template <> TClipboardService* SetService<TClipboardService>(TClipboardService*);

// A clipboard of the process's own, freeing the handles it holds as the
// system does. No format is made from another. Its subscribers hear of a
// change when the clipboard is closed after it, as the system tells.
class TMemoryClipboard : public TClipboardService {
public:
  ~TMemoryClipboard() override;
  bool Open() override;
  void Close() override;
  bool Empty() override;
  bool IsFormatAvailable(unsigned format) override;
  void* GetData(unsigned format) override;
  bool SetData(unsigned format, void* data) override;
  std::vector<unsigned> Formats() override;

private:
  bool FOpen = false;
  bool FChanged = false;
  std::vector<std::pair<unsigned, void*>> FData;
};

// The system clipboard (through the clipboard service): texts, pictures and
// components in their clipboard formats. Openings nest; the clipboard is
// closed when the outermost one ends, and each operation that opens it for
// itself closes it again also when it fails.
class TClipboard : public TPersistent {
  DECLARE_CLASS(TClipboard, TPersistent)
public:
  TClipboard() = default;
  ~TClipboard() override;

  // Calls nest; the first write of an opening empties the clipboard.
  // Raises EInvalidOperation when another program holds it.
  void Open();
  void Close();
  void Clear();
  // CF_PICTURE() answers whether any format a picture reads is there.
  bool HasFormat(unsigned format);
  int FormatCount();
  unsigned Formats(int index);

  // CF_UNICODETEXT; empty when there is no text.
  std::string AsText();
  void SetAsText(const std::string& value);
  // The handle stays the clipboard's.
  void* GetAsHandle(unsigned format);
  // The clipboard takes the handle.
  void SetAsHandle(unsigned format, void* value);

  // Puts a picture or graphic on the clipboard.
  void Assign(TPersistent* source) override;

protected:
  // Reads into a picture (the first registered picture format present) or
  // a graphic (a format registered for its class); raises EInvalidGraphic
  // when there is none.
  void AssignTo(TPersistent* dest) override;

private:
  void Adding();

  int FOpenCount = 0;
  bool FEmptied = false;
};

// The process's clipboard object; SetClipboard replaces it (tests) and
// returns the previous one, which the caller then owns.
TClipboard* Clipboard();
TClipboard* SetClipboard(TClipboard* clipboard);
// Frees the clipboard object and the window the system clipboard uses.
void FinalizeClipboard();
