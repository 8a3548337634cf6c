#pragma once
#include "app/Helpers.h"
#include "queue/QueueRow.h"
#include <app/Helpers.h>
#include "../platform/ToolProcess.h"
