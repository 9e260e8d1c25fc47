// String lists: TStrings, the abstract list of strings with an object per
// string and its text, comma, name=value and file views, and TStringList,
// the list that stores them, sorted or in insertion order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/classes/lists.h"

class TStream;

// The abstract string list. A descendant supplies storage through the
// virtual slots Get, GetCount, Put, Insert, Delete and Clear (and, for
// objects, GetObject and PutObject); every other operation is built on
// those slots, so an override is reached by all of them: Add goes through
// Insert, Text and Assign through Clear and Add, Move through Delete and
// InsertObject, BeginUpdate and EndUpdate through SetUpdateState.
//
// Comparisons (IndexOf, IndexOfName, Values) go through CompareStrings,
// by default AnsiCompareText. Indexes out of range raise EStringListError
// "List index out of bounds (<index>)".
class TStrings : public TPersistent {
  DECLARE_CLASS(TStrings, TPersistent)
public:
  ~TStrings() override;

  virtual int Add(const std::string& s);
  virtual int AddObject(const std::string& s, TObject* object);
  // Appends every string of `strings` with its object, inside one update.
  virtual void AddStrings(TStrings* strings);
  // From another TStrings: its strings and objects (and its Delimiter and
  // QuoteChar) replace this list's, inside one update.
  void Assign(TPersistent* source) override;
  virtual void Clear() = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int index1, int index2);
  virtual int IndexOf(const std::string& s) const;
  // The first line "<name>=..." whose name matches; -1 when none does.
  virtual int IndexOfName(const std::string& name) const;
  virtual int IndexOfObject(TObject* object) const;
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void InsertObject(int index, const std::string& s, TObject* object);
  // Files and streams hold the text as UTF-8 with CR LF line ends. Reading
  // accepts CR, LF and CR LF and drops a leading UTF-8 byte order mark.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToFile(const std::string& fileName);
  virtual void SaveToStream(TStream& stream);
  // Both indexes must be valid positions (0..Count-1); the string and its
  // object leave curIndex and are inserted at newIndex.
  virtual void Move(int curIndex, int newIndex);
  virtual void SetCapacity(int newCapacity);

  // Nested updates: SetUpdateState(true) at the first BeginUpdate and
  // SetUpdateState(false) at the matching EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  // Same count and the same strings (compared exactly) in the same order.
  bool Equals(TStrings* strings) const;

  // --- Properties -----------------------------------------------------------------
  int Count() const { return GetCount(); }
  int Capacity() const { return GetCapacity(); }
  std::string Strings(int index) const { return Get(index); }
  void SetStrings(int index, const std::string& s) { Put(index, s); }
  TObject* Objects(int index) const { return GetObject(index); }
  void SetObjects(int index, TObject* object) { PutObject(index, object); }
  // Every string followed by CR LF.
  std::string Text() const { return GetTextStr(); }
  void SetText(const std::string& value) { SetTextStr(value); }
  // DelimitedText with "," and '"'.
  std::string CommaText() const;
  void SetCommaText(const std::string& value);
  // The strings joined by Delimiter; a string holding a blank, a control
  // character, the delimiter or the quote character is quoted with
  // QuoteChar (inner quotes doubled). A single empty string is written as
  // two quotes. Reading splits at the delimiter and at blanks outside quotes.
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char value) { FDelimiter = value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char value) { FQuoteChar = value; }
  // The part before the first "=" of a line (empty when it has none).
  std::string Names(int index) const;
  // The part after "=" of the line named `name`; empty when there is none.
  std::string Values(const std::string& name) const;
  // Replaces or appends "<name>=<value>"; an empty value deletes the line.
  void SetValues(const std::string& name, const std::string& value);
  // The part after the first "=" of line `index`; empty for a line
  // without "=" and for a negative index.
  std::string ValueFromIndex(int index) const;
  // Replaces the value of line `index` (a negative index appends a line);
  // an empty value deletes the line.
  void SetValueFromIndex(int index, const std::string& value);
  int UpdateCount() const { return FUpdateCount; }

  // Streams the strings as the defined property "Strings" (a list of strings).
  void DefineProperties(TFiler& filer) override;

protected:
  virtual std::string Get(int index) const = 0;
  virtual int GetCount() const = 0;
  virtual int GetCapacity() const;
  virtual TObject* GetObject(int index) const;
  virtual void Put(int index, const std::string& s);
  virtual void PutObject(int index, TObject* object);
  virtual std::string GetTextStr() const;
  virtual void SetTextStr(const std::string& value);
  virtual void SetUpdateState(bool updating);
  virtual int CompareStrings(const std::string& s1, const std::string& s2) const;

  // Raise EStringListError "<message>" or "<message> (<data>)".
  [[noreturn]] static void Error(const char* message);
  [[noreturn]] static void Error(const char* message, int data);
  static std::string ExtractName(const std::string& s);

private:
  std::string GetDelimited(char delimiter, char quote) const;
  void SetDelimited(const std::string& value, char delimiter, char quote);

  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
};

class TStringList;

// Orders the strings at two positions of `list`: <0, 0 or >0.
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

// A list of strings with an object per string (not owned). Unsorted, it
// keeps insertion order; Sorted, Add places each string by binary search
// (Find) and Duplicates decides about equal ones: dupIgnore keeps the first,
// dupAccept adds another, dupError raises EStringListError "String list
// does not allow duplicates". Insert, Put and Move on a sorted list raise
// EStringListError "Operation not allowed on sorted list". Add and AddObject
// store through InsertItem; InsertObject and Move reach the virtual Insert
// (then PutObject), so a descendant's Insert sees every positioned insert.
//
// Strings compare through AnsiCompareText, or AnsiCompareStr when
// CaseSensitive. OnChanging and OnChange fire around every change, once
// around a BeginUpdate/EndUpdate bracket.
class TStringList : public TStrings {
  DECLARE_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  ~TStringList() override;

  int Add(const std::string& s) override;
  int AddObject(const std::string& s, TObject* object) override;
  void Clear() override;
  void Delete(int index) override;
  void Exchange(int index1, int index2) override;
  // Binary search of a sorted list: true when `s` is present, with `index`
  // at the match (the first one under dupAccept); otherwise `index` is
  // where `s` would be inserted. Meaningless on an unsorted list.
  virtual bool Find(const std::string& s, int& index) const;
  int IndexOf(const std::string& s) const override;
  void Insert(int index, const std::string& s) override;
  void Move(int curIndex, int newIndex) override;
  // Sorts an unsorted list by CompareStrings (a sorted one already is).
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& compare);
  // Raises EStringListError "List capacity out of bounds (<n>)" below Count().
  void SetCapacity(int newCapacity) override;

  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool Sorted() const { return FSorted; }
  // Turning it on sorts the list.
  void SetSorted(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again by the new rule.
  void SetCaseSensitive(bool value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  // Fire OnChange and OnChanging outside updates.
  virtual void Changed();
  virtual void Changing();
  std::string Get(int index) const override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  int GetCapacity() const override { return FCapacity; }
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& s) override;
  void PutObject(int index, TObject* object) override;
  void SetUpdateState(bool updating) override;
  int CompareStrings(const std::string& s1, const std::string& s2) const override;
  // Stores a string at a checked position; Add and Insert end here.
  virtual void InsertItem(int index, const std::string& s, TObject* object);

private:
  struct TStringItem {
    std::string FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int index) const;
  void Grow();

  std::vector<TStringItem> FList;
  int FCapacity = 0;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};
