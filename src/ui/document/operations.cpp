/*
 * Keeps operations in a map keyed by name, where adding a name again replaces its operation, and
 * Ask answers by way of Run.
 */
#include "ui/document/operations.h"

namespace hgn {

void OperationTable::Add(const QString& name, Operation op) { ops_[name] = std::move(op); }

bool OperationTable::Has(const QString& name) const { return ops_.find(name) != ops_.end(); }

// An entry that holds an empty function also gives false, since calling it would throw.
bool OperationTable::Run(const QString& name, OpArgs& args) const {
  const auto it = ops_.find(name);
  if (it == ops_.end() || !it->second) return false;
  it->second(args);
  return true;
}

bool OperationTable::Ask(const QString& name, int16_t n, QString* text) const {
  OpArgs a;
  a.N = n;
  if (!Run(name, a)) return false;
  // Reached only after a run, so a missing operation leaves the caller's text as it was.
  if (text != nullptr) *text = a.Text;
  return a.Flag;
}

QStringList OperationTable::Names() const {
  QStringList names;
  for (const auto& [name, op] : ops_) names << name;
  return names;
}

}  // namespace hgn
