// String lists.
#include "platform/classes/stringlist.h"

#include <algorithm>
#include <utility>

#include "platform/classes/filer.h"
#include "platform/classes/filereplace.h"
#include "platform/classes/lists_internal.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"

namespace {

// Messages for EStringListError. The two about bounds are raised with a number, the offending
// index or capacity; the other two are raised as they stand.
const char* const SListIndexError = "List index out of bounds";
const char* const SListCapacityError = "List capacity out of bounds";
const char* const SSortedListError = "Operation not allowed on sorted list";
const char* const SDuplicateString = "String list does not allow duplicates";

// Runs `body` inside BeginUpdate/EndUpdate. When `body` fails, the update
// still ends and the first failure is the one that propagates.
template <class F>
void WithUpdate(TStrings& strings, F&& body) {
  // Begun outside the try: if BeginUpdate itself throws, the count has not gone up yet, so no
  // EndUpdate may follow.
  strings.BeginUpdate();
  try {
    body();
  } catch (...) {
    try {
      strings.EndUpdate();
    } catch (...) {
      // The failure under way is the one the caller needs; a second one
      // while ending the update would hide it.
    }
    throw;
  }
  strings.EndUpdate();
}

// Blanks separate delimited items; NUL counts as one so that no byte of
// the text is left unconsumed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Reads the quoted item starting at value[p] (a quote), undoubling inner
// quotes; p ends past the closing quote. An unterminated item runs to the end.
std::string ReadQuoted(const std::string& value, size_t& p, char quote) {
  // Example: with value "a""b",c including its quotes and p = 0, the result is a"b and p ends at
  // 6, on the comma.
  std::string result;
  ++p;
  while (p < value.size()) {
    char c = value[p];
    if (c == quote) {
      if (p + 1 < value.size() && value[p + 1] == quote) {
        result += quote;
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    result += c;
    ++p;
  }
  return result;
}

// Inverse of ReadQuoted: wraps s in quotes and doubles each quote inside, so a"b becomes "a""b".
std::string Quoted(const std::string& s, char quote) {
  std::string result(1, quote);
  for (char c : s) {
    if (c == quote) result += quote;
    result += c;
  }
  result += quote;
  return result;
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

} // namespace

// --- TStrings -------------------------------------------------------------------

IMPLEMENT_CLASS(TStrings)

TStrings::~TStrings() = default;

void TStrings::Error(const char* message) { throw EStringListError(message); }

void TStrings::Error(const char* message, int data) { throw EStringListError(ListErrorText(message, data)); }

// Only the first "=" splits, so "a=b=c" gives "a". A line without "=" and a line that starts with
// it both give an empty name.
std::string TStrings::ExtractName(const std::string& s) {
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

// The count before the insertion is the position of the new last string. A descendant that places
// strings elsewhere must override this, as TStringList does for sorted lists.
int TStrings::Add(const std::string& s) {
  int index = GetCount();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(TStrings* strings) {
  if (!strings) return;
  WithUpdate(*this, [&] {
    // The count is read once, before anything is added, so the loop still ends when `strings` is
    // this very list.
    int count = strings->GetCount();
    for (int i = 0; i < count; ++i) AddObject(strings->Get(i), strings->GetObject(i));
  });
}

void TStrings::Assign(TPersistent* source) {
  if (source && source->InheritsFrom(&TStrings::StaticClass())) {
    auto* strings = static_cast<TStrings*>(source);
    // Without this test, Clear would empty the source before it could be copied.
    if (strings == this) return;
    WithUpdate(*this, [&] {
      Clear();
      FDelimiter = strings->FDelimiter;
      FQuoteChar = strings->FQuoteChar;
      AddStrings(strings);
    });
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::BeginUpdate() {
  // SetUpdateState runs while the count is still 0, because TStringList's Changing fires its event
  // only at 0. Nested calls merely raise the count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An unmatched call is ignored, so the count cannot go below 0.
  if (FUpdateCount == 0) return;
  // Lowered before SetUpdateState, the mirror of BeginUpdate: Changed must see a count of 0 to
  // fire OnChange.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(TStrings* strings) const {
  if (!strings) return false;
  // Objects play no part, and strings are compared with !=, not CompareStrings, so lists differing
  // only in case are unequal.
  int count = GetCount();
  if (count != strings->GetCount()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != strings->Get(i)) return false;
  return true;
}

void TStrings::Exchange(int index1, int index2) {
  WithUpdate(*this, [&] {
    // The first string and object are kept aside because the Put and PutObject at index1 overwrite
    // them before index2 is filled.
    TObject* tempObject = GetObject(index1);
    std::string tempString = Get(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, tempString);
    PutObject(index2, tempObject);
  });
}

int TStrings::IndexOf(const std::string& s) const {
  // Linear search from the front, so among equal strings the lowest index wins. What counts as
  // equal is up to CompareStrings.
  int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  int count = GetCount();
  for (int i = 0; i < count; ++i) {
    // Lines without "=" can never match, even for an empty name, while "=x" does match an empty
    // name.
    std::string s = Get(i);
    size_t p = s.find('=');
    if (p != std::string::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
  int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::LoadFromFile(const std::string& fileName) {
  // The file is opened before the list is touched, so a failed open leaves the strings as they
  // were.
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
  WithUpdate(*this, [&] {
    std::string text;
    // The rest of a file or memory stream is read into room made once;
    // other streams (a pipe's handle) may not know their size.
    if (dynamic_cast<TFileStream*>(&stream) || dynamic_cast<TCustomMemoryStream*>(&stream)) {
      // Reading starts at the stream's current position, so only the bytes from there to the end
      // need room.
      const int64_t position = stream.Position(), size = stream.Size();
      if (size > position) text.reserve(static_cast<size_t>(size - position));
    }
    char chunk[65536];
    for (;;) {
      // A read may return fewer bytes than asked for; only 0 or less ends the loop. The list is
      // not cleared until all the text is in, so a read that throws leaves the strings in place.
      int64_t got = stream.Read(chunk, sizeof chunk);
      if (got <= 0) break;
      text.append(chunk, static_cast<size_t>(got));
    }
    // Text shorter than three bytes compares unequal, so it needs no length check of its own.
    if (text.compare(0, 3, kUtf8Bom) == 0) text.erase(0, 3);
    SetTextStr(text);
  });
}

void TStrings::SaveToFile(const std::string& fileName) {
  // The bytes are built whole before the file is touched, and go through a
  // file beside the old one: a failure leaves the old file as it was.
  TStringStream bytes;
  SaveToStream(bytes);
  WriteFileReplacing(fileName, bytes.DataString());
}

void TStrings::SaveToStream(TStream& stream) {
  std::string text = GetTextStr();
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  // Both positions are checked before the string leaves, so a bad target
  // cannot lose it.
  int count = GetCount();
  if (curIndex < 0 || curIndex >= count) Error(SListIndexError, curIndex);
  if (newIndex < 0 || newIndex >= count) Error(SListIndexError, newIndex);
  // newIndex is the final position, counted after the removal: in a, b, c, Move(0, 2) deletes a,
  // leaving b, c, then inserts it at 2 to give b, c, a.
  WithUpdate(*this, [&] {
    TObject* tempObject = GetObject(curIndex);
    std::string tempString = Get(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, tempString, tempObject);
  });
}

// By default capacity is no separate quantity: setting it does nothing and reading it gives the
// count.
void TStrings::SetCapacity(int) {}

int TStrings::GetCapacity() const { return GetCount(); }

// A descendant without object storage reports nullptr here, and PutObject drops what it is given,
// so the methods that carry objects along still work on it.
TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::Put(int index, const std::string& s) {
  WithUpdate(*this, [&] {
    // Replacing is done as delete and reinsert, so the object must be fetched first or it would be
    // lost with the old string.
    TObject* tempObject = GetObject(index);
    Delete(index);
    InsertObject(index, s, tempObject);
  });
}

void TStrings::PutObject(int, TObject*) {}

// The last string gets a line end too. That keeps an empty list (no text) apart from a list with
// one empty string (a lone CR LF).
std::string TStrings::GetTextStr() const {
  int count = GetCount();
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

void TStrings::SetTextStr(const std::string& value) {
  WithUpdate(*this, [&] {
    Clear();
    size_t p = 0;
    const size_t n = value.size();
    // One line buffer for all lines: Add copies the line into the list, so
    // a string of each line's own would be one more allocation per line.
    std::string line;
    while (p < n) {
      // Example: "a\r\n\r\nb" gives "a", "" and "b". A line end at the very end of the text adds
      // no further empty line, which matches what GetTextStr writes.
      size_t start = p;
      while (p < n && value[p] != '\r' && value[p] != '\n') ++p;
      line.assign(value, start, p - start);
      Add(line);
      // An optional CR and then an optional LF are skipped, so CR LF counts as one line end, while
      // LF followed by CR counts as two.
      if (p < n && value[p] == '\r') ++p;
      if (p < n && value[p] == '\n') ++p;
    }
  });
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& s1, const std::string& s2) const {
  return AnsiCompareText(s1, s2);
}

std::string TStrings::GetDelimited(char delimiter, char quote) const {
  int count = GetCount();
  // Joined plainly, a single empty string would give empty text, which reads back as no items at
  // all. Two or more need no such care: two empty strings give just the delimiter, which reads
  // back as two.
  if (count == 1) {
    std::string only = Get(0);
    if (only.empty()) return std::string(2, quote);
  }
  std::string result;
  for (int i = 0; i < count; ++i) {
    std::string s = Get(i);
    // Quotes are added only where SetDelimited would otherwise split the string or take a quote as
    // its start.
    bool needsQuotes = false;
    for (char c : s)
      if (IsBlank(c) || c == quote || c == delimiter) {
        needsQuotes = true;
        break;
      }
    if (i > 0) result += delimiter;
    result += needsQuotes ? Quoted(s, quote) : s;
  }
  return result;
}

void TStrings::SetDelimited(const std::string& value, char delimiter, char quote) {
  WithUpdate(*this, [&] {
    Clear();
    size_t p = 0;
    const size_t n = value.size();
    while (p < n && IsBlank(value[p])) ++p;
    while (p < n) {
      std::string s;
      // A quote opens a quoted item only as the item's first character; further on in an unquoted
      // item it is ordinary text.
      if (value[p] == quote) {
        s = ReadQuoted(value, p, quote);
      } else {
        size_t start = p;
        while (p < n && !IsBlank(value[p]) && value[p] != delimiter) ++p;
        s = value.substr(start, p - start);
      }
      // The item may be empty: in "a,,b" the second pass starts on a comma, reads nothing and adds
      // "".
      Add(s);
      while (p < n && IsBlank(value[p])) ++p;
      if (p < n && value[p] == delimiter) {
        // A trailing delimiter stands for a last, empty item.
        if (p + 1 == n) Add(std::string());
        // Steps over one delimiter and the blanks after it, never a second delimiter, since that
        // one marks an empty item. Where blanks alone separate items, this block is skipped and
        // the next item starts at once.
        do ++p;
        while (p < n && IsBlank(value[p]));
      }
    }
  });
}

// Always uses the comma and double quote, whatever Delimiter and QuoteChar are set to.
std::string TStrings::CommaText() const { return GetDelimited(',', '"'); }

void TStrings::SetCommaText(const std::string& value) { SetDelimited(value, ',', '"'); }

std::string TStrings::DelimitedText() const { return GetDelimited(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const std::string& value) { SetDelimited(value, FDelimiter, FQuoteChar); }

std::string TStrings::Names(int index) const { return ExtractName(Get(index)); }

std::string TStrings::Values(const std::string& name) const {
  int index = IndexOfName(name);
  if (index < 0) return std::string();
  std::string s = Get(index);
  // IndexOfName returns only lines holding "=", so find succeeds here. Everything after the first
  // "=" is the value, further "=" included.
  return s.substr(s.find('=') + 1);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
  int index = IndexOfName(name);
  if (!value.empty()) {
    // A new name first gets an empty line from Add, which the Put below then fills.
    if (index < 0) index = Add(std::string());
    Put(index, name + "=" + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

std::string TStrings::ValueFromIndex(int index) const {
  if (index < 0) return std::string();
  std::string s = Get(index);
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
  if (!value.empty()) {
    // The appended line is empty and so has no name: value "x" is stored as "=x".
    if (index < 0) index = Add(std::string());
    Put(index, Names(index) + "=" + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

void TStrings::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  bool hasData;
  if (TPersistent* ancestor = filer.Ancestor()) {
    // Against an ancestor, an emptied list is written too, so that it
    // replaces the inherited strings.
    hasData = !ancestor->InheritsFrom(&TStrings::StaticClass()) ||
              !Equals(static_cast<TStrings*>(ancestor));
  } else {
    // With no ancestor to differ from, an empty list has nothing worth writing.
    hasData = GetCount() > 0;
  }
  filer.DefineProperty(
      "Strings",
      [this](TReader& reader) {
        reader.ReadListBegin();
        // The old strings are replaced in one update, and each goes through the virtual Add, so a
        // sorted list places what it reads. Only strings are streamed, not objects.
        WithUpdate(*this, [&] {
          Clear();
          while (!reader.EndOfList()) Add(reader.ReadString());
        });
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        int count = GetCount();
        for (int i = 0; i < count; ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      hasData);
}

// --- TStringList ----------------------------------------------------------------

IMPLEMENT_CLASS(TStringList)

TStringList::~TStringList() {
  // The handlers are dropped first, so nothing can call them while the list is being torn down.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) Error(SListIndexError, index);
}

void TStringList::Grow() {
  // Steps of 4 up to capacity 8, of 16 up to 64, then a quarter. From empty the capacity runs 4,
  // 8, 12, 28, 44, 60, 76, 95.
  int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

void TStringList::Changed() {
  // Silent during an update; EndUpdate reports the whole bracket once through SetUpdateState.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* object) {
  int index;
  if (!FSorted) {
    index = GetCount();
  } else if (Find(s, index)) {
    switch (FDuplicates) {
    case dupIgnore:
      // The string already stored stays with its own object; the `object` passed in is not stored.
      return index;
    case dupError:
      // Error never returns, so this case does not run on into dupAccept.
      Error(SDuplicateString);
    case dupAccept:
      break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Clear() {
  // An empty list fires no events and keeps whatever capacity was set for it.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  // Allowed only after FList.clear(), as SetCapacity rejects values below the count. Zero also
  // releases the storage.
  SetCapacity(0);
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  // Both indexes are checked before Changing, so a bad one raises with no event fired and nothing
  // swapped.
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

bool TStringList::Find(const std::string& s, int& index) const {
  bool found = false;
  int lo = 0;
  int hi = GetCount() - 1;
  // Strings before lo sort below s, and those after hi sort at or above it. Example: "bb" in a, b,
  // c looks at b, then c, and ends with lo = 2, its insertion point.
  while (lo <= hi) {
    int i = lo + (hi - lo) / 2;
    int c = CompareStrings(FList[static_cast<size_t>(i)].FString, s);
    if (c < 0) {
      lo = i + 1;
    } else {
      hi = i - 1;
      if (c == 0) {
        found = true;
        // hi is now i - 1, so setting lo to i ends the search at this match. Under dupAccept equal
        // strings may stand to the left, so the search goes on there for the first one.
        if (FDuplicates != dupAccept) lo = i;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::IndexOf(const std::string& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

void TStringList::Insert(int index, const std::string& s) {
  if (FSorted) Error(SSortedListError);
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > GetCount()) Error(SListIndexError, index);
  InsertItem(index, s, nullptr);
}

void TStringList::Move(int curIndex, int newIndex) {
  if (FSorted && curIndex != newIndex) Error(SSortedListError);
  TStrings::Move(curIndex, newIndex);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* object) {
  Changing();
  // Growing beforehand keeps FCapacity at or above the count, which CustomSort relies on when it
  // reserves room.
  if (GetCount() == FCapacity) Grow();
  FList.insert(FList.begin() + index, TStringItem{s, object});
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int index1, int index2) {
    return list->CompareStrings(list->FList[static_cast<size_t>(index1)].FString,
                                list->FList[static_cast<size_t>(index2)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // A list marked sorted is left alone, so callers that need a re-sort must have FSorted off.
  if (FSorted || GetCount() < 2) return;
  Changing();
  // Positions are sorted rather than items, so FList stays still and the indexes given to
  // `compare` remain valid throughout. If `compare` throws, the strings are still in their old
  // order.
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  SortPositions(order, [&](int a, int b) { return compare(this, a, b); });
  std::vector<TStringItem> sorted;
  // Room for the full capacity, not just the count, so that the swapped-in storage still matches
  // FCapacity.
  sorted.reserve(static_cast<size_t>(FCapacity));
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetCapacity(int newCapacity) {
  // This also rejects negative values, since the count is at least 0.
  if (newCapacity < GetCount()) Error(SListCapacityError, newCapacity);
  if (newCapacity > FCapacity) {
    // The list grows by a quarter at a time; its storage at least doubles,
    // so that a long run of adds moves each item about once, not four times.
    if (static_cast<size_t>(newCapacity) > FList.capacity())
      FList.reserve(std::max(static_cast<size_t>(newCapacity), 2 * FList.capacity()));
  } else if (newCapacity == 0) {
    std::vector<TStringItem>().swap(FList);
  }
  // Lowering the capacity to a nonzero value changes only this number; the vector keeps its
  // storage.
  FCapacity = newCapacity;
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Sorting comes before the flag, since CustomSort skips a list marked sorted; if it throws, the
  // list stays unsorted. Turning the flag off leaves the order as it is.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  // Set before the re-sort, because CompareStrings reads it to choose the comparison.
  FCaseSensitive = value;
  if (!FSorted) return;
  // Sort only works on an unsorted list; lift the flag while re-sorting.
  FSorted = false;
  TScopeExit restore([this]() noexcept { FSorted = true; });
  Sort();
}

std::string TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FString;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::Put(int index, const std::string& s) {
  // A replaced string could land out of order and mislead the binary search in Find. PutObject has
  // no such check, as objects do not affect the order.
  if (FSorted) Error(SSortedListError);
  CheckIndex(index);
  Changing();
  FList[static_cast<size_t>(index)].FString = s;
  Changed();
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[static_cast<size_t>(index)].FObject = object;
  Changed();
}

void TStringList::SetUpdateState(bool updating) {
  // Called with the update count at 0 on both sides of a bracket, so these fire the single
  // OnChanging and OnChange for the whole update.
  if (updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& s1, const std::string& s2) const {
  // Find, Sort and IndexOf all compare through here, so search and order follow the same rule.
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}
