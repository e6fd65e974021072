#pragma once
// Small helpers of the shadow computations: the layer check and typed reads
// of one row. Internal to the regulation folder.

#include <cstdint>
#include <string_view>
#include <utility>

#include <QString>

#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn::shadow_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

using ::hgn::CheckLayer;
using ::hgn::MoveToRow;

using ::hgn::OpenLayerRow;

}  // namespace hgn::shadow_detail
