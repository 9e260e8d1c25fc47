// Field origins and column defaults of an Oracle dataset: the select list
// and FROM clause of its statement, and the data dictionary where those
// do not tell.
#include <memory>

#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "oracle/sql/orasqltext.h"
#include "platform/classes/stringlist.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

namespace {

// A table name as the dictionary stores it: a quoted name keeps its
// letter case, a plain one is upper case.
std::string DictionaryName(const std::string& name) {
  // A quoted "Emp" gives Emp and a plain emp gives EMP; the size test keeps a lone quote character
  // from being taken for a quoted name.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return UpperCase(name);
}

// One column read from all_tab_columns. TableId is the table's position in the FROM clause,
// counted from 1; Default is filled only when defaults are read for a single table.
struct TDictionaryRow {
  std::string Table;
  std::string Column;
  int TableId = 0;
  std::string Default;
};

} // namespace

// Parses the statement into select items and tables, reads the dictionary where the text leaves
// questions open, then gives each data field its origin and, where known, its default expression.
// Items and fields meet by alias, so the items' names are brought to upper case first.
void TOraDataSet::GetFieldsInfo(bool withDefaults) {
  TOraSession* session = dynamic_cast<TOraSession*>(UsedConnection());
  const std::string sql = GetFinalSQL();
  std::vector<TColumnInfo> items = ParseSelectList(sql);
  std::vector<TTableInfo> tables = GetTablesInfo(sql);
  for (TTableInfo& table : tables) {
    table.Name = UpperCase(table.Name);
    // A table without an alias answers to its own name, so the lookup below resolves both forms:
    // with FROM emp e, the item e.id gets the table EMP.
    table.Alias = table.Alias.empty() ? table.Name : UpperCase(table.Alias);
  }
  std::string defaultTable = tables.empty() ? std::string() : tables.front().Name;

  bool ambiguous = false;
  int stars = 0;
  for (TColumnInfo& item : items) {
    item.Name = UpperCase(item.Name);
    item.Table = UpperCase(item.Table);
    item.Expression = UpperCase(item.Expression);
    item.Alias = UpperCase(item.Alias);
    for (const TTableInfo& table : tables)
      if (!item.Table.empty() && item.Table == table.Alias) item.Table = table.Name;
    if (item.Name != "*") {
      // The alias is the key the fields are matched by at the end, so an item without one takes
      // its column name, or its expression text if it has no name either.
      if (item.Alias.empty()) item.Alias = item.Name.empty() ? item.Expression : item.Name;
      if (!item.Name.empty() && item.Table.empty()) ambiguous = true;
    } else {
      ++stars;
      if (!item.Table.empty())
        defaultTable = item.Table;
      else
        ambiguous = true;
    }
  }

  // With several tables the dictionary is needed once a column or star lacks its table, or there
  // is more than one star: SELECT id FROM a, b reads it, SELECT a.id, b.id does not. With one
  // table only the request for defaults causes a read.
  const bool readDictionary = (tables.size() > 1 && (ambiguous || stars > 1)) || withDefaults;
  if (readDictionary && session && !tables.empty()) {
    const bool oneTable = tables.size() == 1;
    // The owner comes back as a finished SQL expression, the name as plain text the caller still
    // has to quote: HR.EMP gives 'HR' and EMP.
    auto ownerAndName = [&](const TTableInfo& table, std::string& owner, std::string& name) {
      const size_t dot = table.Name.find('.');
      if (dot != std::string::npos) {
        owner = QuotedLiteral(DictionaryName(table.Name.substr(0, dot)));
        name = DictionaryName(table.Name.substr(dot + 1));
      } else {
        owner = StartsText("7", session->GetServerVersion()) ? QuotedLiteral(UpperCase(session->Username()))
                                                             : "sys_context('USERENV', 'CURRENT_SCHEMA')";
        name = DictionaryName(table.Name);
      }
    };
    std::string statement;
    for (size_t i = 0; i < tables.size(); ++i) {
      std::string owner, name;
      ownerAndName(tables[i], owner, name);
      // The table number keeps rows of different tables apart in the union. data_default is a LONG
      // column, which Oracle does not accept in a UNION, so it is selected here for a single table
      // only.
      std::string one = "SELECT table_name,column_name," + std::to_string(i + 1) + " table_id" +
                        (withDefaults && oneTable ? ",data_default" : "") +
                        ",column_id FROM all_tab_columns WHERE owner = " + owner +
                        " and table_name = " + QuotedLiteral(name);
      statement += i == 0 ? one : "\rUNION (\r" + one + "\r)\r";
    }
    // The outer query restores FROM clause order and, within a table, column order, which the
    // expansion of a star relies on.
    if (!oneTable)
      statement = "SELECT table_name,column_name,table_id FROM (\r" + statement + ")\rORDER BY table_id,column_id";

    std::vector<TDictionaryRow> rows;
    {
      std::unique_ptr<TCustomDADataSet> dictionary(session->CreateDataSet());
      dictionary->SetInternal(true);
      dictionary->SQL()->SetText(statement);
      dictionary->Open();
      while (!dictionary->Eof()) {
        TDictionaryRow row;
        row.Table = dictionary->Fields()->Fields(0)->AsString();
        row.Column = dictionary->Fields()->Fields(1)->AsString();
        row.TableId = dictionary->Fields()->Fields(2)->AsInteger();
        if (withDefaults && oneTable) row.Default = UnquoteDefaultValue(dictionary->Fields()->Fields(3)->AsString());
        rows.push_back(row);
        dictionary->Next();
      }
    }
    std::vector<TColumnInfo> expanded;
    for (const TColumnInfo& item : items) {
      if (item.Name == "*") {
        // A table listed twice returns its columns under two numbers. The first matching row fixes
        // the number, so a.* over emp a, emp b adds the columns of EMP once.
        int tableId = -1;
        for (const TDictionaryRow& row : rows) {
          if (!item.Table.empty()) {
            // The rows carry no owner, so the owner part is cut off before comparing; without a
            // dot, find gives npos, and npos + 1 is 0, which keeps the whole name.
            if (row.Table != DictionaryName(item.Table.substr(item.Table.find('.') + 1))) continue;
            if (tableId < 0) tableId = row.TableId;
            if (row.TableId != tableId) continue;
          }
          TColumnInfo column;
          column.Table = row.Table;
          column.Name = row.Column;
          column.Alias = row.Column;
          column.Expression = row.Default;
          expanded.push_back(column);
        }
        continue;
      }
      TColumnInfo copy = item;
      // An unqualified column goes to the first table in row order that has it, and to the default
      // table if none does.
      if (!copy.Name.empty() && copy.Table.empty()) {
        copy.Table = defaultTable;
        for (const TDictionaryRow& row : rows)
          if (row.Column == copy.Name) {
            copy.Table = row.Table;
            if (withDefaults && oneTable) copy.Expression = row.Default;
            break;
          }
      }
      expanded.push_back(copy);
    }
    items = std::move(expanded);

    // For several tables the defaults are read by one plain query per table, since the union above
    // could not carry them.
    if (withDefaults && !oneTable) {
      for (const TTableInfo& table : tables) {
        std::string owner, name;
        ownerAndName(table, owner, name);
        std::unique_ptr<TCustomDADataSet> defaults(session->CreateDataSet());
        defaults->SetInternal(true);
        defaults->SQL()->SetText("SELECT column_name,data_default FROM all_tab_columns WHERE owner = " + owner +
                                 " and table_name = " + QuotedLiteral(name));
        defaults->Open();
        while (!defaults->Eof()) {
          const std::string column = defaults->Fields()->Fields(0)->AsString();
          const std::string value = UnquoteDefaultValue(defaults->Fields()->Fields(1)->AsString());
          if (!value.empty())
            for (TColumnInfo& item : items)
              if (item.Name == column) item.Expression = value;
          defaults->Next();
        }
      }
    }
  }

  for (int i = 0; i < Fields()->Count(); ++i) {
    TField* field = Fields()->Fields(i);
    if (field->FieldKind() != fkData) continue;
    const std::string name = UpperCase(field->FieldName());
    bool matched = false;
    std::string origin;
    for (TColumnInfo& item : items) {
      if (item.Used || item.Alias != name) continue;
      matched = true;
      // An expression has no column name: it counts as matched but leaves the origin empty, so the
      // single-table fallback below does not claim it. A named item is marked used and serves one
      // field only.
      if (!item.Name.empty()) {
        item.Used = true;
        origin = (item.Table.empty() ? defaultTable : item.Table) + "." + item.Name;
        if (!item.Expression.empty()) field->SetDefaultExpression(item.Expression);
      }
      break;
    }
    // A field from an unexpanded star matches no item; with one table its origin can only be
    // there, such as EMP.ENAME.
    if (!matched && tables.size() == 1) origin = defaultTable + "." + name;
    field->SetOrigin(origin);
  }
}

}  // namespace tarnel::oracle
