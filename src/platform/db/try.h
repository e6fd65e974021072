#pragma once
// Early returns on failure for code that works through db::Status and
// db::Result: every folder passes failures up with these two forms.
//
//   HGN_TRY(rs.MoveNext());                      // returns the failure
//   HGN_TRY_ASSIGN(int16_t n, rs.Int16("N"));    // n = the value, or returns
//
// The enclosing function returns db::Status or a db::Result<T> (a Status
// converts to either).

#include <utility>

#include "platform/db/db.h"

#define HGN_TRY_CONCAT_INNER(a, b) a##b
#define HGN_TRY_CONCAT(a, b) HGN_TRY_CONCAT_INNER(a, b)

// Returns the failure of a Status expression from the enclosing function.
#define HGN_TRY(expr)                        \
  do {                                       \
    ::hgn::db::Status hgn_try_s_ = (expr);   \
    if (!hgn_try_s_.ok()) return hgn_try_s_; \
  } while (0)

// lhs = the value of a Result expression, or returns its failure. lhs may
// declare a variable (`const int16_t n`) or name an existing one.
#define HGN_TRY_ASSIGN(lhs, expr) HGN_TRY_ASSIGN_IMPL(HGN_TRY_CONCAT(hgn_try_r_, __LINE__), lhs, expr)
#define HGN_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                        \
  if (!tmp.ok()) return tmp.status();       \
  lhs = std::move(tmp).value()
