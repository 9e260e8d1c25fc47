// XMLTYPE documents as trees, the location paths of extract and exists,
// and the template subset of transform.
#include "objects/xmldocument.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "errors/oraerror.h"
#include "win32/utf8text.h"

namespace ocisub {

namespace {

// Limits nesting both in Reader::Element and in Apply, which call themselves for inner elements,
// so that deep input ends in an error rather than an exhausted stack. The test is "greater than"
// and the root has depth 0, so 257 nested elements still parse.
constexpr int kMaxDepth = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters because std::isalpha is undefined for negative char values. Bytes from 0x80 up
// pass, so UTF-8 letters are taken byte by byte without decoding. A colon counts as a name
// character, which makes a prefix part of the name wherever names are compared.
bool NameChar(char c, bool first) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || c == ':' || u >= 0x80 || (!first && (std::isdigit(u) || c == '-' || c == '.'));
}

// Text as written with its entities expanded.
std::string Expand(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    // An ampersand with no semicolon after it is copied as it stands, as is an entity name the
    // chain below does not know.
    size_t end = raw[i] == '&' ? raw.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      out += raw[i];
      continue;
    }
    std::string ref = raw.substr(i + 1, end - i - 1);
    if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "amp") out += '&';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() > 1 && ref[0] == '#')
      out += Utf8Encode(static_cast<uint32_t>(std::strtoul(ref.c_str() + (ref[1] == 'x' ? 2 : 1), nullptr, ref[1] == 'x' ? 16 : 10)));
    else out += raw.substr(i, end - i + 1);
    // Continues behind the semicolon, so expanded text is not scanned again: "&amp;lt;" becomes
    // "&lt;" and stays that.
    i = end;
  }
  return out;
}

// Text escaped for element content.
std::string Escape(const std::string& text) {
  // Expects text whose entities are already expanded. Text still as written would be escaped
  // twice, "&lt;" turning into "&amp;lt;".
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// An attribute written out: a value as written inside single quotes may hold
// double ones.
std::string AttributeText(const std::string& name, const std::string& value) {
  // A value that holds a double quote must have been read between single quotes, and so holds no
  // single quote itself. One of the two marks therefore fits without any escaping.
  char quote = value.find('"') == std::string::npos ? '"' : '\'';
  return " " + name + "=" + quote + value + quote;
}

// Recursive descent over the text with one cursor, FAt, which does not go back. Methods returning
// bool give up at the first error and leave the nodes added so far in the tree. The text is held
// by reference and must outlive the reader.
class Reader {
public:
  explicit Reader(const std::string& text) : FText(text) {}

  bool Document(XmlNode& document) {
    document.kind = XmlNode::Kind::Document;
    // A UTF-8 byte order mark is stepped over and gets no node, so it is missing when the tree is
    // written out.
    if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) FAt = 3;
    if (!Misc(document)) return false;
    // Exactly one root element is taken. After it Misc accepts blanks, comments and the like, and
    // anything left over fails the final test on FAt.
    if (!At("<") || !Element(document, 0)) return false;
    if (!Misc(document)) return false;
    return FAt == FText.size();
  }

private:
  // FAt may equal the text's size, where compare sees an empty string and the answer is false.
  // Beyond the size compare would throw, so the cursor moves only over characters known to be
  // there.
  bool At(const char* s) const { return FText.compare(FAt, std::strlen(s), s) == 0; }
  bool End() const { return FAt >= FText.size(); }
  void Blanks() {
    while (!End() && IsBlank(FText[FAt])) ++FAt;
  }
  std::string Name() {
    size_t from = FAt;
    while (!End() && NameChar(FText[FAt], FAt == from)) ++FAt;
    return FText.substr(from, FAt - from);
  }
  static XmlNode& Add(XmlNode& parent, XmlNode::Kind kind) {
    // Children are held by pointer, so the returned reference and the parent links stay valid
    // while the parent's list grows. Moving an XmlNode itself would leave its children pointing at
    // the old address.
    auto node = std::make_unique<XmlNode>();
    node->kind = kind;
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return *parent.children.back();
  }
  // A comment, processing instruction, document type or (inside an
  // element) CDATA section at FAt, kept whole; 0 when none starts here, -1
  // when it does not end.
  int Special(XmlNode& parent) {
    enum Where { Anywhere, InElement, OutsideRoot };
    static const struct {
      const char* open;
      const char* close;
      XmlNode::Kind kind;
      Where where;
    } kinds[] = {{"<!--", "-->", XmlNode::Kind::Other, Anywhere},
                 {"<![CDATA[", "]]>", XmlNode::Kind::CData, InElement},
                 {"<?", "?>", XmlNode::Kind::Other, Anywhere},
                 {"<!DOCTYPE", ">", XmlNode::Kind::Other, OutsideRoot}};
    // The parent's kind tells where the cursor stands: CDATA is accepted inside an element, a
    // document type only outside the root. A refused opening falls through to Element, which fails
    // because no name follows the "<".
    bool inside = parent.kind == XmlNode::Kind::Element;
    for (const auto& k : kinds) {
      if (!At(k.open) || (k.where == InElement && !inside) || (k.where == OutsideRoot && inside)) continue;
      // The search starts behind the opening mark, so its characters cannot serve as part of the
      // closing one.
      size_t end = FText.find(k.close, FAt + std::strlen(k.open));
      if (end == std::string::npos) return -1;
      end += std::strlen(k.close);
      XmlNode& node = Add(parent, k.kind);
      // For CDATA the 9 characters of the opening and the 3 of the closing are cut off. With the
      // content "ab" the section is 14 long, and 14 - 12 leaves 2. The other kinds keep their
      // marks, and Serialized writes them out unchanged.
      node.text = k.kind == XmlNode::Kind::CData ? FText.substr(FAt + 9, end - FAt - 12) : FText.substr(FAt, end - FAt);
      FAt = end;
      return 1;
    }
    return 0;
  }
  bool Misc(XmlNode& document) {
    for (;;) {
      size_t from = FAt;
      Blanks();
      // Blanks outside the root become text nodes of the document, so that Serialized can give
      // them back.
      if (FAt > from) Add(document, XmlNode::Kind::Text).text = FText.substr(from, FAt - from);
      int special = Special(document);
      if (special < 0) return false;
      if (special == 0) return true;
    }
  }
  // Checks the reference at FAt and moves behind it. Nothing is expanded here, since the tree
  // keeps text as written and Expand does that on demand. An entity name other than the five
  // predefined ones makes the document fail.
  bool Reference() {
    size_t end = FText.find(';', FAt);
    // The semicolon may stand at most 12 characters after the ampersand, which leaves room for 11
    // in between. A stray ampersand thus fails instead of pairing with a distant semicolon.
    if (end == std::string::npos || end - FAt > 12) return false;
    std::string ref = FText.substr(FAt + 1, end - FAt - 1);
    FAt = end + 1;
    if (ref == "lt" || ref == "gt" || ref == "amp" || ref == "quot" || ref == "apos") return true;
    if (ref.size() > 1 && ref[0] == '#') {
      bool hex = ref[1] == 'x';
      std::string digits = ref.substr(hex ? 2 : 1);
      // An empty digit string is refused explicitly, because find_first_not_of finds nothing wrong
      // in it; "&#x;" ends here.
      return !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
    }
    return false;
  }
  // Reads one element with the cursor on its "<". The first loop takes attributes until the tag
  // closes, the second takes content until the matching end tag. The node is added before its
  // content is read, so inner elements find their parent in place.
  bool Element(XmlNode& parent, int depth) {
    if (depth > kMaxDepth) return false;
    ++FAt;
    XmlNode& element = Add(parent, XmlNode::Kind::Element);
    element.name = Name();
    if (element.name.empty()) return false;
    for (;;) {
      Blanks();
      if (At("/>")) {
        FAt += 2;
        return true;
      }
      if (At(">")) {
        ++FAt;
        break;
      }
      std::string name = Name();
      if (name.empty()) return false;
      Blanks();
      if (!At("=")) return false;
      ++FAt;
      Blanks();
      if (End() || (FText[FAt] != '"' && FText[FAt] != '\'')) return false;
      char quote = FText[FAt++];
      size_t from = FAt;
      // Stops at the same kind of quote that opened the value, so the other kind may appear
      // inside. References are checked but stored as written.
      while (!End() && FText[FAt] != quote) {
        if (FText[FAt] == '<') return false;
        if (FText[FAt] == '&') {
          if (!Reference()) return false;
        } else {
          ++FAt;
        }
      }
      if (End()) return false;
      element.attributes.push_back({name, FText.substr(from, FAt - from)});
      ++FAt;
    }
    for (;;) {
      if (End()) return false;
      // The order of these tests matters, as an end tag, a comment and a child element all begin
      // with "<". The end tag is tried first, then the special forms, and what remains must be a
      // child element.
      if (At("</")) {
        FAt += 2;
        if (Name() != element.name) return false;
        Blanks();
        if (!At(">")) return false;
        ++FAt;
        return true;
      }
      int special = Special(element);
      if (special < 0) return false;
      if (special > 0) continue;
      if (At("<")) {
        if (!Element(element, depth + 1)) return false;
        continue;
      }
      // Here the character at FAt is not "<", so the text node gets at least one character and the
      // loop moves on.
      size_t from = FAt;
      while (!End() && FText[FAt] != '<') {
        if (FText[FAt] == '&') {
          if (!Reference()) return false;
        } else {
          ++FAt;
        }
      }
      Add(element, XmlNode::Kind::Text).text = FText.substr(from, FAt - from);
    }
  }

  const std::string& FText;
  size_t FAt = 0;
};

// ---- location paths --------------------------------------------------------

struct Predicate {
  enum class Kind { Position, Has, Equals } kind = Kind::Position;
  size_t position = 0;
  bool attribute = false;  // Has, Equals: of an attribute, else of a child element
  std::string name;
  std::string value;
};

// One step of a path. The name is filled for named elements and attributes, and also holds the
// function name for text() and node(), where the test alone decides.
struct Step {
  bool descendants = false;  // after "//"
  enum class Test { Name, Any, Attribute, AnyAttribute, Text, Node, Self, Parent } test = Test::Name;
  std::string name;
  std::vector<Predicate> predicates;
};

// Two ways to refuse a path: Invalid for text that is no path at all, Beyond for syntax that is
// recognised but not evaluated. Neither returns, so callers carry on as if the check had passed.
[[noreturn]] void Invalid() { Raise(31013); }
[[noreturn]] void Beyond() { Raise(3001); }

// Turns a path into steps without looking at any document. Take "/r//b[2]": it is absolute, the
// first step is r, and the second is b with the descendants flag and one position predicate.
class PathReader {
public:
  explicit PathReader(const std::string& path) : FPath(path) {}

  // The steps; `absolute` says whether the path starts at the document.
  std::vector<Step> Read(bool& absolute) {
    Blanks();
    if (End()) Invalid();
    absolute = At('/');
    std::vector<Step> steps;
    bool descendants = false;
    if (absolute) {
      ++FAt;
      if (At('/')) {
        ++FAt;
        descendants = true;
      } else if (End()) {
        Beyond();  // "/" alone: the document node itself
      }
    }
    for (;;) {
      Step step = ReadStep();
      step.descendants = descendants;
      steps.push_back(std::move(step));
      Blanks();
      if (End()) return steps;
      if (!At('/')) {
        if (At('|') || At('=') || At('<') || At('>') || At('!') || At('+') || At('-')) Beyond();
        Invalid();
      }
      ++FAt;
      // One slash has been consumed already; a second directly after it marks the next step as a
      // descendant step. A path ending in a slash is invalid.
      descendants = At('/');
      if (descendants) ++FAt;
      if (End()) Invalid();
    }
  }

private:
  bool End() const { return FAt >= FPath.size(); }
  bool At(char c) const { return !End() && FPath[FAt] == c; }
  void Blanks() {
    while (!End() && IsBlank(FPath[FAt])) ++FAt;
  }
  std::string Name() {
    size_t from = FAt;
    while (!End() && NameChar(FPath[FAt], FAt == from)) ++FAt;
    std::string name = FPath.substr(from, FAt - from);
    // Since a colon is a name character, "child::a" is read as one name, and the double colon
    // gives the axis away.
    if (name.find("::") != std::string::npos) Beyond();  // an axis
    return name;
  }
  // Must be called with the cursor on the opening quote. The content is taken literally, with no
  // escapes or entities, and may contain the other kind of quote.
  std::string Literal() {
    char quote = FPath[FAt];
    size_t end = FPath.find(quote, FAt + 1);
    if (end == std::string::npos) Invalid();
    std::string value = FPath.substr(FAt + 1, end - FAt - 1);
    FAt = end + 1;
    return value;
  }
  Step ReadStep() {
    Blanks();
    Step step;
    if (At('.')) {
      ++FAt;
      step.test = At('.') ? Step::Test::Parent : Step::Test::Self;
      if (step.test == Step::Test::Parent) ++FAt;
      return step;
    }
    if (At('@')) {
      ++FAt;
      if (At('*')) {
        ++FAt;
        step.test = Step::Test::AnyAttribute;
      } else {
        step.test = Step::Test::Attribute;
        step.name = Name();
        if (step.name.empty()) Invalid();
      }
    } else if (At('*')) {
      ++FAt;
      step.test = Step::Test::Any;
    } else {
      step.name = Name();
      if (step.name.empty()) Invalid();
      Blanks();
      // Only the parenthesis makes a function of the name: "text" alone selects elements called
      // text, "text()" selects text nodes.
      if (At('(')) {
        ++FAt;
        Blanks();
        if (!At(')')) Beyond();  // a function with arguments
        ++FAt;
        if (step.name == "text") step.test = Step::Test::Text;
        else if (step.name == "node") step.test = Step::Test::Node;
        else Beyond();
      }
    }
    Blanks();
    while (At('[')) {
      ++FAt;
      step.predicates.push_back(ReadPredicate());
      Blanks();
    }
    return step;
  }
  Predicate ReadPredicate() {
    Blanks();
    Predicate p;
    // A leading digit means a position. Otherwise a name is expected, alone for existence or
    // followed by "=" and a literal. An empty or unfinished predicate is invalid, while other
    // content, such as "last()", is reported as not evaluated.
    if (!End() && std::isdigit(static_cast<unsigned char>(FPath[FAt]))) {
      size_t from = FAt;
      while (!End() && std::isdigit(static_cast<unsigned char>(FPath[FAt]))) ++FAt;
      p.position = std::strtoul(FPath.substr(from, FAt - from).c_str(), nullptr, 10);
      if (p.position == 0) Beyond();  // no node is at position 0; XPath gives nothing, kept out
    } else {
      p.attribute = At('@');
      if (p.attribute) ++FAt;
      p.name = Name();
      if (p.name.empty()) {
        if (End() || At(']')) Invalid();
        Beyond();
      }
      Blanks();
      if (At('=')) {
        ++FAt;
        Blanks();
        if (!At('\'') && !At('"')) Beyond();  // a comparison with anything but a literal
        p.kind = Predicate::Kind::Equals;
        p.value = Literal();
      } else {
        p.kind = Predicate::Kind::Has;
      }
    }
    Blanks();
    if (End()) Invalid();
    // Catches what follows a part that was understood, such as the parenthesis in "[last()]" or
    // the slash in "[a/b]".
    if (!At(']')) Beyond();
    ++FAt;
    return p;
  }

  const std::string& FPath;
  size_t FAt = 0;
};

// The pointer refers into the element and lives as long as its attribute list is unchanged. With a
// repeated name the first one wins.
const std::string* AttributeOf(const XmlNode& element, const std::string& name) {
  for (const auto& [n, v] : element.attributes)
    if (n == name) return &v;
  return nullptr;
}

// Decides the Has and Equals predicates; positions are handled in StepFrom, which knows the list.
// One fitting child is enough, so [a='1'] holds if any child element a has that text. Values are
// compared with entities expanded.
bool Matches(const Predicate& p, const XmlNode& node) {
  if (node.kind != XmlNode::Kind::Element) return false;
  if (p.attribute) {
    const std::string* value = AttributeOf(node, p.name);
    return value && (p.kind == Predicate::Kind::Has || Expand(*value) == p.value);
  }
  for (const auto& child : node.children)
    if (child->kind == XmlNode::Kind::Element && child->name == p.name &&
        (p.kind == Predicate::Kind::Has || child->StringValue() == p.value))
      return true;
  return false;
}

// Covers the tests that choose among children. Self, Parent and the attribute tests are resolved
// in StepFrom before this is asked.
bool Fits(const Step& step, const XmlNode& node) {
  switch (step.test) {
    case Step::Test::Name: return node.kind == XmlNode::Kind::Element && node.name == step.name;
    case Step::Test::Any: return node.kind == XmlNode::Kind::Element;
    case Step::Test::Text: return node.kind == XmlNode::Kind::Text || node.kind == XmlNode::Kind::CData;
    case Step::Test::Node: return node.kind != XmlNode::Kind::Document;
    default: return false;
  }
}

void Descendants(const XmlNode& node, std::vector<const XmlNode*>& out) {
  for (const auto& child : node.children) {
    out.push_back(child.get());
    Descendants(*child, out);
  }
}

// One step from one context node: the candidates in document order, then
// the predicates, each over what the one before kept.
void StepFrom(const Step& step, const XmlNode& context, std::vector<XmlMatch>& out) {
  std::vector<const XmlNode*> from = {&context};
  // The context itself stays the first origin, so its own children are candidates as well. A node
  // below the context is then found once, as the child of its parent.
  if (step.descendants) Descendants(context, from);
  for (const XmlNode* origin : from) {
    std::vector<XmlMatch> found;
    switch (step.test) {
      case Step::Test::Self: found.push_back({origin, nullptr}); break;
      case Step::Test::Parent:
        if (origin->parent) found.push_back({origin->parent, nullptr});
        break;
      case Step::Test::Attribute:
      case Step::Test::AnyAttribute:
        if (origin->kind == XmlNode::Kind::Element)
          for (const auto& a : origin->attributes)
            if (step.test == Step::Test::AnyAttribute || a.first == step.name) found.push_back({origin, &a.second});
        break;
      default:
        for (const auto& child : origin->children)
          if (Fits(step, *child)) found.push_back({child.get(), nullptr});
    }
    // Predicates run separately for the candidates of one origin, so "//b[1]" gives the first b
    // under every parent, not just the first in the document. Positions are counted anew after
    // each predicate: a[@x][2] is the second of those having x, whereas a[2][@x] is the second a,
    // provided it has x.
    for (const Predicate& p : step.predicates) {
      std::vector<XmlMatch> kept;
      for (size_t i = 0; i < found.size(); ++i)
        if (p.kind == Predicate::Kind::Position ? i + 1 == p.position : !found[i].attribute && Matches(p, *found[i].node))
          kept.push_back(found[i]);
      found = std::move(kept);
    }
    for (const XmlMatch& m : found) {
      bool seen = false;
      // Different origins can lead to the same node, as when two siblings both step to "..".
      // Attributes are compared by address, so equal values of different attributes remain
      // separate matches.
      for (const XmlMatch& o : out) seen = seen || (o.node == m.node && o.attribute == m.attribute);
      if (!seen) out.push_back(m);
    }
  }
}

// Climbs to the node without a parent. This lets an absolute path inside xsl:for-each start from
// the top again, although the context is a node deep in the tree.
const XmlNode& DocumentOf(const XmlNode& node) {
  const XmlNode* top = &node;
  while (top->parent) top = top->parent;
  return *top;
}

// ---- stylesheets -------------------------------------------------------------

bool IsXsl(const XmlNode& node, const char* local) {
  // The prefix is compared as text, so instructions are recognised when written with "xsl:",
  // whatever namespace declaration the stylesheet carries.
  if (node.kind != XmlNode::Kind::Element) return false;
  size_t colon = node.name.find(':');
  return colon != std::string::npos && node.name.compare(colon + 1, std::string::npos, local) == 0 &&
         node.name.compare(0, 4, "xsl:") == 0;
}

std::string Select(const XmlNode& instruction) {
  const std::string* select = AttributeOf(instruction, "select");
  if (!select) Raise(31011);
  // Attribute values are stored as written, so entities have to be expanded before PathReader sees
  // the path; it would not understand "&quot;" as a quote.
  return Expand(*select);
}

// Walks the children of a stylesheet element and appends their output, with paths evaluated
// against the context node. Recursion follows the nesting of the stylesheet, not the number of
// nodes selected. The continue statements in the switch go on to the next child, so the code
// behind it sees elements.
void Apply(const XmlNode& instruction, const XmlNode& context, std::string& out, int depth) {
  if (depth > kMaxDepth) Raise(31011);
  for (const auto& child : instruction.children) {
    const XmlNode& n = *child;
    switch (n.kind) {
      case XmlNode::Kind::Text: {
        // Text of the stylesheet that is only white space is not output.
        bool blank = true;
        for (char c : n.text) blank = blank && IsBlank(c);
        // Stylesheet text is still in its written, escaped form and goes out unchanged. CDATA
        // content is raw and has to be escaped first.
        if (!blank) out += n.text;
        continue;
      }
      case XmlNode::Kind::CData: out += Escape(n.text); continue;
      case XmlNode::Kind::Other: continue;
      default: break;
    }
    if (IsXsl(n, "value-of")) {
      // Takes the first match alone and writes nothing when there is none. The value is expanded
      // and then escaped again, which also turns CDATA content into valid element text.
      std::vector<XmlMatch> matches = SelectXmlNodes(context, Select(n));
      if (!matches.empty())
        out += Escape(matches[0].attribute ? Expand(*matches[0].attribute) : matches[0].node->StringValue());
    } else if (IsXsl(n, "for-each")) {
      for (const XmlMatch& m : SelectXmlNodes(context, Select(n)))
        if (!m.attribute) Apply(n, *m.node, out, depth + 1);
    } else if (IsXsl(n, "copy-of")) {
      out += XmlOfMatches(SelectXmlNodes(context, Select(n)));
    } else if (IsXsl(n, "text")) {
      // Unlike text placed directly in a template, blank text is kept here, which is how a
      // stylesheet can output spaces or line breaks.
      for (const auto& t : n.children)
        if (t->kind == XmlNode::Kind::Text) out += t->text;
    } else if (n.name.compare(0, 4, "xsl:") == 0) {
      Beyond();
    } else {
      // A literal result element: written with its attributes, its content applied.
      out += "<" + n.name;
      for (const auto& [name, value] : n.attributes) out += AttributeText(name, value);
      // The content is collected apart, because whether the tag closes with "/>" is known only
      // once it turns out to be empty.
      std::string content;
      Apply(n, context, content, depth + 1);
      out += content.empty() ? "/>" : ">" + content + "</" + n.name + ">";
    }
  }
}

}  // namespace

std::string XmlNode::StringValue() const {
  if (kind == Kind::Text) return Expand(text);
  if (kind == Kind::CData) return text;
  if (kind == Kind::Other) return {};
  // Joins the text of all descendants in document order with nothing between. Comments and
  // processing instructions contribute an empty string.
  std::string out;
  for (const auto& child : children) out += child->StringValue();
  return out;
}

std::string XmlNode::Serialized() const {
  switch (kind) {
    case Kind::Text:
    // Text was never expanded in the tree, so it can be written without escaping.
    case Kind::Other: return text;
    case Kind::CData: return "<![CDATA[" + text + "]]>";
    case Kind::Document: {
      std::string out;
      for (const auto& child : children) out += child->Serialized();
      return out;
    }
    case Kind::Element: break;
  }
  std::string out = "<" + name;
  for (const auto& [n, v] : attributes) out += AttributeText(n, v);
  // An element without children is written in the short form, also when it was read with separate
  // start and end tags.
  if (children.empty()) return out + "/>";
  out += ">";
  for (const auto& child : children) out += child->Serialized();
  return out + "</" + name + ">";
}

bool ParseXmlDocument(const std::string& text, XmlNode& document) {
  // Whatever the caller's node held is dropped first, also when parsing then fails. The top-level
  // nodes keep the address of this node as their parent, so it must stay where it is while the
  // tree is used.
  document = XmlNode();
  return Reader(text).Document(document);
}

// Runs the steps in turn, the matches of one being the contexts of the next. All contexts of a
// step add to the same list, which lets StepFrom drop duplicates among them. The matches point
// into the tree and become invalid with it. The path is read completely first, so a bad one raises
// even if nothing would match.
std::vector<XmlMatch> SelectXmlNodes(const XmlNode& context, const std::string& path) {
  bool absolute = false;
  std::vector<Step> steps = PathReader(path).Read(absolute);
  std::vector<XmlMatch> current = {{absolute ? &DocumentOf(context) : &context, nullptr}};
  for (const Step& step : steps) {
    std::vector<XmlMatch> next;
    // An attribute has no children to step to, so "@a/text()" selects nothing.
    for (const XmlMatch& m : current)
      if (!m.attribute) StepFrom(step, *m.node, next);
    current = std::move(next);
  }
  return current;
}

std::string XmlOfMatches(const std::vector<XmlMatch>& matches) {
  std::string out;
  // Matches are joined without a separator, and attribute values keep their entities as written.
  for (const XmlMatch& m : matches) out += m.attribute ? *m.attribute : m.node->Serialized();
  return out;
}

std::string TransformXml(const XmlNode& document, const XmlNode& stylesheet) {
  const XmlNode* root = nullptr;
  for (const auto& child : stylesheet.children)
    if (child->kind == XmlNode::Kind::Element) root = child.get();
  if (!root || (!IsXsl(*root, "stylesheet") && !IsXsl(*root, "transform"))) Raise(31011);
  const XmlNode* main = nullptr;
  for (const auto& child : root->children) {
    // Blanks and comments between the top-level elements are skipped, and xsl:output is accepted
    // without effect.
    if (child->kind != XmlNode::Kind::Element || IsXsl(*child, "output")) continue;
    const std::string* match = IsXsl(*child, "template") ? AttributeOf(*child, "match") : nullptr;
    // Refuses any other top-level element, a template without match="/", and a second template,
    // since main is then already set.
    if (!match || *match != "/" || main) Beyond();
    main = child.get();
  }
  std::string out;
  // The context is the document node, so a relative path in the template begins with the root
  // element's name. A stylesheet without a template gives an empty result.
  if (main) Apply(*main, document, out, 0);
  return out;
}

}  // namespace ocisub
