// XMLTYPE documents as trees: reading a well-formed text into elements and
// text, writing a tree back as it was read, the XPath location paths
// XMLTYPE's extract and exists take, and a stylesheet's template for
// transform.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ocisub {

// A node of a document. Text, CDATA, comments and processing instructions
// keep their text as written (entities unexpanded), so a tree writes back
// the bytes it was read from.
struct XmlNode {
  enum class Kind { Document, Element, Text, CData, Other };
  Kind kind = Kind::Element;
  std::string name;  // an element's name
  std::vector<std::pair<std::string, std::string>> attributes;  // name, value as written
  std::string text;  // Text, CData (without its brackets), Other (whole)
  std::vector<std::unique_ptr<XmlNode>> children;
  XmlNode* parent = nullptr;

  // The text of the node and its descendants, entities expanded.
  std::string StringValue() const;
  // The node written out as XML.
  std::string Serialized() const;
};

// Reads a document: false when the text is not well-formed.
bool ParseXmlDocument(const std::string& text, XmlNode& document);

// What a location path selects: an element or text node, or the value of
// an attribute (`node` then names its element).
struct XmlMatch {
  const XmlNode* node = nullptr;
  const std::string* attribute = nullptr;  // the attribute's value as written
};

// The nodes `path` selects from `context` in document order. The paths
// taken: absolute and relative steps with "/" and "//", element names
// (prefixes kept as written), "*", "@name", "@*", "text()", "node()", "."
// and "..", and predicates "[n]", "[@a]", "[@a='v']", "[name='v']". A path
// that is no XPath raises ORA-31013; one this library does not evaluate
// (functions, axes, unions, operators) raises ORA-03001.
std::vector<XmlMatch> SelectXmlNodes(const XmlNode& context, const std::string& path);
// The XML of what a path selected: elements written out, text and
// attribute values as they stand.
std::string XmlOfMatches(const std::vector<XmlMatch>& matches);

// Applies a stylesheet to a document: its one template of match="/" with
// literal result elements and text, xsl:value-of, xsl:for-each, xsl:copy-of
// and xsl:text. A document that is no stylesheet raises ORA-31011; other
// instructions and templates raise ORA-03001.
std::string TransformXml(const XmlNode& document, const XmlNode& stylesheet);

}  // namespace ocisub
