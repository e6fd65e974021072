#pragma once
// The working-database layer: include this for the whole API.
#include "platform/db/database.h"
#include "platform/db/names.h"
#include "platform/db/recordset.h"
#include "platform/db/value.h"
