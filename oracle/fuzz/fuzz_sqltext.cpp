// Fuzzes what the OCI command makes of a statement text before it reaches
// the client: the Oracle token scan, the parameter list and the text sent.
#include "oracle/connection/ocicommand.h"
#include "oracle/sql/oraparser.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::oracle;

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "oracle_sqltext";
  target.Seeds = {
      "SELECT a$b#c, :p1 FROM t WHERE x = :\"Quoted\" -- note\r\nAND y = :p1",
      "begin\r\n  :r := 'it''s'; /* c */\r\nend;",
      "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN :new.c := 1; END;",
      "INSERT INTO t VALUES (:type, :1, :from)\r",
      "x = 'a\r\nb'\r\ny /* open",
  };
  target.Dictionary = {":",  ":=", "'", "\"", "--", "/*", "*/", "\r\n", "\r", "\n", "TRIGGER",
                       "SELECT", "BEGIN", "END", ";", "$", "#", ":\"", "''", " "};
  target.Run = [](const std::string& input) {
    TOCICommand command;
    command.SetSQL(input);
    std::string sent = NormalizeStatementText(input);
    // Every position is one walk of the text: a few spread over it will do.
    for (int i = 0; i <= static_cast<int>(sent.size()); i += 1 + static_cast<int>(sent.size()) / 16)
      TrimmedTextPosition(input, i);
    TOraParser parser(input.c_str());
    std::string token;
    for (int guard = 0; guard < 1000000 && parser.GetNext(token) != tcEnd; ++guard) {
    }
  };
  return FuzzMain(argc, argv, target);
}
