// Macros: named text fragments that replace "&name" references in an SQL
// text before it is sent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/classes/collection.h"

class TComponent;
class TStream;

namespace tarnel::dataaccess {

// The character that introduces a macro reference ("&" after start-up).
extern char MacroChar;

class TMacro : public TCollectionItem {
  DECLARE_CLASS(TMacro, TCollectionItem)
public:
  explicit TMacro(TCollection* collection);
  ~TMacro() override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& value) { FName = value; }
  const std::string& Value() const { return FValue; }
  // A changed value re-analyses the owner's statement.
  void SetValue(const std::string& value);
  // An inactive macro expands to nothing.
  bool Active() const { return FActive; }
  void SetActive(bool value);
  std::string GetDisplayName() const override;

protected:
  void AssignTo(TPersistent* dest) override;

private:
  std::string FName;
  std::string FValue;
  bool FActive = true;
};

// The macros of one statement. The owner (the SQL component, or the
// dataset whose statement it is) hears of changes through OnChange,
// outside update brackets.
class TMacros : public TCollection {
  DECLARE_CLASS(TMacros, TCollection)
public:
  explicit TMacros(TComponent* owner);
  ~TMacros() override;

  TPersistent* GetOwner() override;
  TMacro* Items(int index) const { return static_cast<TMacro*>(TCollection::Items(index)); }
  TMacro* operator[](int index) const { return Items(index); }
  // Case-insensitive; nullptr when absent.
  TMacro* FindMacro(std::string_view name) const;
  // Raises EDatabaseError "Macro <name> not found." naming the owner.
  TMacro* MacroByName(std::string_view name) const;
  // Same names, values and activity in the same order.
  bool IsEqual(const TMacros* other) const;
  // Rebuilds the list from the references in `sql`; macros that are still
  // referenced keep their values and activity.
  void Scan(const std::string& sql);
  // Replaces the references to known macros in `sql`.
  void Expand(std::string& sql) const;
  // The scanner class (a TParser descendant) used by Scan and Expand.
  TClass ParserClass() const { return FParserClass; }
  void SetParserClass(TClass value) { FParserClass = value; }

  void DefineProperties(TFiler& filer) override;
  // Reads the binary "Data" property older forms kept (values of the
  // macros already in the list).
  void ReadLegacyData(TStream& stream);
  std::function<void()> OnChange;

protected:
  void AssignTo(TPersistent* dest) override;
  void Update(TCollectionItem* item) override;

private:
  friend class TMacro;
  void NotifyOwner();

  TComponent* FOwner;
  TClass FParserClass;
};

}  // namespace tarnel::dataaccess
