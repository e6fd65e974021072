#pragma once
// The public operations of a window, looked up by name. The menus, the
// accelerators and (later) the palettes run a command by the name of its
// operation on the active drawing window or on the main window; a window
// offers an operation by adding it to its table, and a command whose
// operation is not in the table is disabled wherever it is offered.

#include <cstdint>
#include <functional>
#include <map>

#include <QString>
#include <QStringList>

namespace hgn {

// The arguments of one call: the integer argument (a kind, class, step or
// alignment), the Boolean passed by reference (DF, a query's answer), a
// text in or out (a query's caption, a font name) and a Single (a size).
struct OpArgs {
  int16_t N = 0;
  bool Flag = false;
  QString Text;
  float Value = 0.0f;  // a Single in or out (a font size)
};

using Operation = std::function<void(OpArgs&)>;

class OperationTable {
 public:
  // Adds or replaces the operation of that name.
  void Add(const QString& name, Operation op);
  [[nodiscard]] bool Has(const QString& name) const;
  // Runs the operation; false, with nothing done, when the table has none of
  // that name.
  bool Run(const QString& name, OpArgs& args) const;
  // A query: the Boolean answer of the operation, false when it is missing.
  [[nodiscard]] bool Ask(const QString& name, int16_t n = 0, QString* text = nullptr) const;
  // The names of the operations, in order.
  [[nodiscard]] QStringList Names() const;

 private:
  std::map<QString, Operation> ops_;
};

}  // namespace hgn
