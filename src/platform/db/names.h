#pragma once
// Table and column names. Names are exactly the stored ones ("LB(3)", "Pt(1)_X",
// "Ly1MSL16"), built only from fixed words and integers, and always written
// into SQL double-quoted. A name is valid when it is 1 to 64 characters of
// [A-Za-z0-9_()]; anything else (quotes, blanks, semicolons, ...) is refused
// before any SQL is built.

#include <cstdint>
#include <string>
#include <string_view>

namespace hgn::db {

constexpr std::size_t kMaxNameLength = 64;

[[nodiscard]] bool IsValidName(std::string_view name);

// "\"" + name + "\"" for a valid name; the caller validates first.
std::string Quoted(std::string_view name);

// Joins words and integers into a name: Name("LB(", 3, ")") == "LB(3)",
// Name("Ly", 1, "MSL", 16) == "Ly1MSL16". Integers are decimal without blanks
// or leading zeros.
namespace detail {
inline void AppendPart(std::string& s, std::string_view w) { s.append(w); }
inline void AppendPart(std::string& s, const char* w) { s.append(w); }
inline void AppendPart(std::string& s, const std::string& w) { s.append(w); }
inline void AppendPart(std::string& s, long long i) { s.append(std::to_string(i)); }
inline void AppendPart(std::string& s, long i) { s.append(std::to_string(i)); }
inline void AppendPart(std::string& s, int i) { s.append(std::to_string(i)); }
inline void AppendPart(std::string& s, short i) { s.append(std::to_string(i)); }
}  // namespace detail

template <class... Parts>
std::string Name(const Parts&... parts) {
  std::string s;
  (detail::AppendPart(s, parts), ...);
  return s;
}

// base + "(" + i + ")": Indexed("LB", 3) == "LB(3)", Indexed("PList", 12) == "PList(12)".
inline std::string Indexed(std::string_view base, long long i) { return Name(base, "(", i, ")"); }

// ASCII case-insensitive equality, the database's comparison of names.
[[nodiscard]] bool NamesEqualNoCase(std::string_view a, std::string_view b);

}  // namespace hgn::db
