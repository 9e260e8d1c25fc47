// Collections and records at run time: elements by key with the server's
// errors, the methods, constructors, and records and collections packed
// into one value to cross a call.
#include "objects/objcache.h"
#include "plsql/plsqlinterpreter.h"
#include "values/oranumber.h"

#include <cstring>

#include "win32/utf8text.h"

namespace ocisub {
namespace pl {

namespace {

[[noreturn]] void Uninitialized() { throw OraError(6531, "ORA-06531: Reference to uninitialized collection"); }
[[noreturn]] void OutsideLimit() { throw OraError(6532, "ORA-06532: Subscript outside of limit"); }
[[noreturn]] void BeyondCount() { throw OraError(6533, "ORA-06533: Subscript beyond count"); }
[[noreturn]] void UninitializedComposite() { throw OraError(6530, "ORA-06530: Reference to uninitialized composite"); }

// The packed form: a tag, then each value as its kind and its bytes.
constexpr char kPackedRecord = 'R';
// The tags differ so that Unpack refuses a packed record offered to a collection, and the reverse.
constexpr char kPackedCollection = 'C';

// The most elements EXTEND makes in one collection.
constexpr int64_t kMostElements = 10000000;

// Eight bytes in the machine's own order, which Reader::Int copies back the same way.
void PutInt(std::string& out, int64_t i) { out.append(reinterpret_cast<const char*>(&i), sizeof i); }

// The kind takes one byte, a number eight more, and text or bytes an eight-byte length before the
// content. The text 'ab' thus takes 1 + 8 + 2 = 11 bytes and NULL takes 1. Reader::Get must change
// together with this.
void PutValue(std::string& out, const Value& v) {
  out.push_back(static_cast<char>(v.kind));
  switch (v.kind) {
    case Value::Null:
      break;
    case Value::Integer:
      PutInt(out, v.i);
      break;
    case Value::Real:
      out.append(reinterpret_cast<const char*>(&v.d), sizeof v.d);
      break;
    case Value::Text:
    case Value::Blob:
      PutInt(out, static_cast<int64_t>(v.s.size()));
      out += v.s;
      break;
  }
}

// Reads what PutValue wrote; a packed value that is not one is a wrong type.
class Reader {
public:
  // Keeps a reference, so the packed string must outlive the reader.
  explicit Reader(const std::string& s) : FText(s) {}
  int64_t Int() {
    int64_t i = 0;
    Need(sizeof i);
    // Copied as bytes, because a number may start at any offset in the packed string.
    std::memcpy(&i, FText.data() + FAt, sizeof i);
    FAt += sizeof i;
    return i;
  }
  char Byte() {
    Need(1);
    return FText[FAt++];
  }
  Value Get() {
    Value v;
    char kind = Byte();
    if (kind < Value::Null || kind > Value::Blob) Wrong();
    v.kind = static_cast<Value::Kind>(kind);
    if (v.kind == Value::Integer) v.i = Int();
    if (v.kind == Value::Real) {
      Need(sizeof v.d);
      std::memcpy(&v.d, FText.data() + FAt, sizeof v.d);
      FAt += sizeof v.d;
    }
    if (v.kind == Value::Text || v.kind == Value::Blob) {
      int64_t n = Int();
      // Without this check a negative length would become a huge size once cast.
      if (n < 0) Wrong();
      Need(static_cast<size_t>(n));
      v.s = FText.substr(FAt, static_cast<size_t>(n));
      FAt += static_cast<size_t>(n);
    }
    return v;
  }
  // Tells whether anything follows the leaves; that is how an object's flags are found, as they
  // are written only when there are some.
  bool More() const { return FAt < FText.size(); }
  [[noreturn]] static void Wrong() { throw OraError(6504, "ORA-06504: PL/SQL: Return types of Result Set variables or query do not match"); }

private:
  void Need(size_t n) const {
    // FAt never passes the size, so the subtraction cannot wrap, while FAt + n could for a huge n.
    if (FText.size() - FAt < n) Wrong();
  }
  const std::string& FText;
  size_t FAt = 0;
};

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3, and the text '1.5' gives 2. Text must
// be a number to its last character, so '12x' and empty text raise ORA-06502.
int64_t IntegerKey(const Value& key) {
  if (key.kind == Value::Integer) return key.i;
  if (key.kind == Value::Real) return static_cast<int64_t>(key.d < 0 ? key.d - 0.5 : key.d + 0.5);
  OraNumber n;
  if (key.kind == Value::Blob) {
    int64_t i = 0;
    if (!key.ToNumber(n) || !n.Rounded(0).ToInt64(i)) Raise(6502, {": numeric or value error"});
    return i;
  }
  char* end = nullptr;
  double d = std::strtod(key.s.c_str(), &end);
  if (key.s.empty() || *end) Raise(6502, {": character to number conversion error"});
  return static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
}

Value KeyValue(const ElementKey& key, bool text) { return text ? Value::OfText(key.s) : Value::OfInt(key.i); }

// The form in which an object's presence is kept: 1 when it is there, NULL when it is NULL as a
// whole.
Value Flag(bool made) { return made ? Value::OfInt(1) : Value{}; }

// The object attributes of a record type at any depth.
size_t InnerObjects(const RecordType& type) {
  // Counts an attribute and what lies inside it: an object attribute that itself holds one object
  // attribute gives 2. This is the number of flags a packed object of the type carries.
  size_t count = 0;
  for (const RecordField& f : type)
    if (f.variable.recordType) count += 1 + InnerObjects(*f.variable.recordType);
  return count;
}

// Flags of a value that kept none: an object attribute is there when any
// of its leaves holds something.
void LeafFlags(const RecordType& type, const std::vector<Value>& leaves, size_t& leaf, std::vector<Value>& flags) {
  // Flags come out depth first, an object's own before those inside it, the order that ObjectFlags
  // and SetObjectFlags follow. For a type (n, p(x, y)) with leaves 5, NULL, 7 the flag of p looks
  // at leaves 1 and 2 and is set because of the 7.
  for (const RecordField& f : type) {
    if (!f.variable.recordType) {
      ++leaf;
      continue;
    }
    // `leaf` is not advanced here: the call below goes over the same leaves and moves it past
    // them.
    size_t width = RecordLeaves(*f.variable.recordType).size();
    bool any = false;
    for (size_t k = leaf; k < leaf + width && k < leaves.size(); ++k) any = any || leaves[k].kind != Value::Null;
    flags.push_back(Flag(any));
    LeafFlags(*f.variable.recordType, leaves, leaf, flags);
  }
}

// The flags a packed object carries after its leaves; false when it has none.
bool PackedFlags(const Value& packed, size_t count, std::vector<Value>& flags) {
  if (packed.kind != Value::Blob || packed.s.empty() || packed.s[0] != kPackedRecord) return false;
  Reader in(packed.s);
  in.Byte();
  int64_t leaves = in.Int();
  // Values vary in length, so the leaves have to be read to get to what follows them.
  for (int64_t k = 0; k < leaves; ++k) in.Get();
  // Nothing after the leaves, or another number of flags than the type needs, leaves `flags`
  // untouched, and the caller works them out from the leaves.
  if (!in.More() || in.Int() != static_cast<int64_t>(count)) return false;
  for (size_t k = 0; k < count; ++k) flags.push_back(in.Get());
  return true;
}

void PutFlags(Value& packed, const std::vector<Value>& flags) {
  // Without object attributes nothing is added, not even a count, so a plain record ends right
  // after its leaves.
  if (flags.empty()) return;
  PutInt(packed.s, static_cast<int64_t>(flags.size()));
  for (const Value& f : flags) PutValue(packed.s, f);
}

}  // namespace

// Fills the half of the key the collection uses, the text or the integer, and leaves the other at
// its default. NULL is refused for both.
ElementKey Interpreter::KeyOf(const Variable& v, const Value& key) {
  if (key.kind == Value::Null) Raise(6502, {": NULL index table key value"});
  ElementKey k;
  if (!v.textKeys) {
    k.i = IntegerKey(key);
    // PL/SQL's integer keys are BINARY_INTEGERs.
    if (k.i < -2147483647LL || k.i > 2147483647LL) Raise(6502, {": number precision too large"});
    return k;
  }
  // A key that is not text is turned into text first. Its length is then counted in characters,
  // not bytes, against the declared key size.
  k.s = key.kind == Value::Text ? key.s : TextOfCell(CellView::Of(key), OraType::Number(), FSession);
  if (Utf8CharCount(k.s) > static_cast<size_t>(v.keySize)) Raise(6502, {": character string buffer too small"});
  return k;
}

// The checks run in a fixed order, which decides the error. In a varray with limit 5 and size 3,
// subscript 6 raises ORA-06532 and subscript 4 raises ORA-06533.
Element& Interpreter::ElementAt(Variable& v, const Value& key, bool write) {
  CollectionData& d = v.data;
  if (d.null) Uninitialized();
  ElementKey k = KeyOf(v, key);
  if (v.kind != CollectionKind::IndexBy) {
    if (k.i < 1 || (v.kind == CollectionKind::Varray && k.i > v.limit)) OutsideLimit();
    // Compared with the size and not with the number of elements: a deleted element keeps its
    // subscript, so reading it goes on to ORA-01403 below.
    if (k.i > d.size) BeyondCount();
  }
  auto it = d.elements.find(k);
  if (it != d.elements.end()) return it->second;
  // Reading a missing element finds no data; writing makes it (a nested
  // table's deleted element comes back).
  if (!write) Raise(1403);
  // A new record element gets a NULL for each of its leaves, any other a single NULL. An Element
  // with no values at all has another meaning: an object that is NULL as a whole.
  size_t width = v.elementRecord ? RecordLeaves(*v.elementRecord).size() : 1;
  return d.elements[k] = Element(width);
}

// For writing a single attribute. A missing element is made, but one that is a NULL object raises
// ORA-06530, as it has no leaves to write to.
Element& Interpreter::LeafOwner(Variable& v, const Value& key) {
  Element& e = ElementAt(v, key, true);
  if (e.empty()) UninitializedComposite();
  return e;
}

Element Interpreter::RecordElement(const Variable& v, int record, const std::vector<int>& fields) {
  // A NULL object becomes an empty element; a record, or an object that is there, becomes the list
  // of its field values. A negative `record` means no record slot is known.
  if (v.elementObject && record >= 0) {
    const Variable& r = Live(record);
    if (r.object && r.value.kind == Value::Null) return {};
  }
  return FieldValues(fields);
}

void Interpreter::CheckElement(const Variable& v, const Element& e) {
  if (v.elementRecord) {
    auto leaves = RecordLeaves(*v.elementRecord);
    // An empty element passes, since the loop stops at its size: a NULL object breaks no NOT NULL
    // rule of its attributes.
    for (size_t k = 0; k < leaves.size() && k < e.size(); ++k)
      if (leaves[k].second->notNull && e[k].kind == Value::Null) Raise(6502, {""});
  }
}

// Besides the names of methods it takes three forms: "#NULL" asks whether the collection is NULL,
// an empty method reads the element at args[0], and "@n" reads leaf n of that element.
Value Interpreter::CollectionCall(Variable& v, const std::string& method, const std::vector<Value>& args) {
  CollectionData& d = v.data;
  // NULL for a NULL collection and 1 for any other, so a NULL test of the result is a test of the
  // collection.
  if (method == "#NULL") return d.null ? Value{} : Value::OfInt(1);
  if (method == "EXISTS") {
    // The one method a NULL collection answers.
    if (d.null || args.empty() || args[0].kind == Value::Null) return Value::OfInt(0);
    // A subscript outside 1 to the size answers 0 here, before KeyOf could raise an error for one
    // beyond its integer range.
    if (!v.textKeys && v.kind != CollectionKind::IndexBy) {
      int64_t i = IntegerKey(args[0]);
      if (i < 1 || i > d.size) return Value::OfInt(0);
    }
    return Value::OfInt(d.elements.count(KeyOf(v, args[0])) != 0);
  }
  if (d.null) Uninitialized();
  // Counts the elements present, while d.size includes deleted ones: five elements with the second
  // deleted give COUNT 4 and LAST 5.
  if (method == "COUNT") return Value::OfInt(static_cast<int64_t>(d.elements.size()));
  if (method == "LIMIT") return v.kind == CollectionKind::Varray ? Value::OfInt(v.limit) : Value{};
  if (method == "FIRST") return d.elements.empty() ? Value{} : KeyValue(d.elements.begin()->first, v.textKeys);
  if (method == "LAST") return d.elements.empty() ? Value{} : KeyValue(d.elements.rbegin()->first, v.textKeys);
  // The key given need not exist. With keys 1, 4 and 9, NEXT(4) and NEXT(5) give 9, PRIOR(5) gives
  // 4, and PRIOR(1) gives NULL.
  if (method == "NEXT" || method == "PRIOR") {
    if (args.empty() || args[0].kind == Value::Null) return Value{};
    ElementKey k = KeyOf(v, args[0]);
    if (method == "NEXT") {
      auto it = d.elements.upper_bound(k);
      return it == d.elements.end() ? Value{} : KeyValue(it->first, v.textKeys);
    }
    // Finds the first key not below k; the one before it is the answer, if there is one.
    auto it = d.elements.lower_bound(k);
    return it == d.elements.begin() ? Value{} : KeyValue(std::prev(it)->first, v.textKeys);
  }
  if (args.empty()) Raise(6502, {""});
  const Element& e = ElementAt(v, args[0], false);
  if (method.empty()) return e.empty() ? Value{} : e[0];
  if (method[0] == '@') {
    size_t leaf = static_cast<size_t>(std::stoul(method.substr(1)));
    // Leaves count from 0, so "@2" is the third. A NULL object has none, and its attributes read
    // as NULL.
    return leaf < e.size() ? e[leaf] : Value{};
  }
  Raise(6502, {""});
}

void Interpreter::RunCollectionNode(Node& n) {
  // Live follows a slot that names a package variable, so each operation below works on the
  // variable itself.
  Variable& v = Live(n.slot);
  CollectionData& d = v.data;
  switch (n.op) {
    // n.code tells what is assigned: -2 a whole record from a packed value, 0 or more the leaf of
    // that number, and another negative code the whole element, from the fields in n.sources or
    // from one value.
    case Op::SetElement: {
      Value key = Evaluate(*n.exprs[0]);
      // An index-by table is left out because this call would make the element, which would then
      // stay behind if the right side failed.
      if (v.kind != CollectionKind::IndexBy || d.null) ElementAt(v, key, true);  // the errors of a dense collection first
      if (n.code == -2) {  // a whole record element from a packed value
        Value packed = AssignedValue(*n.exprs[1]);
        Element e = v.elementObject && packed.kind == Value::Null
                        ? Element{}
                        : UnpackRecord(packed, RecordLeaves(*v.elementRecord).size());
        // Checked before storing, so a NULL in a NOT NULL field leaves the old element as it was.
        CheckElement(v, e);
        ElementAt(v, key, true) = std::move(e);
        return;
      }
      if (n.code < 0 && !n.sources.empty()) {
        Element e = RecordElement(v, n.fromRecord, n.sources);
        CheckElement(v, e);
        ElementAt(v, key, true) = std::move(e);
        return;
      }
      Value value = AssignedValue(*n.exprs[1]);
      if (n.code >= 0) {
        auto leaves = RecordLeaves(*v.elementRecord);
        if (leaves[static_cast<size_t>(n.code)].second->notNull && value.kind == Value::Null) Raise(6502, {""});
      }
      // The element is looked up only now, since evaluating the right side may have run code that
      // changed the collection. For a missing record element LeafOwner makes all leaves NULL and
      // one of them is set below.
      Element& e = n.code < 0 ? ElementAt(v, key, true) : LeafOwner(v, key);
      e[n.code < 0 ? 0 : static_cast<size_t>(n.code)] = std::move(value);
      return;
    }
    case Op::DeleteElements: {
      if (d.null) Uninitialized();
      if (n.exprs.empty()) {
        d.elements.clear();
        // With the size back at 0 the next EXTEND starts at subscript 1. An index-by table does
        // not use the size.
        if (v.kind != CollectionKind::IndexBy) d.size = 0;
        return;
      }
      Value low = Evaluate(*n.exprs[0]);
      // DELETE(n) is the range from n to n; a NULL bound deletes nothing.
      Value high = n.exprs.size() > 1 ? Evaluate(*n.exprs[1]) : low;
      if (low.kind == Value::Null || high.kind == Value::Null) return;
      ElementKey a = KeyOf(v, low), b = KeyOf(v, high);
      // A reversed range deletes nothing. Without this test erase could get a start that lies
      // after its end.
      if (b < a) return;
      // The size stays, so the subscripts remain in range and assigning to one makes the element
      // again.
      d.elements.erase(d.elements.lower_bound(a), d.elements.upper_bound(b));
      return;
    }
    case Op::ExtendElements: {
      if (d.null) Uninitialized();
      int64_t count = n.exprs.empty() ? 1 : Integer(*n.exprs[0]);
      if (count < 0) Raise(6502, {""});
      // New objects are NULL whole: their attributes take no value until
      // the element is given an object.
      Element copy(v.elementObject ? 0 : v.elementRecord ? RecordLeaves(*v.elementRecord).size() : 1);
      // The element to repeat is copied before any is added; a deleted one raises ORA-01403.
      if (n.exprs.size() > 1) copy = ElementAt(v, Evaluate(*n.exprs[1]), false);
      if (v.kind == CollectionKind::Varray && d.size + count > v.limit) OutsideLimit();
      // Elements are made one by one: a count no session could hold ends
      // as the server's out-of-memory error instead of exhausting the process.
      if (d.size + count > kMostElements) throw OraError(6500, "ORA-06500: PL/SQL: storage error");
      for (int64_t k = 0; k < count; ++k) {
        ElementKey key;
        // Counts on from the size, not from the last element present: with size 5 and element 5
        // deleted, the new one is 6.
        key.i = ++d.size;
        d.elements[key] = copy;
      }
      return;
    }
    case Op::TrimElements: {
      if (d.null) Uninitialized();
      int64_t count = n.exprs.empty() ? 1 : Integer(*n.exprs[0]);
      if (count < 0) Raise(6502, {""});
      // Deleted elements count as well. With size 5, TRIM(2) starts at 5 - 2 + 1 = 4, removes what
      // is left of 4 and 5 and makes the size 3. TRIM(0) starts past the end and removes nothing.
      if (count > d.size) BeyondCount();
      ElementKey from;
      from.i = d.size - count + 1;
      d.elements.erase(d.elements.lower_bound(from), d.elements.end());
      d.size -= count;
      return;
    }
    case Op::Construct: {
      // Built apart from the variable, because the arguments may read the collection that is about
      // to be replaced, as in t := T(t(2), t(1)).
      CollectionData made;
      if (n.code < 0) {
        made.null = true;
      } else {
        if (v.kind == CollectionKind::Varray && static_cast<int64_t>(n.exprs.size()) > v.limit) OutsideLimit();
        for (size_t i = 0; i < n.exprs.size(); ++i) {
          Element e;
          // A missing expression stands for a record variable passed as the argument: n.sources
          // has its slot and n.recordArgs the slots of its fields.
          if (!n.exprs[i]) {
            e = RecordElement(v, i < n.sources.size() ? n.sources[i] : -1, n.recordArgs[i]);
          } else if (v.elementRecord) {
            Value packed = AssignedValue(*n.exprs[i]);
            // A NULL object leaves the element empty, whereas NULL for a plain record goes through
            // UnpackRecord and becomes a record of NULL fields.
            if (!v.elementObject || packed.kind != Value::Null)
              e = UnpackRecord(packed, RecordLeaves(*v.elementRecord).size());
          } else {
            e = Element{AssignedValue(*n.exprs[i])};
          }
          CheckElement(v, e);
          ElementKey key;
          key.i = ++made.size;
          made.elements[key] = std::move(e);
        }
      }
      d = std::move(made);
      return;
    }
    case Op::CopyCollection:
      // Either side may be a package variable, so the variables are compared and not the slot
      // numbers; assigning a collection to itself does nothing.
      if (&Live(n.sources[0]) != &v) d = Live(n.sources[0]).data;
      return;
    case Op::ElementToRecord: {
      // Takes a copy, as the values are moved out of it below and the collection has to keep its
      // own.
      Element e = ElementAt(v, Evaluate(*n.exprs[0]), false);
      if (e.empty() && n.record >= 0) {  // an object NULL as a whole
        SetParameter(n.record, Value{});
        return;
      }
      for (size_t i = 0; i < n.fields.size() && i < e.size(); ++i) {
        Variable& target = Var(n.fields[i]);
        if (target.notNull && e[i].kind == Value::Null) Raise(6502, {""});
        target.value = std::move(e[i]);
      }
      if (n.record >= 0) {
        // Marks the record as there before its inner objects are judged. An element holds leaves
        // without flags, so those objects are set by whether any of their leaves has a value.
        Var(n.record).value = Value::OfInt(1);
        ObjectFlagsFromLeaves(n.record);
      }
      return;
    }
    default:
      return;
  }
}

std::vector<Value> Interpreter::FieldValues(const std::vector<int>& fields) {
  std::vector<Value> values;
  for (int field : fields) values.push_back(Var(field).value);
  return values;
}

// Writes the tag, the number of fields and the fields. PutFlags may add flags after them, which
// UnpackRecord does not read.
Value Interpreter::PackRecord(const std::vector<Value>& fields) {
  std::string out;
  out.push_back(kPackedRecord);
  PutInt(out, static_cast<int64_t>(fields.size()));
  for (const Value& v : fields) PutValue(out, v);
  Value packed;
  packed.kind = Value::Blob;
  packed.s = std::move(out);
  return packed;
}

std::vector<Value> Interpreter::UnpackRecord(const Value& packed, size_t fields) {
  // NULL gives a full set of NULL fields, so callers that keep NULL objects apart must test for
  // NULL before they call.
  if (packed.kind == Value::Null) return std::vector<Value>(fields);
  Reader in(packed.s);
  // The number of fields has to match as well, so a record of another width is refused instead of
  // filling the wrong fields.
  if (packed.kind != Value::Blob || in.Byte() != kPackedRecord || in.Int() != static_cast<int64_t>(fields)) Reader::Wrong();
  std::vector<Value> values;
  for (size_t i = 0; i < fields; ++i) values.push_back(in.Get());
  return values;
}

Value Interpreter::Pack(int slot) {
  Variable& v = Live(slot);
  if (!v.IsRecord()) return PackCollection(v);
  if (v.object && v.value.kind == Value::Null) return Value{};  // a NULL object is NULL whole
  std::vector<Value> fields;
  // SlotValue packs a field that is a collection, so collections inside a record travel as values
  // within its packed form.
  for (int field : v.fields) fields.push_back(SlotValue(field));
  Value packed = PackRecord(fields);
  std::vector<Value> flags;
  ObjectFlags(slot, flags);
  PutFlags(packed, flags);
  return packed;
}

// Collects the flags of the objects inside, each followed by those nested in it; SetObjectFlags
// reads them back in the same order.
void Interpreter::ObjectFlags(int slot, std::vector<Value>& flags) {
  for (int inner : Live(slot).objects) {
    flags.push_back(Flag(Var(inner).value.kind != Value::Null));
    ObjectFlags(inner, flags);
  }
}

void Interpreter::SetObjectFlags(int slot, const std::vector<Value>& flags, size_t& at) {
  for (int inner : Live(slot).objects) {
    // A flag missing from the list counts as NULL, so an empty list turns every inner object NULL.
    // `at` runs on through the nested calls.
    Var(inner).value = at < flags.size() ? Flag(flags[at].kind != Value::Null) : Value{};
    ++at;
    SetObjectFlags(inner, flags, at);
  }
}

void Interpreter::ObjectFlagsFromLeaves(int slot) {
  Variable& v = Live(slot);
  if (v.objects.empty()) return;
  std::vector<Value> leaves;
  for (int field : v.fields) {
    const Variable& f = Var(field);
    // A collection holds nothing in `value`, so its being not NULL is what counts as content.
    leaves.push_back(f.IsCollection() ? Flag(!f.data.null) : f.value);
  }
  std::vector<Value> flags;
  size_t leaf = 0, at = 0;
  LeafFlags(*v.recordType, leaves, leaf, flags);
  SetObjectFlags(slot, flags, at);
}

std::vector<Value> Interpreter::AttributeFlags(const RecordType& type, const std::vector<Value>& args,
                                               const std::vector<Value>& leaves) {
  std::vector<Value> flags;
  size_t leaf = 0;
  // Keeps `leaf` at the first leaf of attribute k. For a type (id, p(x, y), r(z)) it is 1 at p
  // and, after adding the width of 2, 3 at r.
  for (size_t k = 0; k < type.size(); ++k) {
    const Variable& field = type[k].variable;
    if (!field.recordType) {
      ++leaf;
      continue;
    }
    size_t width = RecordLeaves(*field.recordType).size(), count = InnerObjects(*field.recordType);
    bool given = k < args.size() && args[k].kind != Value::Null;
    flags.push_back(Flag(given));
    if (!given) {
      // A NULL object still needs a place for each object inside it, or the flags that follow
      // would be read for the wrong attributes.
      flags.resize(flags.size() + count);
    } else if (!PackedFlags(args[k], count, flags)) {
      // The object came without flags of its own, so they are worked out from its share of the
      // leaves. The bounds are clipped to the list, which keeps the iterators inside it.
      std::vector<Value> own(leaves.begin() + static_cast<long>(std::min(leaf, leaves.size())),
                             leaves.begin() + static_cast<long>(std::min(leaf + width, leaves.size())));
      size_t at = 0;
      LeafFlags(*field.recordType, own, at, flags);
    }
    leaf += width;
  }
  return flags;
}

// Layout: the tag, a byte for NULL, the size, the number of elements, then each key with its width
// and values. Size and number both travel because deleted elements leave gaps. A width of 0
// carries a NULL object.
Value Interpreter::PackCollection(const Variable& v) {
  std::string out;
  out.push_back(kPackedCollection);
  out.push_back(v.data.null ? 1 : 0);
  PutInt(out, v.data.size);
  PutInt(out, static_cast<int64_t>(v.data.elements.size()));
  for (const auto& [key, element] : v.data.elements) {
    PutValue(out, v.textKeys ? Value::OfText(key.s) : Value::OfInt(key.i));
    PutInt(out, static_cast<int64_t>(element.size()));
    for (const Value& e : element) PutValue(out, e);
  }
  Value packed;
  packed.kind = Value::Blob;
  packed.s = std::move(out);
  return packed;
}

// Turns the arguments into one flat list of leaves, an object attribute giving as many as it is
// wide. An argument left out is NULL.
Value Interpreter::ConstructObject(size_t index, const std::vector<Value>& args) {
  const RecordType& type = *FObjectConstructors.at(index);
  std::vector<Value> fields;
  for (size_t i = 0; i < type.size(); ++i) {
    Value value = i < args.size() ? args[i] : Value{};
    const Variable& field = type[i].variable;
    if (field.recordType) {
      // An object attribute: the leaves of the object given for it.
      auto known = FObjectTypes.find(&type);
      AppendObjectLeaves(known != FObjectTypes.end() ? known->second->attrs[i].objType : nullptr, value,
                         RecordLeaves(*field.recordType).size(), fields);
      continue;
    }
    // The attribute's type, as an assignment to the attribute would take it.
    if (value.kind == Value::Text && field.type.IsNumber()) value = NumberOfText(value.s);
    // The length is counted in characters; a size of 0 sets no limit here.
    if (value.kind == Value::Text && field.type.IsString() && field.type.size > 0 &&
        Utf8CharCount(value.s) > static_cast<size_t>(field.type.size))
      Raise(6502, {": character string buffer too small"});
    fields.push_back(std::move(value));
  }
  Value packed = PackRecord(fields);
  // The flags come from the arguments because the leaves cannot tell a NULL object from one whose
  // attributes are all NULL.
  PutFlags(packed, AttributeFlags(type, args, fields));
  return packed;
}

Value Interpreter::Construct(const Variable& type, const std::vector<Value>& args) {
  if (type.kind == CollectionKind::IndexBy || (type.elementRecord && !type.sqlType))
    Raise(6550, {});  // the compiler lets no such call through
  // A temporary collection of the type is filled and packed; no variable changes until the caller
  // stores the result.
  Variable v = CollectionOf(type, type.name);
  v.data.null = false;
  if (v.kind == CollectionKind::Varray && static_cast<int64_t>(args.size()) > v.limit) OutsideLimit();
  if (v.elementRecord) {
    // Objects of a schema type: each argument an object made by its
    // constructor (packed) or by SQL (stored), or NULL.
    size_t leaves = RecordLeaves(*v.elementRecord).size();
    for (const Value& arg : args) {
      Element e;  // a NULL argument is a NULL object
      // The stored form is tried first; what ObjectElement does not take must be a packed object
      // with the right number of leaves.
      if (arg.kind != Value::Null && !ObjectElement(v, arg, e)) e = UnpackRecord(arg, leaves);
      ElementKey key;
      key.i = ++v.data.size;
      v.data.elements[key] = std::move(e);
    }
    return PackCollection(v);
  }
  for (const Value& arg : args) {
    Value value = arg;
    // The element's type, as an assignment to an element would take it.
    if (value.kind == Value::Text && v.elementType.IsNumber() && !v.elementBoolean) value = NumberOfText(value.s);
    if (value.kind == Value::Text && v.elementType.IsString() && v.elementType.size > 0 &&
        Utf8CharCount(value.s) > static_cast<size_t>(v.elementType.size))
      Raise(6502, {": character string buffer too small"});
    ElementKey key;
    key.i = ++v.data.size;
    v.data.elements[key] = Element{std::move(value)};
  }
  return PackCollection(v);
}

// The reverse of Pack. It and SetParameter call each other, but SetParameter handles NULL itself
// and this method the rest, so the calls end.
void Interpreter::Unpack(int slot, const Value& packed) {
  Variable& v = Live(slot);
  if (packed.kind == Value::Null) {
    SetParameter(slot, Value{});
    return;
  }
  // SQL hands a value of a schema type over in its stored form.
  if (v.sqlType && packed.kind == Value::Blob && StoredTypeId(packed.s) != 0) return TakeSqlValue(slot, packed);
  Reader in(packed.s);
  if (packed.kind != Value::Blob || in.Byte() != (v.IsRecord() ? kPackedRecord : kPackedCollection)) Reader::Wrong();
  if (v.IsRecord()) {
    if (in.Int() != static_cast<int64_t>(v.fields.size())) Reader::Wrong();
    std::vector<Value> values;
    // All values and flags are read before a field is written, so a packed value that runs short
    // here leaves the record as it was.
    for (size_t i = 0; i < v.fields.size(); ++i) values.push_back(in.Get());
    std::vector<Value> flags;
    // Flags are used only when their number fits the type; otherwise the leaves decide which inner
    // objects are there.
    if (in.More() && in.Int() == static_cast<int64_t>(InnerObjects(*v.recordType)))
      for (size_t k = 0; k < InnerObjects(*v.recordType); ++k) flags.push_back(in.Get());
    else if (size_t leaf = 0; !v.objects.empty())
      LeafFlags(*v.recordType, values, leaf, flags);
    size_t at = 0;
    SetObjectFlags(slot, flags, at);
    for (size_t i = 0; i < v.fields.size(); ++i) {
      Variable& field = Var(v.fields[i]);
      if (field.IsCollection()) {
        Unpack(v.fields[i], values[i]);
        continue;
      }
      if (field.notNull && values[i].kind == Value::Null) Raise(6502, {""});
      field.value = std::move(values[i]);
    }
    v.value = Value::OfInt(1);
    return;
  }
  // Filled apart and moved in at the end, so an error on the way leaves the variable's old
  // content.
  CollectionData d;
  d.null = in.Byte() != 0;
  d.size = in.Int();
  int64_t count = in.Int();
  for (int64_t k = 0; k < count; ++k) {
    Value key = in.Get();
    ElementKey ek;
    if (v.textKeys) ek.s = key.s;
    else ek.i = key.i;
    int64_t width = in.Int();
    // Rejects an absurd width before the loop starts to build the element.
    if (width < 0 || width > 100000) Reader::Wrong();
    Element e;
    for (int64_t w = 0; w < width; ++w) e.push_back(in.Get());
    d.elements[ek] = std::move(e);
  }
  v.data = std::move(d);
}

Value Interpreter::SlotValue(int slot) { return Var(slot).IsComposite() ? Pack(slot) : Var(slot).value; }

void Interpreter::SetParameter(int slot, Value&& value) {
  Variable& v = Var(slot);
  if (!v.IsComposite()) {
    SetValue(v, std::move(value));
    return;
  }
  // Another value than NULL for a record or a collection must be in packed or stored form, which
  // Unpack reads.
  if (value.kind != Value::Null) return Unpack(slot, value);
  if (v.IsRecord()) {
    // NULL reaches every field, and a collection field goes through this method again. The
    // record's own value and the flags of its inner objects follow, so the whole reads as NULL.
    for (int field : v.fields) {
      if (Var(field).IsCollection()) SetParameter(field, Value{});
      else Var(field).value = Value{};
    }
    v.value = Value{};
    size_t at = 0;
    SetObjectFlags(slot, {}, at);
    return;
  }
  v.data = CollectionData{};
  // An index-by table cannot be NULL; it becomes empty instead.
  v.data.null = v.kind != CollectionKind::IndexBy;
}

void Interpreter::AttributeOwner(int slot) {
  Variable& v = Live(slot);
  // Nothing to do when the object is there. Otherwise the fields are searched for a value, and an
  // object with none raises ORA-06530.
  if (v.value.kind != Value::Null) return;
  // Rows fetched column by column into the attributes fill an object
  // without making it: one that holds a value is there.
  for (int field : v.fields) {
    const Variable& f = Var(field);
    if (f.IsCollection() ? !f.data.null : f.value.kind != Value::Null) {
      v.value = Value::OfInt(1);
      return;
    }
  }
  throw OraError(6530, "ORA-06530: Reference to uninitialized composite");
}

Value Interpreter::TakeResult(int slot, const std::string& method, std::vector<Value>& args) {
  if (args.empty()) Raise(6550, {});
  // The first argument is the packed result of a call. It is unpacked into the slot and taken off
  // the list, so the rest are the arguments of the method or the subscript.
  Unpack(slot, args[0]);
  args.erase(args.begin());
  Variable& v = Var(slot);
  if (v.IsCollection()) return CollectionCall(v, method, args);
  // An attribute of a NULL object reads as NULL.
  size_t leaf = method.size() > 1 && method[0] == '@' ? std::stoul(method.substr(1)) : v.fields.size();
  // "@2" names the third field. A method in another form was given the number of fields as its
  // index, so it raises ORA-06550 here.
  if (leaf >= v.fields.size()) Raise(6550, {});
  return SlotValue(v.fields[leaf]);
}

Variable& Interpreter::CollectionRef(const std::string& ref) {
  // A reference is either a package variable's name, known by its first character, or a slot
  // number in digits.
  if (!ref.empty() && ref[0] == kPackageMark) return PackageVariableOf(ref);
  return Live(std::stoi(ref));
}

Variable& Interpreter::Live(int slot) {
  Variable& v = Var(slot);
  // A slot with an alias only names a package variable. Code that used Var for such a slot would
  // read and write the slot's own content, and the package would not see it.
  return v.alias.empty() ? v : PackageVariableOf(v.alias);
}

}  // namespace pl
}  // namespace ocisub
