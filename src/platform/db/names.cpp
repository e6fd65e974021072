/*
 * Checks names against a fixed character set, double-quotes them for SQL and compares them
 * ignoring ASCII case, all without locale.
 */
#include "platform/db/names.h"

namespace hgn::db {

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '(' || c == ')';
    if (!ok) return false;
  }
  return true;
}

std::string Quoted(std::string_view name) {
  std::string s;
  s.reserve(name.size() + 2);
  s.push_back('"');
  // Copied without doubling inner quotes, which works because IsValidName admits none.
  s.append(name);
  s.push_back('"');
  return s;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds both sides to lower case, 'L' - 'A' + 'a' giving 'l', so "LB(3)" equals "lb(3)".
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace hgn::db
