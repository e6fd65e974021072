#pragma once
// Database helpers of the drawing window.

#include <utility>

#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn::doc_detail {

using ::hgn::OpenLayerRow;

}  // namespace hgn::doc_detail
