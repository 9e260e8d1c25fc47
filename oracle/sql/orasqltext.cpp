// Statement rewriting with the Oracle token scanner.
#include "oracle/sql/orasqltext.h"

#include "oracle/sql/oraparser.h"
#include "platform/rtl/strings.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

namespace {

// These are one-based places in the scanner's lexeme table: BY is its twelfth entry, so kBY is 12.
// Inserting or removing a lexeme there shifts the codes after it, and these numbers must follow.
constexpr int kBY = 12, kCONNECT = 13, kFOR = 18, kFROM = 19, kGROUP = 21, kORDER = 26, kSTART = 32,
              kUNION = 35, kWHERE = 37;
constexpr int kComma = 4, kDot = 5;

// Callers ask this at parenthesis depth 0, so an ORDER or GROUP inside a sub-query doesn't end the
// outer clause.
bool EndsWhereClause(int code) {
  return code == kCONNECT || code == kFOR || code == kGROUP || code == kORDER || code == kSTART || code == kUNION;
}

// Moves the scanner past the first SELECT; false when there is none.
bool SkipToSelect(TOraParser& parser) { return parser.SkipToToken(lxOraSELECT) == lxOraSELECT; }

// Keeps the parenthesis depth; true when the token was a parenthesis.
bool TrackDepth(int code, const std::string& token, int& depth, bool floorAtZero = false) {
  // Parentheses have no code of their own in the lexeme table, so they are told apart by their
  // text.
  if (code != tcSymbol) return false;
  if (token == "(") {
    ++depth;
    return true;
  }
  if (token == ")") {
    // With floorAtZero a stray closing bracket leaves the depth at 0. Otherwise it would go to -1
    // and hide the keywords after it from callers that test for depth 0.
    if (!floorAtZero || depth > 0) --depth;
    return true;
  }
  return false;
}

// Whether the last token of `text` is a comment, which would take in a
// closing bracket written on its line.
bool EndsInComment(const std::string& text) {
  // Comments must come back as tokens here, or the last one would go unseen. "A=1 --x" gives true
  // and empty text gives false. A block comment also gives true, which costs the caller no more
  // than an extra line break.
  TOraParser parser(text.c_str());
  parser.OmitBlank = true;
  parser.OmitComment = false;
  int last = tcEnd;
  std::string token;
  for (int code = parser.GetNext(token); code != tcEnd; code = parser.GetNext(token)) last = code;
  return last == tcComment;
}

// Whether the text before `at` ends in a blank (or is empty).
bool SeparatedAt(const std::string& text, int at) {
  // Any byte up to the space counts, so tabs and line ends separate too. The unsigned cast keeps
  // bytes from 0x80 up from turning negative and passing as blanks.
  return at <= 0 || static_cast<unsigned char>(text[static_cast<size_t>(at) - 1]) <= ' ';
}

} // namespace

// Adds a condition to the one already there. "SELECT * FROM T WHERE A=1 OR B=2 ORDER BY C" with
// "D=3" keeps its ORDER BY and gets "WHERE (A=1 OR B=2)  AND (D=3) " before it. A blank condition
// or a text without SELECT comes back unchanged.
std::string SQLAddWhere(const std::string& sql, const std::string& condition) {
  if (Trim(condition).empty()) return sql;
  TOraParser parser(sql.c_str());
  parser.OmitBlank = true;
  // Comments are kept as tokens so that the code below knows when the text before the insertion
  // point ends in one.
  parser.OmitComment = false;
  if (!SkipToSelect(parser)) return sql;
  int depth = 0, previous = tcEnd, stop = -1;
  // The old condition: from its first character after WHERE to the end of
  // its last token that is no comment.
  int conditionStart = -1, conditionEnd = -1;
  bool hasWhere = false;
  std::string token;
  for (;;) {
    const int code = parser.GetNext(token);
    if (code == tcEnd) break;
    const bool paren = TrackDepth(code, token, depth);
    if (!paren && depth == 0 && code == kWHERE) {
      hasWhere = true;
      conditionStart = parser.GetCurrPos();
      previous = code;
      continue;
    }
    if (!paren && depth == 0 && EndsWhereClause(code)) {
      // With blanks skipped the token's place starts at the blanks before it.
      stop = parser.GetCurrPos() - static_cast<int>(token.size());
      break;
    }
    // Comments don't move the end, so the closing bracket lands before a trailing comment and not
    // inside it.
    if (hasWhere && code != tcComment) conditionEnd = parser.GetCurrPos();
    previous = code;
  }
  // Both conditions go in brackets: "A OR B" and "C" must give "(A OR B)
  // AND (C)", not "A OR B AND C". A closing bracket after a line comment
  // would be part of the comment: it starts a new line.
  const std::string added = "(" + condition + (EndsInComment(condition) ? "\r)" : ")");
  std::string text = sql;
  if (hasWhere && conditionEnd > conditionStart) {
    size_t open = static_cast<size_t>(conditionStart);
    while (open < text.size() && static_cast<unsigned char>(text[open]) <= ' ') ++open;
    // The later bracket goes in first; inserting the opening one first would shift conditionEnd.
    // The stop position lies behind both and so moves by 2.
    text.insert(static_cast<size_t>(conditionEnd), ")");
    text.insert(open, "(");
    if (stop >= 0) stop += 2;
  }
  std::string insert;
  // Three cases: no WHERE yet, a WHERE with no condition after it, which needs no AND, and a real
  // condition to join. A condition standing alone needs no brackets. The carriage return before
  // WHERE or AND keeps the new text out of a line comment in front of it.
  if (!hasWhere) insert = "\rWHERE " + condition + (EndsInComment(condition) ? "\r" : " ");
  else if (conditionEnd <= conditionStart) insert = " " + added + " ";
  else insert = (previous == tcComment ? "\rAND " : " AND ") + added + " ";
  if (stop >= 0) return text.substr(0, static_cast<size_t>(stop)) + insert + text.substr(static_cast<size_t>(stop));
  return Trim(text) + insert;
}

// Replaces the condition, or removes the whole clause when the new one is empty. In "SELECT * FROM
// T WHERE A=1 ORDER BY B" the old condition spans offsets 22 to 25; "C=2" takes its place and the
// blank before ORDER stays. For an empty condition the cut starts at 15, the blank before WHERE.
std::string SQLSetWhere(const std::string& sql, const std::string& condition) {
  TOraParser parser(sql.c_str());
  parser.OmitBlank = false;
  parser.OmitComment = true;
  if (!SkipToSelect(parser)) return sql;
  int depth = 0, clauseEnd = -1, cut = -1;
  bool afterNonBlank = true, hasWhere = false;
  std::string token;
  for (;;) {
    const int code = parser.GetNext(token);
    if (code == tcEnd) break;
    if (code == tcBlank) {
      // Marks where the blanks after the last real token begin. A later token resets it to -1, so
      // when the loop ends it holds the end of the clause without its trailing blanks.
      if (afterNonBlank && clauseEnd < 0) clauseEnd = parser.GetTokenPos();
      afterNonBlank = false;
      continue;
    }
    const bool paren = TrackDepth(code, token, depth);
    if (!paren && depth == 0 && EndsWhereClause(code)) break;
    afterNonBlank = true;
    clauseEnd = -1;
    if (!paren && depth == 0 && code == kWHERE) {
      hasWhere = true;
      if (!condition.empty()) {
        cut = parser.GetCurrPos();
        if (parser.GetNext(token) == tcBlank) {
          // The blank after WHERE ends the clause when nothing follows it.
          clauseEnd = parser.GetTokenPos();
          afterNonBlank = false;
          cut = parser.GetCurrPos();
        } else {
          // The token after WHERE already belongs to the condition, as in "WHERE(A=1)". It goes
          // back so that the main loop counts its bracket.
          parser.Back();
        }
      } else {
        cut = parser.GetPrevTokenPos();
      }
    }
  }
  if (clauseEnd < 0) clauseEnd = static_cast<int>(sql.size());
  // For "WHERE ORDER BY B" the clause end is the blank after WHERE and the cut lies one past it.
  // Without this the erase length would be negative and, cast to size_t, would wipe the rest of
  // the statement.
  if (hasWhere && clauseEnd < cut) clauseEnd = cut;
  std::string result = sql;
  if (hasWhere) result.erase(static_cast<size_t>(cut), static_cast<size_t>(clauseEnd - cut));
  if (!condition.empty()) {
    std::string insert = condition;
    // An empty clause right before the next keyword keeps a blank after it.
    if (hasWhere && static_cast<size_t>(cut) < result.size() && result[static_cast<size_t>(cut)] != ' ') insert += ' ';
    // "WHERE(A=1)" has no blank after the keyword to keep it apart.
    if (hasWhere && !SeparatedAt(result, cut)) insert = " " + insert;
    if (!hasWhere) {
      insert = " WHERE " + condition;
      cut = clauseEnd;
      // A statement that has a carriage return before this point gets its new clause on a new line
      // as well.
      if (sql.substr(0, static_cast<size_t>(clauseEnd)).find('\r') != std::string::npos) insert = "\r " + insert;
    }
    result.insert(static_cast<size_t>(cut), insert);
  }
  return result;
}

// Works like SQLSetWhere, but on the ORDER BY list. "SELECT A FROM T ORDER BY A FOR UPDATE" with
// "B;C" becomes "SELECT A FROM T ORDER BY B,C FOR UPDATE"; with an empty list it becomes "SELECT A
// FROM T FOR UPDATE".
std::string SQLSetOrderBy(const std::string& sql, const std::string& fieldList) {
  std::string fields = fieldList;
  for (char& c : fields)
    if (c == ';') c = ',';
  TOraParser parser(sql.c_str());
  parser.OmitBlank = false;
  parser.OmitComment = true;
  if (!SkipToSelect(parser)) return sql;
  int depth = 0, clauseEnd = -1, cut = -1;
  bool afterNonBlank = true, hasOrder = false;
  std::string token;
  for (;;) {
    const int code = parser.GetNext(token);
    // The sort order has to stand before the FOR clause, so the scan ends there and a new ORDER BY
    // goes in front of it.
    if (code == tcEnd || code == kFOR) break;
    if (code == tcBlank) {
      if (afterNonBlank && clauseEnd < 0) clauseEnd = parser.GetTokenPos();
      afterNonBlank = false;
      continue;
    }
    afterNonBlank = true;
    clauseEnd = -1;
    if (TrackDepth(code, token, depth, true) || depth != 0 || code != kORDER) continue;
    // Taken before reading on, because the search for BY moves the scanner and the position before
    // ORDER would be lost.
    const int before = parser.GetPrevTokenPos();
    int next = parser.GetNext(token);
    if (next == tcBlank) next = parser.GetNext(token);
    if (next != kBY) {
      // ORDER without BY starts no clause.
      parser.Back();
      continue;
    }
    hasOrder = true;
    // An empty list removes the clause from before ORDER; otherwise the cut moves past BY and its
    // blank, so that the keywords stay. The scan goes on, so a later ORDER BY at depth 0 replaces
    // this one.
    cut = before;
    if (!fields.empty()) {
      cut = parser.GetCurrPos();
      if (parser.GetNext(token) == tcBlank) {
        if (clauseEnd < 0) clauseEnd = parser.GetTokenPos();
        cut = parser.GetCurrPos();
      } else {
        parser.Back();
      }
    }
  }
  if (clauseEnd < 0) clauseEnd = static_cast<int>(sql.size());
  // Keeps the erase length from going negative when nothing follows "ORDER BY ".
  if (cut >= 0 && clauseEnd < cut) clauseEnd = cut;
  std::string result = sql;
  if (cut >= 0) result.erase(static_cast<size_t>(cut), static_cast<size_t>(clauseEnd - cut));
  if (!fields.empty()) {
    std::string insert = fields;
    if (hasOrder && static_cast<size_t>(cut) < result.size() && result[static_cast<size_t>(cut)] != ' ') insert += ' ';
    if (hasOrder && !SeparatedAt(result, cut)) insert = " " + insert;
    if (!hasOrder) {
      insert = " ORDER BY " + fields;
      cut = clauseEnd;
      if (sql.substr(0, static_cast<size_t>(clauseEnd)).find('\r') != std::string::npos) insert = "\r " + insert;
    }
    result.insert(static_cast<size_t>(cut), insert);
  }
  return result;
}

std::string SQLCountText(const std::string& sql) {
  // The row lock clause may not stand inside a sub-query, and neither does
  // the order matter to a count: both go.
  std::string body = sql;
  TOraParser parser(sql.c_str());
  parser.OmitBlank = true;
  parser.OmitComment = true;
  if (SkipToSelect(parser)) {
    int depth = 0;
    std::string token;
    for (int code = parser.GetNext(token); code != tcEnd; code = parser.GetNext(token)) {
      if (TrackDepth(code, token, depth, true) || depth != 0 || code != kFOR) continue;
      // Cuts at the first letter of FOR. This must come before the call to SQLSetOrderBy, which
      // stops at FOR and leaves the lock clause in place.
      body.resize(static_cast<size_t>(parser.GetCurrPos()) - token.size());
      break;
    }
  }
  // The closing bracket on a line of its own: a line comment at the end of
  // the statement would take it in.
  return "SELECT Count(*) FROM (\r" + TrimRight(SQLSetOrderBy(body, "")) + "\r)";
}

// Returns the text after the first ORDER BY at depth 0, up to the end of the statement, or an
// empty string when there is none.
std::string SQLGetOrderBy(const std::string& sql) {
  TOraParser parser(sql.c_str());
  parser.OmitBlank = false;
  parser.OmitComment = false;
  if (!SkipToSelect(parser)) return {};
  int depth = 0;
  std::string token;
  for (;;) {
    const int code = parser.GetNext(token);
    if (code == tcEnd) return {};
    if (TrackDepth(code, token, depth) || depth != 0 || code != kORDER) continue;
    int next = parser.GetNext(token);
    if (next == tcBlank) next = parser.GetNext(token);
    if (next != kBY) {
      parser.Back();
      continue;
    }
    // One run of blanks after BY is skipped; any other token is put back so that the returned text
    // starts with it.
    if (parser.GetNext(token) != tcBlank) parser.Back();
    return sql.substr(static_cast<size_t>(parser.GetCurrPos()));
  }
}

std::vector<TTableInfo> GetTablesInfo(const std::string& sql) {
  std::vector<TTableInfo> tables;
  TOraParser parser(sql.c_str());
  parser.OmitBlank = true;
  parser.OmitComment = true;
  parser.KeepQuotes = true;
  if (!SkipToSelect(parser)) return tables;
  int depth = 0;
  std::string token;
  for (;;) {
    const int code = parser.GetNext(token);
    if (code == tcEnd) return tables;
    // The depth test passes over a FROM inside a sub-query in the select list.
    if (!TrackDepth(code, token, depth) && depth == 0 && code == kFROM) break;
  }
  for (;;) {
    int code = parser.GetNext(token);
    if (code == tcIdentifier) {
      TTableInfo table{token, {}};
      code = parser.GetNext(token);
      if (code == kDot) {
        if (parser.GetNext(token) != tcIdentifier) return tables;
        table.Name += "." + token;
        code = parser.GetNext(token);
      }
      if (code == tcSymbol && token == "@") {
        if (parser.GetNext(token) == tcIdentifier) {
          table.Name += "@" + token;
          for (;;) {
            code = parser.GetNext(token);
            if (code != kDot) break;
            if (parser.GetNext(token) != tcIdentifier) {
              // A dot with no name after it is not taken into the link name. The code is set back
              // to the dot, so the table is stored and the list then ends.
              parser.Back();
              code = kDot;
              break;
            }
            table.Name += "." + token;
          }
        } else {
          parser.Back();
          token = "@";
        }
      }
      if (code == tcIdentifier) {
        table.Alias = token;
        code = parser.GetNext(token);
      }
      // The list holds no more than its limit; further tables are read past.
      if (static_cast<int>(tables.size()) < MaxTablesInfo) tables.push_back(table);
    } else if (code == tcSymbol && token == "(") {
      // A sub-query adds no table: it is skipped to its matching bracket, counting from 1 for the
      // one just read. A token after it that is no comma is taken as its alias and passed over.
      int level = 1;
      while (level > 0) {
        code = parser.GetNext(token);
        if (code == tcEnd) return tables;
        TrackDepth(code, token, level);
      }
      code = parser.GetNext(token);
      if (code != kComma) code = parser.GetNext(token);
    } else {
      return tables;
    }
    if (code != kComma) return tables;
  }
}

namespace {

constexpr int kAS = 9, kStar = 1;

std::string Unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

// For words missing from the lexeme table, which arrive as plain identifiers in whatever case they
// were written.
bool IsWord(int code, const std::string& token, const char* word) {
  return code == tcIdentifier && UpperCase(token) == word;
}

} // namespace

// Each item is first tried as a plain column and falls back to an expression. "S.T.C X" gives name
// C, table T and alias X; "COUNT(*) N" gives the expression "COUNT(*)" and alias N.
std::vector<TColumnInfo> ParseSelectList(const std::string& sql) {
  std::vector<TColumnInfo> items;
  TOraParser parser(sql.c_str());
  parser.OmitBlank = true;
  parser.OmitComment = true;
  parser.KeepQuotes = true;
  if (!SkipToSelect(parser)) return items;
  std::string token;
  int code = parser.GetNext(token);
  while (IsWord(code, token, "ALL") || IsWord(code, token, "DISTINCT") || IsWord(code, token, "UNIQUE"))
    code = parser.GetNext(token);
  for (;;) {
    if (code == tcEnd || code == kFROM) break;
    TColumnInfo item;
    bool isReference = false;
    std::string text;
    if (code == tcIdentifier || code == kStar) {
      std::vector<std::string> parts{token};
      code = parser.GetNext(token);
      // At most three parts are taken. The last is the column and the one before it the table; a
      // leading schema is dropped.
      while (code == kDot && parts.size() < 3) {
        code = parser.GetNext(token);
        parts.push_back(token);
        code = parser.GetNext(token);
      }
      item.Name = Unquoted(parts.back());
      if (parts.size() >= 2) item.Table = Unquoted(parts[parts.size() - 2]);
      if (code == kAS) code = parser.GetNext(token);
      if (code == tcIdentifier) {
        item.Alias = Unquoted(token);
        code = parser.GetNext(token);
      }
      const std::string upper = UpperCase(item.Name);
      if (code == kComma || code == kFROM || code == tcEnd) {
        // These four words look like columns but are values, so they go to Expression and leave
        // Name empty. The alias stays.
        isReference = upper != "NULL" && upper != "SYSDATE" && upper != "USER" && upper != "UID";
        if (!isReference) {
          item.Expression = item.Table.empty() ? item.Name : item.Table + "." + item.Name;
          item.Name.clear();
          item.Table.clear();
        }
      } else {
        // Something else follows, so the name was the start of an expression. What was read
        // becomes the beginning of its text, since the scanner has already passed it.
        text = item.Table.empty() ? item.Name : item.Table + "." + item.Name;
        item.Name.clear();
        item.Table.clear();
        item.Alias.clear();
      }
    }
    if (!isReference && item.Expression.empty()) {
      int depth = 0, previous = tcEnd;
      std::string previousToken;
      while (code != tcEnd && code != kFROM && !(depth == 0 && code == kComma)) {
        if (code == tcSymbol && token == "(") ++depth;
        if (code == tcSymbol && token == ")") --depth;
        // An identifier is an alias only after another identifier, AS or a closing bracket. In
        // "A+B S" the B follows "+" and joins the text, while S follows B and becomes the alias.
        const bool aliasPlace =
            previous == tcIdentifier || previous == kAS || (previous == tcSymbol && previousToken == ")");
        if (depth == 0 && code == tcIdentifier && aliasPlace && !text.empty()) {
          item.Alias = Unquoted(token);
        } else if (!(depth == 0 && code == kAS)) {
          text += token;
        }
        previous = code;
        previousToken = token;
        code = parser.GetNext(token);
      }
      item.Expression = text;
    }
    // The list holds no more than its limit; further items are read past.
    if (static_cast<int>(items.size()) < MaxColumnsInfo) items.push_back(item);
    // At this point the code is a comma, FROM or the end, and the last two stop the loop.
    if (code == kComma) code = parser.GetNext(token);
  }
  return items;
}

std::string UnquoteDefaultValue(const std::string& value) {
  std::string text = TrimRight(value);
  // Blanks are trimmed first, as they would hide the closing apostrophe: "'N'  " gives N. The
  // length test keeps a lone apostrophe from counting as both ends.
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
  return text;
}

// Doubles each apostrophe inside the text, so it's becomes 'it''s' and empty text becomes ''.
std::string QuotedLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace tarnel::oracle
