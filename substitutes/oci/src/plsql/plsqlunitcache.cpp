// The compiled-unit cache of a session: stored units are compiled on their
// first call and their code (with its prepared statements) is run again by
// later calls, until what it was compiled against changes.
#include "plsql/plsqlinterpreter.h"

#include <atomic>

namespace ocisub {

namespace {

// Bumped by every CREATE, CREATE OR REPLACE and DROP of a stored unit in
// this process, whatever its session.
std::atomic<uint64_t> gUnitGeneration{0};

}  // namespace

void StoredUnitsChanged() { ++gUnitGeneration; }
uint64_t StoredUnitsGeneration() { return gUnitGeneration.load(); }

namespace pl {

std::string UnitStamp(Session& s) {
  std::shared_ptr<PlsqlUnitCache>& cache = s.PlsqlUnits();
  if (!cache) cache = std::make_shared<PlsqlUnitCache>();
  // The schema's version covers this connection's DDL and the data version
  // every other connection's commits (a unit changed by another process).
  // Plain pragmas read the two counters without a table scan.
  if (!cache->schemaVersion) cache->schemaVersion = SqlStatement(s.Db(), "PRAGMA schema_version");
  if (!cache->dataVersion) cache->dataVersion = SqlStatement(s.Db(), "PRAGMA data_version");
  auto read = [](SqlStatement& q) {
    q.Reset();
    int64_t value = q.Step() ? q.Int(0) : -1;
    q.Reset();
    return value;
  };
  int64_t schema = read(cache->schemaVersion), data = read(cache->dataVersion);
  return std::to_string(gUnitGeneration.load()) + "." + std::to_string(schema) + "." + std::to_string(data) + "." +
         std::to_string(s.NlsGeneration());
}

std::shared_ptr<CompiledUnit> FreeUnit(Session& s, const std::string& key, const std::function<void(CompiledUnit&)>& compile,
                                       const std::function<bool(const CompiledUnit&)>& fits) {
  std::string stamp = UnitStamp(s);
  PlsqlUnitCache& cache = *s.PlsqlUnits();
  // Running units keep their code through their leases; the cache lets go.
  if (cache.stamp != stamp) {
    cache.units.clear();
    cache.stamp = stamp;
  }
  std::vector<std::shared_ptr<CompiledUnit>>& list = cache.units[key];
  for (auto it = list.begin(); it != list.end();) {
    if (fits && !fits(**it)) {
      if (!(*it)->busy) {
        it = list.erase(it);
        continue;
      }
    } else if (!(*it)->busy) {
      return *it;
    }
    ++it;
  }
  auto unit = std::make_shared<CompiledUnit>();
  compile(*unit);
  list.push_back(unit);
  return unit;
}

}  // namespace pl
}  // namespace ocisub
