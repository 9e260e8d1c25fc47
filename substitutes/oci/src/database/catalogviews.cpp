// The dictionary views tools read to list a schema: tables, views,
// sequences, indexes and their columns, constraints and their columns,
// units and their arguments, all objects, users, synonyms and comments,
// each as USER_ (the schema's own) and ALL_ (what the schema may see).
#include "database/catalog_internal.h"

#include "database/privileges.h"
#include "database/session.h"
#include "handles/describe.h"
#include "sql/sqlstatement.h"

namespace ocisub {

namespace {

// One view as USER_ and ALL_ forms: `select` names the columns after the
// owner's, `from` the rows (with `where` for the kind), `owner` and
// `object` the SQL of each row's object, for the schema and the grants.
struct ViewPair {
  const char* user;
  const char* all;
  const char* ownerColumn;
  bool userHasOwner;  // USER_CONSTRAINTS and USER_CONS_COLUMNS keep the OWNER column
  std::string select, from, where, owner, object;
  std::vector<ColumnDesc> columns;
};

void Add(std::vector<DictionaryView>& views, const ViewPair& p) {
  std::string condition = p.where.empty() ? "" : p.where + " AND ";
  std::string ownerColumn = p.owner + " AS \"" + p.ownerColumn + "\", ";
  std::vector<ColumnDesc> withOwner = p.columns;
  withOwner.insert(withOwner.begin(), V(p.ownerColumn, 30));
  if (p.user) {
    views.push_back({p.user,
                     [p, condition, ownerColumn](Session& s) {
                       return "SELECT " + (p.userHasOwner ? ownerColumn : std::string()) + p.select + " FROM " + p.from +
                              " WHERE " + condition + p.owner + " = " + QuoteText(s.Schema());
                     },
                     p.userHasOwner ? withOwner : p.columns});
  }
  if (p.all) {
    views.push_back({p.all,
                     [p, condition, ownerColumn](Session& s) {
                       return "SELECT " + ownerColumn + p.select + " FROM " + p.from + " WHERE " + condition +
                              Accessible(s, p.owner, p.object);
                     },
                     withOwner});
  }
}

const char* const kTableColumns =
    "o.object_name AS \"TABLE_NAME\", 'USERS' AS \"TABLESPACE_NAME\", NULL AS \"CLUSTER_NAME\", NULL AS \"IOT_NAME\", "
    "10 AS \"PCT_FREE\", 40 AS \"PCT_USED\", 1 AS \"INI_TRANS\", 255 AS \"MAX_TRANS\", 'YES' AS \"LOGGING\", "
    "'N' AS \"BACKED_UP\", NULL AS \"NUM_ROWS\", NULL AS \"BLOCKS\", NULL AS \"AVG_ROW_LEN\", NULL AS \"LAST_ANALYZED\", "
    "'1' AS \"DEGREE\", '1' AS \"INSTANCES\", 'N' AS \"CACHE\", 'ENABLED' AS \"TABLE_LOCK\", 'NO' AS \"PARTITIONED\", "
    "NULL AS \"IOT_TYPE\", CASE WHEN o.definition LIKE 'TEMPORARY %' THEN 'Y' ELSE 'N' END AS \"TEMPORARY\", "
    "'N' AS \"SECONDARY\", 'NO' AS \"NESTED\", 'DEFAULT' AS \"BUFFER_POOL\", "
    "'DISABLED' AS \"ROW_MOVEMENT\", 'NO' AS \"GLOBAL_STATS\", 'NO' AS \"USER_STATS\", "
    "CASE WHEN o.definition LIKE 'TEMPORARY DELETE%' THEN 'SYS$TRANSACTION' "
    "WHEN o.definition LIKE 'TEMPORARY PRESERVE%' THEN 'SYS$SESSION' END AS \"DURATION\", 'NO' AS \"MONITORING\", "
    "'DISABLED' AS \"DEPENDENCIES\", 'DISABLED' AS \"COMPRESSION\"";

std::vector<ColumnDesc> TableColumns() {
  return {V("TABLE_NAME", 30),  V("TABLESPACE_NAME", 30), V("CLUSTER_NAME", 30), V("IOT_NAME", 30),
          N("PCT_FREE"),        N("PCT_USED"),            N("INI_TRANS"),        N("MAX_TRANS"),
          V("LOGGING", 3),      V("BACKED_UP", 1),        N("NUM_ROWS"),         N("BLOCKS"),
          N("AVG_ROW_LEN"),     D("LAST_ANALYZED"),       V("DEGREE", 10),       V("INSTANCES", 10),
          V("CACHE", 5),        V("TABLE_LOCK", 8),       V("PARTITIONED", 3),   V("IOT_TYPE", 12),
          V("TEMPORARY", 1),    V("SECONDARY", 1),        V("NESTED", 3),        V("BUFFER_POOL", 7),
          V("ROW_MOVEMENT", 8), V("GLOBAL_STATS", 3),     V("USER_STATS", 3),    V("DURATION", 15),
          V("MONITORING", 3),
          V("DEPENDENCIES", 8), V("COMPRESSION", 8)};
}

// The indexes: those made by CREATE INDEX, and those of primary and
// unique keys (named as their constraints).
const char* const kIndexes =
    "(SELECT o.owner AS owner, o.object_name AS index_name, o.sqlite_name AS sqlite_name, "
    "substr(o.definition, 1, instr(o.definition, '.') - 1) AS table_owner, "
    "substr(o.definition, instr(o.definition, '.') + 1) AS table_name, "
    "CASE WHEN EXISTS (SELECT 1 FROM ora_constraints c WHERE c.constraint_name = o.object_name "
    "AND c.constraint_type = 'U' AND c.owner = substr(o.definition, 1, instr(o.definition, '.') - 1)) "
    "THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS uniqueness, 'N' AS generated, NULL AS columns "
    "FROM ora_objects o WHERE o.object_type = 'INDEX' "
    "UNION ALL SELECT c.owner, c.constraint_name, NULL, c.owner, c.table_name, 'UNIQUE', "
    "CASE WHEN c.constraint_name LIKE 'SYS!_C%' ESCAPE '!' THEN 'Y' ELSE 'N' END, c.columns "
    "FROM ora_constraints c WHERE c.constraint_type IN ('P', 'U') AND NOT EXISTS (SELECT 1 FROM ora_objects o "
    "WHERE o.owner = c.owner AND o.object_name = c.constraint_name AND o.object_type = 'INDEX')) i";

// A constraint's columns, one row each, from its comma list.
const char* const kConstraintColumns =
    "(WITH RECURSIVE cc(owner, constraint_name, table_name, rest, column_name, position) AS ("
    "SELECT owner, constraint_name, table_name, columns || ',', NULL, 0 FROM ora_constraints WHERE columns <> '' "
    "UNION ALL SELECT owner, constraint_name, table_name, substr(rest, instr(rest, ',') + 1), "
    "substr(rest, 1, instr(rest, ',') - 1), position + 1 FROM cc WHERE rest <> '') "
    "SELECT owner, constraint_name, table_name, column_name, position FROM cc WHERE position > 0) k";

// The foreign keys SQLite keeps, with the columns each names.
const char* const kForeignKeys =
    "(SELECT o.owner AS owner, o.object_name AS table_name, f.\"table\" AS parent, "
    "group_concat(f.\"from\", ',') AS columns, group_concat(f.\"to\", ',') AS parent_columns, "
    "max(f.on_delete) AS on_delete FROM ora_objects o, pragma_foreign_key_list(o.sqlite_name) f "
    "WHERE o.object_type = 'TABLE' GROUP BY o.owner, o.object_name, f.id)";

std::string Literal(const std::string& text) { return text.empty() ? "NULL" : QuoteText(text); }

// USER_PROCEDURES, ALL_PROCEDURES, USER_ARGUMENTS and ALL_ARGUMENTS: rows
// the units' headers give.
std::string UnitRows(Session& s, bool all, bool arguments) {
  std::vector<std::string> owners;
  if (all) {
    SqlStatement q(s.Db(), "SELECT username FROM ora_users ORDER BY username");
    while (q.Step()) owners.push_back(q.Text(0));
  } else {
    owners.push_back(s.Schema());
  }
  std::string sql;
  auto row = [&](const std::string& values) { sql += (sql.empty() ? "SELECT " : " UNION ALL SELECT ") + values; };
  for (const std::string& owner : owners) {
    for (const ListedSubprogram& p : ListSubprograms(s, owner)) {
      if (all && !CanSee(s, owner, p.object)) continue;
      std::string lead = all ? QuoteText(owner) + ", " : "";
      if (!arguments) {
        row(lead + QuoteText(p.object) + ", " + Literal(p.procedure) + ", 'NO', 'NO', NULL, NULL, 'NO', 'NO', 'NO', " +
            (p.invokerRights ? "'CURRENT_USER'" : "'DEFINER'"));
        continue;
      }
      if (!p.listsArguments) continue;
      std::string unit = (p.procedure.empty() ? QuoteText(p.object) + ", NULL" : QuoteText(p.procedure) + ", " +
                                                                                   QuoteText(p.object)) +
                         ", " + std::to_string(p.objectId) + ", " +
                         (p.overload ? "'" + std::to_string(p.overload) + "'" : std::string("NULL"));
      if (p.arguments.empty()) {
        // A procedure without arguments has one row, of no argument.
        row(lead + unit + ", NULL, 1, 0, 0, NULL, NULL, NULL, 'IN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
        continue;
      }
      for (size_t k = 0; k < p.arguments.size(); ++k) {
        const ListedArgument& a = p.arguments[k];
        row(lead + unit + ", " + Literal(a.name) + ", " + std::to_string(a.position) + ", " + std::to_string(k + 1) +
            ", 0, " + Literal(a.dataType) + ", NULL, NULL, " + QuoteText(a.inOut) +
            ", NULL, NULL, NULL, NULL, NULL, NULL, " + Literal(a.typeName) + ", NULL, " + Literal(a.plsType));
      }
    }
  }
  if (!sql.empty()) return sql;
  // No rows: the columns alone.
  size_t count = arguments ? 21 : 10;
  std::string none = "SELECT NULL";
  for (size_t i = 1; i < count + (all ? 1 : 0); ++i) none += ", NULL";
  return none + " WHERE 0";
}

std::vector<ColumnDesc> ProcedureColumns() {
  return {V("OBJECT_NAME", 30), V("PROCEDURE_NAME", 30), V("AGGREGATE", 3), V("PIPELINED", 3),
          V("IMPLTYPEOWNER", 30), V("IMPLTYPENAME", 30), V("PARALLEL", 3), V("INTERFACE", 3),
          V("DETERMINISTIC", 3), V("AUTHID", 12)};
}

std::vector<ColumnDesc> ArgumentColumns() {
  return {V("OBJECT_NAME", 30),  V("PACKAGE_NAME", 30),  N("OBJECT_ID"),     V("OVERLOAD", 40),
          V("ARGUMENT_NAME", 30), N("POSITION"),         N("SEQUENCE"),      N("DATA_LEVEL"),
          V("DATA_TYPE", 30),    {"DEFAULT_VALUE", OraType::Long()}, N("DEFAULT_LENGTH"), V("IN_OUT", 9),
          N("DATA_LENGTH"),      N("DATA_PRECISION"),    N("DATA_SCALE"),    N("RADIX"),
          V("CHARACTER_SET_NAME", 44), V("TYPE_OWNER", 30), V("TYPE_NAME", 30), V("TYPE_SUBNAME", 30),
          V("PLS_TYPE", 30)};
}

// Names its view, with the owner's column first when `all`.
DictionaryView Named(const char* name, bool all, bool arguments) {
  std::vector<ColumnDesc> columns = arguments ? ArgumentColumns() : ProcedureColumns();
  if (all) columns.insert(columns.begin(), V("OWNER", 30));
  std::vector<std::string> names;
  for (const ColumnDesc& c : columns) names.push_back(c.name);
  return {name,
          [all, arguments, names](Session& s) {
            // The rows name their columns through the query around them.
            std::string list, aliases;
            for (size_t i = 0; i < names.size(); ++i) {
              list += (i ? ", c" : "c") + std::to_string(i + 1);
              aliases += (i ? ", c" : "c") + std::to_string(i + 1) + " AS \"" + names[i] + "\"";
            }
            return "WITH r(" + list + ") AS (" + UnitRows(s, all, arguments) + ") SELECT " + aliases + " FROM r";
          },
          columns};
}

std::vector<DictionaryView> MakeViews() {
  std::vector<DictionaryView> views;
  Add(views, {"USER_TABLES", "ALL_TABLES", "OWNER", false, kTableColumns, "ora_objects o", "o.object_type = 'TABLE'",
              "o.owner", "o.object_name", TableColumns()});
  Add(views, {"TABS", nullptr, "OWNER", false, kTableColumns, "ora_objects o", "o.object_type = 'TABLE'", "o.owner",
              "o.object_name", TableColumns()});
  Add(views, {"USER_VIEWS", "ALL_VIEWS", "OWNER", false,
              "o.object_name AS \"VIEW_NAME\", length(o.definition) AS \"TEXT_LENGTH\", o.definition AS \"TEXT\", "
              "NULL AS \"TYPE_TEXT_LENGTH\", NULL AS \"TYPE_TEXT\", NULL AS \"OID_TEXT_LENGTH\", NULL AS \"OID_TEXT\", "
              "NULL AS \"VIEW_TYPE_OWNER\", NULL AS \"VIEW_TYPE\"",
              "ora_objects o", "o.object_type = 'VIEW'", "o.owner", "o.object_name",
              {V("VIEW_NAME", 30), N("TEXT_LENGTH"), {"TEXT", OraType::Long()}, N("TYPE_TEXT_LENGTH"), V("TYPE_TEXT", 4000),
               N("OID_TEXT_LENGTH"), V("OID_TEXT", 4000), V("VIEW_TYPE_OWNER", 30), V("VIEW_TYPE", 30)}});
  Add(views, {"USER_SEQUENCES", "ALL_SEQUENCES", "SEQUENCE_OWNER", false,
              "q.sequence_name AS \"SEQUENCE_NAME\", q.min_value AS \"MIN_VALUE\", q.max_value AS \"MAX_VALUE\", "
              "q.increment_by AS \"INCREMENT_BY\", q.cycle_flag AS \"CYCLE_FLAG\", 'N' AS \"ORDER_FLAG\", "
              "q.cache_size AS \"CACHE_SIZE\", q.last_number AS \"LAST_NUMBER\"",
              "ora_sequences q", "", "q.owner", "q.sequence_name",
              {V("SEQUENCE_NAME", 30), N("MIN_VALUE"), N("MAX_VALUE"), N("INCREMENT_BY"), V("CYCLE_FLAG", 1),
               V("ORDER_FLAG", 1), N("CACHE_SIZE"), N("LAST_NUMBER")}});
  Add(views, {"USER_INDEXES", "ALL_INDEXES", "OWNER", false,
              "i.index_name AS \"INDEX_NAME\", 'NORMAL' AS \"INDEX_TYPE\", i.table_owner AS \"TABLE_OWNER\", "
              "i.table_name AS \"TABLE_NAME\", 'TABLE' AS \"TABLE_TYPE\", i.uniqueness AS \"UNIQUENESS\", "
              "'DISABLED' AS \"COMPRESSION\", 'USERS' AS \"TABLESPACE_NAME\", 'YES' AS \"LOGGING\", "
              "'VALID' AS \"STATUS\", NULL AS \"NUM_ROWS\", NULL AS \"LAST_ANALYZED\", 'NO' AS \"PARTITIONED\", "
              "'N' AS \"TEMPORARY\", i.generated AS \"GENERATED\", 'N' AS \"SECONDARY\", 'DEFAULT' AS \"BUFFER_POOL\"",
              kIndexes, "", "i.owner", "i.table_name",
              {V("INDEX_NAME", 30), V("INDEX_TYPE", 27), V("TABLE_OWNER", 30), V("TABLE_NAME", 30), V("TABLE_TYPE", 11),
               V("UNIQUENESS", 9), V("COMPRESSION", 8), V("TABLESPACE_NAME", 30), V("LOGGING", 3), V("STATUS", 8),
               N("NUM_ROWS"), D("LAST_ANALYZED"), V("PARTITIONED", 3), V("TEMPORARY", 1), V("GENERATED", 1),
               V("SECONDARY", 1), V("BUFFER_POOL", 7)}});
  // An index's columns: CREATE INDEX's from SQLite's index, a key's from its constraint.
  std::string indexColumns =
      "(SELECT i.owner AS owner, i.index_name AS index_name, i.table_owner AS table_owner, i.table_name AS table_name, "
      "x.name AS column_name, x.seqno + 1 AS position, CASE WHEN x.\"desc\" THEN 'DESC' ELSE 'ASC' END AS descend "
      "FROM " + std::string(kIndexes) + ", pragma_index_xinfo(i.sqlite_name) x WHERE i.sqlite_name IS NOT NULL AND x.key = 1 "
      "UNION ALL SELECT k.owner, k.constraint_name, k.owner, k.table_name, k.column_name, k.position, 'ASC' FROM " +
      kConstraintColumns +
      " JOIN ora_constraints c ON c.owner = k.owner AND c.constraint_name = k.constraint_name "
      "WHERE c.constraint_type IN ('P', 'U') AND NOT EXISTS (SELECT 1 FROM ora_objects o WHERE o.owner = c.owner "
      "AND o.object_name = c.constraint_name AND o.object_type = 'INDEX')) ic "
      "LEFT JOIN ora_columns col ON col.owner = ic.table_owner AND col.table_name = ic.table_name "
      "AND col.column_name = ic.column_name";
  Add(views, {"USER_IND_COLUMNS", "ALL_IND_COLUMNS", "INDEX_OWNER", false,
              "ic.index_name AS \"INDEX_NAME\", ic.table_name AS \"TABLE_NAME\", ic.column_name AS \"COLUMN_NAME\", "
              "ic.position AS \"COLUMN_POSITION\", col.data_length AS \"COLUMN_LENGTH\", "
              "CASE WHEN col.data_type IN (1, 96) THEN col.data_length ELSE 0 END AS \"CHAR_LENGTH\", "
              "ic.descend AS \"DESCEND\"",
              indexColumns, "", "ic.owner", "ic.table_name",
              {V("INDEX_NAME", 30), V("TABLE_NAME", 30), V("COLUMN_NAME", 4000), N("COLUMN_POSITION"),
               N("COLUMN_LENGTH"), N("CHAR_LENGTH"), V("DESCEND", 4)}});
  Add(views, {"USER_CONSTRAINTS", "ALL_CONSTRAINTS", "OWNER", true,
              "c.constraint_name AS \"CONSTRAINT_NAME\", c.constraint_type AS \"CONSTRAINT_TYPE\", "
              "c.table_name AS \"TABLE_NAME\", c.search_condition AS \"SEARCH_CONDITION\", "
              "CASE WHEN fk.parent IS NOT NULL THEN substr(fk.parent, 1, instr(fk.parent, '.') - 1) END AS \"R_OWNER\", "
              "(SELECT p.constraint_name FROM ora_constraints p WHERE fk.parent = p.owner || '.' || p.table_name "
              "AND p.constraint_type IN ('P', 'U') AND p.columns = fk.parent_columns) AS \"R_CONSTRAINT_NAME\", "
              "CASE WHEN c.constraint_type = 'R' THEN CASE fk.on_delete WHEN 'CASCADE' THEN 'CASCADE' "
              "WHEN 'SET NULL' THEN 'SET NULL' ELSE 'NO ACTION' END END AS \"DELETE_RULE\", 'ENABLED' AS \"STATUS\", "
              "'NOT DEFERRABLE' AS \"DEFERRABLE\", 'IMMEDIATE' AS \"DEFERRED\", 'VALIDATED' AS \"VALIDATED\", "
              "CASE WHEN c.constraint_name LIKE 'SYS!_C%' ESCAPE '!' THEN 'GENERATED NAME' ELSE 'USER NAME' END "
              "AS \"GENERATED\", NULL AS \"BAD\", NULL AS \"RELY\", NULL AS \"LAST_CHANGE\", "
              "CASE WHEN c.constraint_type IN ('P', 'U') THEN c.owner END AS \"INDEX_OWNER\", "
              "CASE WHEN c.constraint_type IN ('P', 'U') THEN c.constraint_name END AS \"INDEX_NAME\"",
              std::string("ora_constraints c LEFT JOIN ") + kForeignKeys +
                  " fk ON c.constraint_type = 'R' AND fk.owner = c.owner AND fk.table_name = c.table_name AND "
                  "fk.columns = c.columns",
              "", "c.owner", "c.table_name",
              {V("CONSTRAINT_NAME", 30), V("CONSTRAINT_TYPE", 1), V("TABLE_NAME", 30),
               {"SEARCH_CONDITION", OraType::Long()}, V("R_OWNER", 30), V("R_CONSTRAINT_NAME", 30), V("DELETE_RULE", 9),
               V("STATUS", 8), V("DEFERRABLE", 14), V("DEFERRED", 9), V("VALIDATED", 13), V("GENERATED", 14),
               V("BAD", 3), V("RELY", 4), D("LAST_CHANGE"), V("INDEX_OWNER", 30), V("INDEX_NAME", 30)}});
  Add(views, {"USER_CONS_COLUMNS", "ALL_CONS_COLUMNS", "OWNER", true,
              "k.constraint_name AS \"CONSTRAINT_NAME\", k.table_name AS \"TABLE_NAME\", k.column_name AS \"COLUMN_NAME\", "
              "k.position AS \"POSITION\"",
              kConstraintColumns, "", "k.owner", "k.table_name",
              {V("CONSTRAINT_NAME", 30), V("TABLE_NAME", 30), V("COLUMN_NAME", 4000), N("POSITION")}});
  Add(views, {nullptr, "ALL_OBJECTS", "OWNER", false,
              "o.object_name AS \"OBJECT_NAME\", NULL AS \"SUBOBJECT_NAME\", o.object_id AS \"OBJECT_ID\", "
              "o.object_id AS \"DATA_OBJECT_ID\", o.object_type AS \"OBJECT_TYPE\", o.created AS \"CREATED\", "
              "o.last_ddl_time AS \"LAST_DDL_TIME\", o.timestamp AS \"TIMESTAMP\", o.status AS \"STATUS\", "
              "CASE WHEN o.object_type = 'TABLE' AND o.definition LIKE 'TEMPORARY %' THEN 'Y' ELSE 'N' END AS \"TEMPORARY\", "
              "'N' AS \"GENERATED\", 'N' AS \"SECONDARY\"",
              "ora_objects o", "", "o.owner",
              "CASE o.object_type WHEN 'PACKAGE BODY' THEN o.object_name WHEN 'INDEX' THEN "
              "substr(o.definition, instr(o.definition, '.') + 1) ELSE o.object_name END",
              {V("OBJECT_NAME", 128), V("SUBOBJECT_NAME", 30), N("OBJECT_ID"), N("DATA_OBJECT_ID"), V("OBJECT_TYPE", 18),
               D("CREATED"), D("LAST_DDL_TIME"), V("TIMESTAMP", 19), V("STATUS", 7), V("TEMPORARY", 1),
               V("GENERATED", 1), V("SECONDARY", 1)}});
  Add(views, {nullptr, "ALL_SOURCE", "OWNER", false,
              "name AS \"NAME\", type AS \"TYPE\", line AS \"LINE\", text AS \"TEXT\"", "ora_source", "", "owner", "name",
              {V("NAME", 30), V("TYPE", 12), N("LINE"), V("TEXT", 4000)}});
  Add(views, {nullptr, "ALL_ERRORS", "OWNER", false,
              "name AS \"NAME\", type AS \"TYPE\", sequence AS \"SEQUENCE\", line AS \"LINE\", position AS \"POSITION\", "
              "text AS \"TEXT\"",
              "ora_errors", "", "owner", "name",
              {V("NAME", 30), V("TYPE", 12), N("SEQUENCE"), N("LINE"), N("POSITION"), V("TEXT", 4000)}});
  Add(views, {"USER_TAB_COMMENTS", "ALL_TAB_COMMENTS", "OWNER", false,
              "o.object_name AS \"TABLE_NAME\", o.object_type AS \"TABLE_TYPE\", (SELECT m.comments FROM ora_comments m "
              "WHERE m.owner = o.owner AND m.table_name = o.object_name AND m.column_name = '') AS \"COMMENTS\"",
              "ora_objects o",
              "o.object_type IN ('TABLE', 'VIEW')", "o.owner", "o.object_name",
              {V("TABLE_NAME", 30), V("TABLE_TYPE", 11), V("COMMENTS", 4000)}});
  Add(views, {"USER_COL_COMMENTS", "ALL_COL_COMMENTS", "OWNER", false,
              "c.table_name AS \"TABLE_NAME\", c.column_name AS \"COLUMN_NAME\", (SELECT m.comments FROM ora_comments m "
              "WHERE m.owner = c.owner AND m.table_name = c.table_name AND m.column_name = c.column_name) AS \"COMMENTS\"",
              "ora_columns c", "",
              "c.owner", "c.table_name", {V("TABLE_NAME", 30), V("COLUMN_NAME", 30), V("COMMENTS", 4000)}});
  // Private synonyms (no public ones are kept).
  Add(views, {"USER_SYNONYMS", "ALL_SYNONYMS", "OWNER", false,
              "y.synonym_name AS \"SYNONYM_NAME\", y.table_owner AS \"TABLE_OWNER\", y.table_name AS \"TABLE_NAME\", "
              "NULL AS \"DB_LINK\"",
              "ora_synonyms y", "", "y.owner", "y.synonym_name",
              {V("SYNONYM_NAME", 30), V("TABLE_OWNER", 30), V("TABLE_NAME", 30), V("DB_LINK", 128)}});
  views.push_back({"ALL_USERS",
                   [](Session&) {
                     return std::string(
                         "SELECT username AS \"USERNAME\", user_id AS \"USER_ID\", created AS \"CREATED\" FROM ora_users");
                   },
                   {V("USERNAME", 30), N("USER_ID"), D("CREATED")}});
  views.push_back({"USER_USERS",
                   [](Session& s) {
                     return "SELECT username AS \"USERNAME\", user_id AS \"USER_ID\", 'OPEN' AS \"ACCOUNT_STATUS\", "
                            "NULL AS \"LOCK_DATE\", NULL AS \"EXPIRY_DATE\", 'USERS' AS \"DEFAULT_TABLESPACE\", "
                            "'TEMP' AS \"TEMPORARY_TABLESPACE\", created AS \"CREATED\" FROM ora_users WHERE username = " +
                            QuoteText(s.Schema());
                   },
                   {V("USERNAME", 30), N("USER_ID"), V("ACCOUNT_STATUS", 32), D("LOCK_DATE"), D("EXPIRY_DATE"),
                    V("DEFAULT_TABLESPACE", 30), V("TEMPORARY_TABLESPACE", 30), D("CREATED")}});
  views.push_back(Named("USER_PROCEDURES", false, false));
  views.push_back(Named("ALL_PROCEDURES", true, false));
  views.push_back(Named("USER_ARGUMENTS", false, true));
  views.push_back(Named("ALL_ARGUMENTS", true, true));
  return views;
}

}  // namespace

const std::vector<DictionaryView>& SchemaViews() {
  static const std::vector<DictionaryView> views = MakeViews();
  return views;
}

}  // namespace ocisub
