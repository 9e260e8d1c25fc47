// Component streaming: the binary value stream of form resources, its
// reader and writer, and conversion between the text form
// ("object Name: TClass ... end") and the binary form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

class TStream;
class TCustomMemoryStream;
class TMemoryStream;
class TPersistent;
class TComponent;
class TCollection;
class TPropInfo;
class TReader;
class TWriter;
class Variant;
struct Currency;

// Value tags of the binary stream; the numbers are part of the format.
enum TValueType : uint8_t {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5,
  vaString = 6, vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11,
  vaLString = 12, vaNil = 13, vaCollection = 14, vaSingle = 15, vaCurrency = 16,
  vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20
};

// Components, lists and collections nest at most this deep in a stream, in
// either form; deeper input is refused with an error before it could
// exhaust the stack.
constexpr int MaxStreamNesting = 256;

// Flags that may prefix a component in the stream.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

// What the reader and writer share: the root, the lookup root, the ancestor,
// and the defined-property hooks a persistent's DefineProperties calls.
class TFiler : public TObject {
  DECLARE_CLASS(TFiler, TObject)
public:
  explicit TFiler(TStream& stream) : FStream(stream) {}
  ~TFiler() override;

  // A property in a format of the object's own, read and written by the
  // given procedures; `hasData` false means "do not write it".
  virtual void DefineProperty(const std::string& name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
  // As DefineProperty, with the value held as raw bytes (vaBinary).
  virtual void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;

  TComponent* Root() const { return FRoot; }
  virtual void SetRoot(TComponent* value) { FRoot = value; }
  TComponent* LookupRoot() const { return FLookupRoot; }
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* value) { FAncestor = value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool value) { FIgnoreChildren = value; }
  TStream& Stream() const { return FStream; }

protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

// A property value of one token (a number, an identifier or a string) as
// the reader takes it: the tag the binary form gives it, with its number
// or its text (False, True, nil and Null as ReadIdent spells them).
struct TPlainValue {
  TValueType Type = vaNull;
  int64_t Int = 0;
  std::string_view Text;
};

// Where a reader of a text form takes properties from the text itself
// (ReadComponentText): at a property of the component being read whose
// value is one token, Peek gives its name and value, the text standing at
// the value; Take moves past it. Where the next piece is an object's header
// or the end of a component's properties or children, TakeHeader and
// TakeListEnd move past it (TakeListEnd says what comes instead of an end).
// A piece not taken, and everything else, comes
// through the reader's feed in binary form as before. All raise EReadError
// on text that does not convert.
class TTextPropertySource {
public:
  struct TProperty {
    std::string_view Name;
    bool IsPath = false;  // a name with a '.' ("Font.Name")
    TPlainValue Value;
    int64_t Bytes = 0;  // the length of its binary form, which offsets count
  };
  struct THeader {
    unsigned Flags = 0;  // TFilerFlag
    int64_t ChildPos = -1;
    std::string_view ClassName, Name;  // in the text, which outlives the read
    int64_t Bytes = 0;
  };
  virtual bool Peek(TProperty& property) = 0;
  virtual void Take() = 0;
  enum class TPiece { ListEnd, Header, Other };
  virtual TPiece TakeListEnd() = 0;
  virtual bool TakeHeader(THeader& header) = 0;

protected:
  ~TTextPropertySource() = default;
};

// Reads components and values from the binary stream. Failures raise
// EReadError naming the place ("line 12: ..." when reading converted text,
// "offset 345: ..." otherwise), and nothing read half-way is left behind.
// A reference property is assigned only a component of its declared class.
class TReader : public TFiler {
  DECLARE_CLASS(TReader, TFiler)
public:
  explicit TReader(TStream& stream);
  ~TReader() override;

  void DefineProperty(const std::string& name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  // --- Values ---------------------------------------------------------------------
  TValueType NextValue();
  TValueType ReadValue();
  void CheckValue(TValueType value);
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  bool ReadBoolean();
  char ReadChar();
  int32_t ReadInteger();
  int64_t ReadInt64();
  long double ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  double ReadDate();
  std::string ReadString();  // any string tag, as UTF-8
  std::wstring ReadWideString();
  std::string ReadIdent();   // identifiers, and False/True/nil for those tags
  // The element names of a vaSet value whose tag was already read. (A name's
  // length byte can equal the tag, so the tag is never guessed at here.)
  std::vector<std::string> ReadSetNames();
  Variant ReadVariant();
  // Reads the items inside one update of the collection. When ending the
  // update makes the owner raise, EReadError names the place.
  void ReadCollection(TCollection* collection);
  void SkipValue();
  void Read(void* buffer, int64_t count);
  int64_t Position() const;

  // --- Components -------------------------------------------------------------------
  void ReadSignature();
  // Reads a whole stream into `root` (or a new component of the streamed
  // class when null) and returns it, with references fixed up and Loaded
  // called on every component read, in order.
  TComponent* ReadRootComponent(TComponent* root);
  // Reads one component (child of the current parent); `component` may be
  // an existing one to read into.
  TComponent* ReadComponent(TComponent* component);
  void ReadComponents(TComponent* owner, TComponent* parent,
                      const std::function<void(TComponent*)>& proc);
  // Reads the property list of `instance` up to its end marker.
  void ReadProperties(TPersistent* instance);
  // Reads a component's properties, then its children (TComponent::ReadState).
  void ReadData(TComponent* instance);
  // Reads one "name = value" entry into `instance`.
  void ReadProperty(TPersistent* instance);

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* value) { FOwner = value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* value) { FParent = value; }

  // Reads a stream while it is being made (a text form converted piece by
  // piece): when the reader has taken every byte of its stream, which must
  // be a TMemoryStream, it empties the stream and calls `feed`, which
  // appends whole pieces (an object's header, a property with its whole
  // value, a list's end) and returns false once nothing is left. Offsets,
  // in messages and Position, count from the start of the whole stream.
  void SetFeed(std::function<bool()> feed);
  // With a feed, properties at the start of a piece are taken from
  // `source` when it has them (see TTextPropertySource).
  void SetTextSource(TTextPropertySource* source) { FText = source; }

  // Maps a stream offset to a place in the text the stream was converted
  // from, for error messages ("line 12").
  void SetLocator(std::function<std::string(int64_t offset)> locator) { FLocator = std::move(locator); }
  [[noreturn]] void Error(const std::string& message);
  // The place of a stream offset as messages name it.
  std::string Locate(int64_t offset) const;

  // Hooks, as the classic reader offers them.
  std::function<void(TReader&, const std::string& name, std::string& newName)> OnSetName;
  std::function<void(TReader&, const std::string& className, TClass& componentClass)> OnFindComponentClass;
  std::function<void(TReader&, TClass componentClass, TComponent*& component)> OnCreateComponent;

private:
  struct TState;
  // The byte at the position, which stays; EReadError at the end.
  uint8_t PeekByte();
  // More bytes from the feed; false when there is none or it is done.
  bool Refill();
  std::string ReadShortString();
  // A short string in place when the stream is in memory (valid while the
  // stream lives), else read into `store`.
  std::string_view ReadShortView(std::string& store);
  void ReadPrefix(unsigned& flags, int& childPos);
  struct TComponentHeader {
    unsigned Flags = 0;
    int ChildPos = -1;
    std::string_view ClassName;
    std::string_view Name;
    std::string ClassStore, NameStore;  // what the views show when not read in place
  };
  void ReadComponentHeader(TComponentHeader& h);
  void ReadPropValue(TPersistent* instance, const TPropInfo& prop);
  // Sets a property of a kind that takes values of one token (ordinals,
  // enumerations, strings, references, events) from one.
  void SetPlainValue(TPersistent* instance, const TPropInfo& prop, const TPlainValue& value);
  // The object that holds the last part of a property path ("Font.Name"),
  // `path` left at that part.
  TPersistent* PropertyTarget(TPersistent* instance, std::string_view& path);
  // Reads the next property from the text source; false when it has none
  // there, nothing taken.
  bool ReadTextProperty(TPersistent* instance);
  // Whether the reader stands where the text source may give the next piece:
  // it reads a text form and has read every byte made so far.
  bool AtTextPiece() const;
  // Takes the end of a list of properties or components when it comes next,
  // from the text source or the stream.
  bool TakeListEnd();
  // A 32-bit integer of the stream, refused beyond that.
  int32_t CheckInt32(int64_t v);
  // Runs `set`, reporting a failure other than a read error as an error
  // of property `path` at the current item.
  template <class F> void SetGuarded(std::string_view path, F&& set);
  void ReadCollectionItems(TCollection* collection);
  int64_t ReadIntegerValue(TValueType type);
  void FixupReferences();
  void FreeCreated();
  std::unique_ptr<TState> FState;
  TCustomMemoryStream* FMemory;  // the stream when it is one in memory, read in place
  std::function<bool()> FFeed;
  int64_t FFedBefore = 0;  // bytes of a fed stream dropped before its current ones
  TTextPropertySource* FText = nullptr;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::function<std::string(int64_t)> FLocator;
};

// Writes components and values to the binary stream.
class TWriter : public TFiler {
  DECLARE_CLASS(TWriter, TFiler)
public:
  explicit TWriter(TStream& stream);
  ~TWriter() override;

  void DefineProperty(const std::string& name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  void WriteValue(TValueType value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteBoolean(bool value);
  void WriteChar(char value);
  void WriteInteger(int64_t value);  // smallest tag that holds it
  void WriteFloat(long double value);
  void WriteSingle(float value);
  void WriteCurrency(const Currency& value);
  void WriteDate(double value);
  void WriteString(std::string_view value);  // vaString/vaLString or vaUTF8String
  void WriteWideString(const std::wstring& value);
  void WriteIdent(std::string_view ident);
  void WriteSetNames(const std::vector<std::string>& names);
  void WriteVariant(const Variant& value);
  void WriteCollection(TCollection* collection);
  void Write(const void* buffer, int64_t count);

  void WriteSignature();
  void WriteRootComponent(TComponent* root);
  void WriteComponent(TComponent* component);
  void WriteDescendent(TComponent* root, TComponent* ancestor);
  void WriteProperties(TPersistent* instance);
  // Writes a component's properties, then its children (TComponent::WriteState).
  void WriteData(TComponent* instance);

  // The name prefix of the current property ("Font." while writing Font's).
  const std::string& PropPath() const { return FPropPath; }

private:
  void WriteProperty(TPersistent* instance, const TPropInfo& prop);
  void WritePropName(const std::string& name);
  void WriteShortString(std::string_view s);
  std::string ReferenceName(TComponent* component);
  std::string FPropPath;
  TMemoryStream* FMemory;  // the stream when it is one in memory, appended to in place
};

// --- Text form resources --------------------------------------------------------

// Converts the text form to the binary form. Syntax errors raise EParserError
// "line <n>: <what>". `lines`, when given, receives (binary offset, text
// line) pairs so that a reader can name lines in its errors.
void ObjectTextToBinary(TStream& input, TStream& output,
                        std::vector<std::pair<int64_t, int>>* lines = nullptr);
void ObjectBinaryToText(TStream& input, TStream& output);
std::string ObjectBinaryToText(std::string_view binary);

// Reads a component tree from a text form into `root` (or a new instance
// of the streamed class when null).
TComponent* ReadComponentText(std::string_view text, TComponent* root);
// Reads a component tree from a binary stream.
TComponent* ReadComponentBinary(TStream& stream, TComponent* root);
std::string WriteComponentText(TComponent* root);
void WriteComponentBinary(TStream& stream, TComponent* root);

// Reads the form resource (RCDATA) named after the class of `root` from the
// program's resources into `root`; false when there is no such resource.
bool InitInheritedComponent(TComponent* root, TClass rootAncestor);
// Resolves references between forms that were waiting for a form of that
// name to be loaded (cross-form references such as "Form2.ImageList").
void GlobalFixupReferences();
// Components that register as roots other forms may reference by name.
void AddRootComponent(TComponent* root);
void RemoveRootComponent(TComponent* root);
TComponent* FindGlobalComponent(std::string_view name);
// Drops references waiting for fix-up that belong to `component` (called
// when a component that had pending references is freed).
void RemoveFixupReferences(TComponent* component);
// Finds "Name", "Name.Sub" or "Form2.Name" starting from `root`.
TComponent* FindNestedComponent(TComponent* root, std::string_view path);
